/*
 * Tests ModelCipher against cipher texts pinned byte for byte and against texts built by hand. As
 * the pinned rows and the chain helper show, a cipher text is the byte 0x03, a flags byte and a
 * body. The flags tell the reader what the body holds, whatever the reader's own settings are:
 * 0x01 means compressed, 0x02 means CRC-16 and 0x04 means SHA-1. The body starts with a byte from
 * the random source, which init pins to 0x5A and cleanup resets, so a pinned output depends only
 * on the key, the settings and the input.
 */
#include "ModelCipher.h"

#include <QtTest>

namespace {
// Byte 0 of this key is its least significant, 0xEF, so with random byte 0x5A the first body byte
// is 0x5A ^ 0xEF = 0xB5, as every pinned row shows after its two header bytes.
constexpr quint64 kKey = 0x0123456789ABCDEFull;

// Chains a body the way the cipher does, to build cipher texts by hand.
QByteArray chain(quint64 key, char flags, const QByteArray &body)
{
    QByteArray out;
    out.append(char(0x03));
    out.append(flags);
    char prev = 0;
    for (int i = 0; i < body.size(); ++i) {
        // Output byte i is body[i] ^ key byte (i % 8) ^ output byte i-1, and prev starts at 0. The
        // key bytes repeat every 8 positions, and a change in one body byte carries into every
        // output byte after it.
        const char c = char(body[i] ^ char((key >> (8 * (i % 8))) & 0xFF) ^ prev);
        out.append(c);
        prev = c;
    }
    return out;
}
} // namespace

class TestCipher : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Every body byte depends on this value through the chain, so without a fixed source the
        // pinned hex rows could not match.
        ModelCipher::setRandomSource([] { return quint8(0x5A); });
    }
    // Resetting after each test keeps a source set inside one test, as randomByteChangesWholeBody
    // sets one, from reaching the next test.
    void cleanup() { ModelCipher::setRandomSource({}); }

    void pinnedCipherTexts_data();
    void pinnedCipherTexts();
    void randomByteChangesWholeBody();
    void flagsDecideNotMode();
    void damage_data();
    void damage();
    void notACipherText();
    void noKey();
    void crcTakesPrecedence();
    void shortInputKeepsStatus();
    void textForms();
};

void TestCipher::pinnedCipherTexts_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<int>("integrity");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("expectedHex");

    QTest::newRow("no integrity") << int(ModelCipher::CompressNever)
                                  << int(ModelCipher::IntegrityNone) << QByteArray("abc")
                                  << QByteArray("0300b519d03a");
    QTest::newRow("crc16") << int(ModelCipher::CompressNever) << int(ModelCipher::IntegrityCrc16)
                           << QByteArray("abc") << QByteArray("0302b5e6688085a3");
    QTest::newRow("sha1") << int(ModelCipher::CompressNever) << int(ModelCipher::IntegritySha1)
                          << QByteArray("abc")
                          << QByteArray("0304b5d1e354050722a22750c5697f4231f271205b0af0d495f7");
    // Under CompressWhenSmaller three bytes stay uncompressed, so the hex equals the crc16 row,
    // with flags 0x02.
    QTest::newRow("short text stays uncompressed")
        << int(ModelCipher::CompressWhenSmaller) << int(ModelCipher::IntegrityCrc16)
        << QByteArray("abc") << QByteArray("0302b5e6688085a3");
    // Sixty-four repeated bytes do shrink: the flags gain bit 0x01 (0x03), and the whole cipher
    // text is 21 bytes.
    QTest::newRow("repetitive text compressed")
        << int(ModelCipher::CompressWhenSmaller) << int(ModelCipher::IntegrityCrc16)
        << QByteArray(64, 'a') << QByteArray("0303b594d35a3d781b6257d1361b7035160361b45e");
    QTest::newRow("always compressed with sha1")
        << int(ModelCipher::CompressAlways) << int(ModelCipher::IntegritySha1) << QByteArray("abc")
        << QByteArray("0305b53d349149c3d16ab695dc5135c636dccf5856150d486b6a86334280aba4818"
                      "06ded47e9");
    // 0x03, no flags, then the random byte XOR key byte 0.
    QTest::newRow("empty payload")
        << int(ModelCipher::CompressNever) << int(ModelCipher::IntegrityNone) << QByteArray()
        << QByteArray("0300b5");
}

