#include "NestingDepth.h"

#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

QByteArray nested(int depth, const QByteArray &tag = "a")
{
    return ("<" + tag + ">").repeated(depth) + ("</" + tag + ">").repeated(depth);
}

// What a reader takes from a document: the names of the elements it starts,
// and whether it ends at an error.
struct Reading
{
    QStringList elements;
    bool error = false;
};

template <typename Input> Reading read(const Input &input)
{
    Reading reading;
    QXmlStreamReader xml(input);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            reading.elements << xml.name().toString();
    }
    reading.error = xml.hasError();
    return reading;
}

} // namespace

class TestNestingDepth : public QObject
{
    Q_OBJECT

private slots:
    void xmlDocuments_data();
    void xmlDocuments();
    void jsonTexts_data();
    void jsonTexts();
};

void TestNestingDepth::xmlDocuments_data()
{
    QTest::addColumn<QByteArray>("document");
    // Empty when the document is handed on unchanged.
    QTest::addColumn<QByteArray>("cut");

    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray deepest = QByteArray("<a>").repeated(64);
    // Below a root element.
    const QByteArray deepestInRoot = QByteArray("<a>").repeated(63);

    QTest::newRow("flat document") << declaration + "<r><x n=\"1\"/><y>text</y></r>\n"
                                   << QByteArray();
    QTest::newRow("exactly at the bound") << declaration + nested(64) + "\n" << QByteArray();
    QTest::newRow("deep siblings one after another")
        << declaration + "<r>" + nested(63).repeated(3) + "</r>" << QByteArray();
    QTest::newRow("malformed before the bound is left to the reader")
        << declaration + "<r><x></y>" + nested(200) + "</r>" << QByteArray();
    QTest::newRow("nesting inside a comment or text does not count") << declaration + "<r><!--"
            + QByteArray("<a>").repeated(100) + "--><![CDATA[" + QByteArray("<a>").repeated(100)
            + "]]></r>" << QByteArray();

    QTest::newRow("one level past the bound") << declaration + nested(65) << declaration + deepest;
    QTest::newRow("far past the bound, with what comes before kept")
        << declaration + "<r><x n=\"1\"/>" + nested(63) + "<b><deep at=\"1\">" + nested(200)
            + "</deep></b></r>"
        << declaration + "<r><x n=\"1\"/>" + nested(63) + "<b><deep at=\"1\">"
            + QByteArray("<a>").repeated(61);
    QTest::newRow("no declaration") << nested(100) << deepest;
    QTest::newRow("indented, text before the deep element")
        << declaration + "<r>\n" + QByteArray("<a>\n  ").repeated(100)
        << declaration + "<r>\n" + QByteArray("<a>\n  ").repeated(63);

    // The cut falls on the bytes of the deep element's "<" in every
    // encoding the reader decodes.
    const QByteArray words = QString::fromUtf8("<w>Größe 😀 café</w>").toUtf8();
    QTest::newRow("UTF-8 text of several bytes")
        << declaration + "<r>" + words + nested(100) << declaration + "<r>" + words + deepestInRoot;
    const QByteArray bom = "\xEF\xBB\xBF";
    QTest::newRow("UTF-8 with a byte order mark") << bom + declaration + "<r>" + words
            + nested(100) << bom + declaration + "<r>" + words + deepestInRoot;
    const QByteArray latin1Declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
    const QByteArray latin1Words = QString::fromUtf8("<w>Größe café</w>").toLatin1();
    QTest::newRow("Latin-1 declared") << latin1Declaration + "<r>" + latin1Words + nested(100)
                                      << latin1Declaration + "<r>" + latin1Words + deepestInRoot;
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QString utf16Head = QString::fromUtf8("<?xml version=\"1.0\"?><r><w>Größe 😀</w>");
    const QByteArray utf16Bytes = utf16.encode(utf16Head + QString::fromLatin1(nested(100)));
    QStringEncoder utf16Again(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with a byte order mark")
        << utf16Bytes
        << QByteArray(utf16Again.encode(utf16Head + QString::fromLatin1(deepestInRoot)));
}

void TestNestingDepth::xmlDocuments()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, cut);

    const QByteArray bounded = NestingDepth::boundedXml(document);
    if (cut.isEmpty()) {
        QCOMPARE(bounded, document);
    } else {
        QCOMPARE(bounded, cut);
        // Read, the cut document gives what came before the deep element,
        // then an error, as a document broken off there does.
        const Reading reading = read(bounded);
        QVERIFY(reading.error);
        QCOMPARE(reading.elements, read(document).elements.first(reading.elements.size()));
        QVERIFY(reading.elements.size() <= read(document).elements.size());
    }

    // A text already decoded is bounded the same way.
    if (!document.startsWith('<') || document.contains("ISO-8859-1"))
        return;
    const QString text = QString::fromUtf8(document);
    QCOMPARE(NestingDepth::boundedXml(text), cut.isEmpty() ? text : QString::fromUtf8(cut));
}

void TestNestingDepth::jsonTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("within");

    QTest::newRow("flat object") << QByteArray(R"({"evt":"btn","name":"a"})") << true;
    QTest::newRow("exactly at the bound")
        << "{\"x\":" + QByteArray("[").repeated(63) + QByteArray("]").repeated(63) + "}" << true;
    QTest::newRow("one level past the bound")
        << "{\"x\":" + QByteArray("[").repeated(64) + QByteArray("]").repeated(64) + "}" << false;
    QTest::newRow("levels closed in between do not add up") << QByteArray("[").repeated(60)
            + QByteArray("]").repeated(60) + QByteArray("{\"a\":").repeated(60) + "1"
            + QByteArray("}").repeated(60) << true;
    QTest::newRow("brackets inside strings")
        << "{\"x\":\"" + QByteArray("[{").repeated(100) + "\\\"[[\"}" << true;
    QTest::newRow("unclosed, deep") << QByteArray("[").repeated(100) << false;
    QTest::newRow("not JSON") << QByteArray("{nope}]]]]") << true;
}

void TestNestingDepth::jsonTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, within);
    QCOMPARE(NestingDepth::jsonWithinBound(text), within);
}

QTEST_GUILESS_MAIN(TestNestingDepth)
#include "tst_nesting_depth.moc"
