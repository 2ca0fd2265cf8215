#include "NestingDepth.h"

#include <QDomDocument>
#include <QStringEncoder>
#include <QTextStream>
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

// The depth of the deepest element under node.
int depthBelow(const QDomNode &node)
{
    int deepest = 0;
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        deepest = qMax(deepest, 1 + depthBelow(child));
    return deepest;
}

// The nodes of a document as text: a document's own toString() warns of a
// declared encoding that it could not write in.
QString content(const QDomDocument &document)
{
    QString text;
    QTextStream stream(&text);
    for (QDomNode node = document.firstChild(); !node.isNull(); node = node.nextSibling())
        node.save(stream, 0);
    return text;
}

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text, bool withBom)
{
    QStringEncoder encoder(
        encoding, withBom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

} // namespace

class TestNestingDepth : public QObject
{
    Q_OBJECT

private slots:
    void xmlDocuments_data();
    void xmlDocuments();
    void cutInTheDocumentsEncoding_data();
    void cutInTheDocumentsEncoding();
    void namesAsTheDomReaderTakesThem_data();
    void namesAsTheDomReaderTakesThem();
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

    const QByteArray bounded
        = NestingDepth::boundedXml(document, NestingDepth::Namespaces::Processed);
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
    QCOMPARE(NestingDepth::boundedXml(text, NestingDepth::Namespaces::Processed),
        cut.isEmpty() ? text : QString::fromUtf8(cut));
}

// One shape in several encodings, the declaration and the root on the first
// line: text whose bytes read differently in another encoding, then the
// bound reached and passed. The cut falls right before the first "<b>", or
// before the text ahead of it. Each document is also given whole, its deep
// part left out: read through the DOM reader, it reads as a plain DOM parse
// reads it.
void TestNestingDepth::cutInTheDocumentsEncoding_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<QByteArray>("whole");
    QTest::addColumn<QString>("text");

    const auto declaration = [](const QString &encoding, int padding = 0) {
        return QString("<?xml version=\"1.0\"%1 encoding=\"%2\"?>")
            .arg(QString(padding, u' '), encoding);
    };
    const auto body = [](const QString &text) {
        return QString("<r><t>%1</t>").arg(text) + QString("<a>").repeated(63);
    };
    const QString deepPart = QString("<b>").repeated(100);
    const QString end = QString("</a>").repeated(63) + "</r>";
    const auto addRow = [](const char *name, const QByteArray &head, const QByteArray &deep,
                            const QByteArray &closing, const QString &text) {
        QTest::newRow(name) << head + deep << head << head + closing << text;
    };

    // In Latin-1, the bytes C3 A9 are two characters, "Ã©"; read as UTF-8
    // they would be one, "é".
    for (const int k : {1, 2, 5}) {
        const QString text = QString::fromUtf8("Ã©").repeated(k);
        const QByteArray head = (declaration("ISO-8859-1") + body(text)).toLatin1();
        QVERIFY(head.contains(QByteArray("\xC3\xA9").repeated(k)));
        QTest::addRow("ISO-8859-1, %d x C3 A9", k)
            << head + deepPart.toLatin1() << head << head + end.toLatin1() << text;
    }
    const QString words = QString::fromUtf8("Größe 😀 café");
    addRow("UTF-8", (declaration("UTF-8") + body(words)).toUtf8(), deepPart.toUtf8(), end.toUtf8(),
        words);
    addRow("UTF-16 with a byte order mark",
        encoded(QStringConverter::Utf16LE, declaration("UTF-16") + body(words), true),
        encoded(QStringConverter::Utf16LE, deepPart, false),
        encoded(QStringConverter::Utf16LE, end, false), words);

    // A declaration that ends past the first 8 KiB, where the reader reads
    // the declared encoding again from the document's first byte.
    const auto addLongRow
        = [&](const char *name, QStringConverter::Encoding encoding, const QString &declared) {
              addRow(name, encoded(encoding, declaration(declared, 4100) + body(words), true),
                  encoded(encoding, deepPart, false), encoded(encoding, end, false), words);
          };
    addLongRow("UTF-16BE with a byte order mark, \"UTF-16\" declared past 8 KiB",
        QStringConverter::Utf16BE, "UTF-16");
    addLongRow("UTF-16BE with a byte order mark, \"UCS-2\" declared past 8 KiB",
        QStringConverter::Utf16BE, "UCS-2");
    addLongRow("UTF-16LE with a byte order mark, \"UCS-2\" declared past 8 KiB",
        QStringConverter::Utf16LE, "UCS-2");
    addLongRow("UTF-32BE with a byte order mark, \"UTF-32\" declared past 8 KiB",
        QStringConverter::Utf32BE, "UTF-32");
    // An ASCII declaration naming UTF-16LE: the reader goes on at the same
    // character in UTF-16LE, twice as many bytes in; what lies between is
    // never read.
    const QByteArray ascii = declaration("UTF-16LE", 8200).toLatin1();
    QVERIFY(ascii.size() > 8192);
    addRow("ASCII declaration past 8 KiB naming UTF-16LE",
        ascii + QByteArray(ascii.size(), ' ')
            + encoded(QStringConverter::Utf16LE, body(words), false),
        encoded(QStringConverter::Utf16LE, deepPart, false),
        encoded(QStringConverter::Utf16LE, end, false), words);
    // In SCSU, one byte may stand for a character of two UTF-16 units: more
    // characters than bytes.
    const QString emoji = QString::fromUtf8("😀😁😂🤣😃😄😅😆").repeated(50);
    QStringEncoder scsu("SCSU");
    QVERIFY(scsu.isValid());
    const QByteArray scsuHead = scsu.encode(declaration("SCSU") + body(emoji));
    QVERIFY(scsuHead.size() < (declaration("SCSU") + body(emoji)).size());
    addRow("SCSU, more characters than bytes", scsuHead, scsu.encode(deepPart), scsu.encode(end),
        emoji);
    // Indented: the reader has taken the deep element's "<" after the text
    // before it.
    const QString indentedDeep = QString("\n  <b>").repeated(100);
    const QByteArray utf32Head
        = encoded(QStringConverter::Utf32BE, declaration("UTF-32", 4100) + body(words), true);
    QTest::newRow("UTF-32BE declared past 8 KiB, text before the deep element")
        << utf32Head + encoded(QStringConverter::Utf32BE, indentedDeep, false)
        << utf32Head + encoded(QStringConverter::Utf32BE, "\n  ", false)
        << utf32Head + encoded(QStringConverter::Utf32BE, end, false) << words;
}