void TestCipher::pinnedCipherTexts()
{
    QFETCH(int, compression);
    QFETCH(int, integrity);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, expectedHex);

    ModelCipher cipher(kKey);
    cipher.setCompression(ModelCipher::CipherCompression(compression));
    cipher.setIntegrity(ModelCipher::CipherIntegrity(integrity));
    const QByteArray cipherText = cipher.encipherBytes(plain);
    QCOMPARE(cipherText.toHex(), expectedHex);
    QCOMPARE(cipher.status(), ModelCipher::CipherOk);

    ModelCipher reader(kKey);
    QCOMPARE(reader.decipherBytes(cipherText), plain);
    QCOMPARE(reader.status(), ModelCipher::CipherOk);
}

void TestCipher::randomByteChangesWholeBody()
{
    ModelCipher cipher(kKey);
    const QByteArray first = cipher.encipherBytes(QByteArray("fixture model"));
    ModelCipher::setRandomSource([] { return quint8(0x33); });
    const QByteArray second = cipher.encipherBytes(QByteArray("fixture model"));
    QCOMPARE(first.size(), second.size());
    QCOMPARE(first.left(2), second.left(2));
    // The random bytes differ by 0x5A ^ 0x33 = 0x69, and the chain carries that difference
    // unchanged into every later body byte, while the header bytes stay equal.
    for (int i = 2; i < first.size(); ++i)
        QCOMPARE(quint8(first[i] ^ second[i]), quint8(0x5A ^ 0x33));
    QCOMPARE(cipher.decipherBytes(first), QByteArray("fixture model"));
    QCOMPARE(cipher.decipherBytes(second), QByteArray("fixture model"));
}

void TestCipher::flagsDecideNotMode()
{
    ModelCipher writer(kKey);
    writer.setIntegrity(ModelCipher::IntegritySha1);
    writer.setCompression(ModelCipher::CompressAlways);
    const QByteArray text = writer.encipherBytes(QString("<model name=\"Spot\"/>"));

    ModelCipher reader(kKey); // CRC-16 and compress-when-smaller by default
    QCOMPARE(reader.decipherText(text), QString("<model name=\"Spot\"/>"));
    QCOMPARE(reader.status(), ModelCipher::CipherOk);

    // Key byte 0 is the least significant: a key with its bytes swapped fails.
    ModelCipher swapped(0xEFCDAB8967452301ull);
    // The swapped key masks every body byte differently, and the reader reports CipherDamaged with
    // an empty result rather than returning wrong bytes.
    QVERIFY(swapped.decipherBytes(text).isEmpty());
    QCOMPARE(swapped.status(), ModelCipher::CipherDamaged);
}

void TestCipher::damage_data()
{
    QTest::addColumn<int>("integrity");
    QTest::newRow("crc16") << int(ModelCipher::IntegrityCrc16);
    QTest::newRow("sha1") << int(ModelCipher::IntegritySha1);
}

void TestCipher::damage()
{
    QFETCH(int, integrity);
    ModelCipher cipher(kKey);
    cipher.setIntegrity(ModelCipher::CipherIntegrity(integrity));
    QByteArray text = cipher.encipherBytes(QByteArray("channel icon bytes"));
    // Flipping bit 0 of the last byte alters only the tail of the deciphered body, and each kind
    // of integrity value must still catch it.
    text[text.size() - 1] = char(text[text.size() - 1] ^ 0x01);
    QVERIFY(cipher.decipherBytes(text).isEmpty());
    QCOMPARE(cipher.status(), ModelCipher::CipherDamaged);

    // Flags announcing an integrity value that is not there.
    const char flag = integrity == ModelCipher::IntegrityCrc16 ? 0x02 : 0x04;
    // A body of one byte has no room for a 2-byte CRC or a 20-byte SHA-1 digest, so a body too
    // short for the value its flags announce counts as damage.
    QVERIFY(cipher.decipherBytes(chain(kKey, flag, QByteArray(1, 'r'))).isEmpty());
    QCOMPARE(cipher.status(), ModelCipher::CipherDamaged);
}

void TestCipher::notACipherText()
{
    ModelCipher cipher(kKey);
    QVERIFY(cipher.decrypt(QByteArray("<?xml version=\"1.0\"?>")).isEmpty());
    QCOMPARE(cipher.lastError(), ModelCipher::CipherNotCiphertext);
}

void TestCipher::noKey()
{
    ModelCipher cipher;
    QVERIFY(cipher.encipherBytes(QByteArray("abc")).isEmpty());
    QCOMPARE(cipher.status(), ModelCipher::CipherNoKey);
    // A three-byte input with the header byte still gives CipherNoKey, so the missing key is
    // reported ahead of anything about the text.
    QVERIFY(cipher.decipherBytes(QByteArray("\x03\x00\x01", 3)).isEmpty());
    QCOMPARE(cipher.status(), ModelCipher::CipherNoKey);

    // Key 0 is a key.
    ModelCipher zero(0);
    QCOMPARE(zero.decipherBytes(zero.encipherBytes(QByteArray("abc"))), QByteArray("abc"));
    QCOMPARE(zero.status(), ModelCipher::CipherOk);
}

void TestCipher::crcTakesPrecedence()
{
    // Both integrity flags set: only the CRC-16 is read, the rest is payload.
    const QByteArray payload("payload");
    const quint16 crc = qChecksum(QByteArrayView(payload), Qt::ChecksumIso3309);
    // The body is laid out by hand as the random byte 0x77, then the CRC-16 high byte first, then
    // the payload.
    QByteArray body(1, char(0x77));
    body.append(char(crc >> 8));
    body.append(char(crc & 0xFF));
    body.append(payload);
    ModelCipher cipher(kKey);
    QCOMPARE(cipher.decipherBytes(chain(kKey, 0x06, body)), payload);
    QCOMPARE(cipher.status(), ModelCipher::CipherOk);
}

void TestCipher::shortInputKeepsStatus()
{
    ModelCipher fresh(kKey);
    // Two bytes hold no body at all, so the call returns empty and leaves the status as it was,
    // which is Ok on a fresh cipher.
    QVERIFY(fresh.decipherBytes(QByteArray("\x03\x00", 2)).isEmpty());
    QCOMPARE(fresh.status(), ModelCipher::CipherOk);

    ModelCipher cipher(kKey);
    cipher.decipherBytes(QByteArray("plain text"));
    QCOMPARE(cipher.status(), ModelCipher::CipherNotCiphertext);
    // Inputs of 0, 1 and 2 bytes keep the CipherNotCiphertext set above, so after a short input
    // the status says nothing about that input.
    for (int size = 0; size <= 2; ++size) {
        QVERIFY(cipher.decipherBytes(QByteArray(size, '\x03')).isEmpty());
        QCOMPARE(cipher.status(), ModelCipher::CipherNotCiphertext);
    }
}

void TestCipher::textForms()
{
    ModelCipher cipher(kKey);
    const QString text = QString::fromUtf8("Lyre à LED – 16 canaux");
    const QString base64 = cipher.encipherText(text);
    QVERIFY(!base64.isEmpty());
    QCOMPARE(cipher.decipherText(base64), text);
    // decipherBytes also takes the Base64 text form and returns the UTF-8 bytes of the original
    // string.
    QCOMPARE(cipher.decipherBytes(base64), text.toUtf8());
}

QTEST_GUILESS_MAIN(TestCipher)
#include "tst_cipher.moc"