void TestNestingDepth::cutInTheDocumentsEncoding()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, cut);
    QFETCH(QByteArray, whole);
    QFETCH(QString, text);

    QCOMPARE(NestingDepth::boundedXml(document, NestingDepth::Namespaces::Processed), cut);
    QCOMPARE(NestingDepth::boundedXml(document, NestingDepth::Namespaces::Ignored), cut);

    // The DOM reader takes what comes before the deep part, in the right
    // characters, then stops at an error.
    QDomDocument deep;
    QVERIFY(!NestingDepth::readDocument(deep, document));
    QCOMPARE(depthBelow(deep), NestingDepth::maxDepth);
    QCOMPARE(deep.documentElement().firstChildElement("t").text(), text);
    // So does a stream reader.
    const auto stream = NestingDepth::streamReader(document);
    int depth = 0;
    int deepest = 0;
    while (!stream->atEnd()) {
        const auto token = stream->readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = qMax(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    QVERIFY(stream->hasError());
    QCOMPARE(deepest, NestingDepth::maxDepth);

    // Without its deep part, the document reads whole, as a plain DOM parse
    // reads it.
    QCOMPARE(NestingDepth::boundedXml(whole, NestingDepth::Namespaces::Ignored), whole);
    QDomDocument plain;
    QVERIFY(plain.setContent(whole));
    QDomDocument bounded;
    QVERIFY(NestingDepth::readDocument(bounded, whole));
    QCOMPARE(content(bounded), content(plain));
    QCOMPARE(bounded.documentElement().firstChildElement("t").text(), text);
}

// A DOM document filled without namespace processing reads an undeclared
// prefix, a prefixed "xmlns" and two prefixes of one namespace on the same
// attribute name as it finds them, where a stream reader that processes
// namespaces stops. Before the deep part, none of them may let it through
// to the DOM reader.
void TestNestingDepth::namesAsTheDomReaderTakesThem_data()
{
    QTest::addColumn<QByteArray>("names");

    QTest::newRow("element with an undeclared prefix") << QByteArray("<p:x/>");
    QTest::newRow("attribute with an undeclared prefix") << QByteArray("<x p:a=\"1\"/>");
    QTest::newRow("prefix bound to an empty name") << QByteArray("<x xmlns:p=\"\"/>");
    QTest::newRow("element named with the xmlns prefix") << QByteArray("<xmlns:x/>");
    QTest::newRow("two prefixes of one namespace, one attribute name")
        << QByteArray("<x xmlns:p=\"u\" xmlns:q=\"u\" p:a=\"1\" q:a=\"2\"/>");
}

void TestNestingDepth::namesAsTheDomReaderTakesThem()
{
    QFETCH(QByteArray, names);

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fixtures>" + names
        + "<Fixture><Name>Front</Name></Fixture><Notes>" + QByteArray("<Note>").repeated(62);
    const int depth = 25000;
    const QByteArray document = head + QByteArray("<Note>").repeated(depth - 62)
        + QByteArray("</Note>").repeated(depth) + "</Notes></Fixtures>\n";

    // The DOM reader takes the names.
    QDomDocument whole;
    QVERIFY(whole.setContent(head + QByteArray("</Note>").repeated(62) + "</Notes></Fixtures>"));

    const QByteArray bounded
        = NestingDepth::boundedXml(document, NestingDepth::Namespaces::Ignored);
    QCOMPARE(bounded, head);
    // Read, the cut document gives the fixture, then an error.
    QDomDocument cut;
    QString error;
    QVERIFY(!cut.setContent(bounded, &error));
    QVERIFY(!error.isEmpty());

    // A stream reader that processes namespaces stops at the names, before
    // the deep part: for it the document is handed on whole.
    QCOMPARE(NestingDepth::boundedXml(document, NestingDepth::Namespaces::Processed), document);
    QXmlStreamReader stream(document);
    while (!stream.atEnd())
        stream.readNext();
    QVERIFY(stream.hasError());
    QVERIFY(stream.characterOffset() < head.indexOf("<Fixture>") + 1);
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
