#include "NestingDepth.h"

#include <QDomDocument>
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
// bound reached and passed. The cut falls right before the first "<b>".
void TestNestingDepth::cutInTheDocumentsEncoding_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QByteArray>("cut");

    const auto shape = [](const QString &encoding, const QString &text) {
        return QString("<?xml version=\"1.0\" encoding=\"%1\"?><r><t>%2</t>").arg(encoding, text)
            + QString("<a>").repeated(63);
    };
    const QString deepPart = QString("<b>").repeated(100);
    // In Latin-1, the bytes C3 A9 are two characters, "Ã©"; read as UTF-8
    // they would be one, "é".
    for (const int k : {1, 2, 5}) {
        const QByteArray head = shape("ISO-8859-1", QString::fromUtf8("Ã©").repeated(k)).toLatin1();
        QVERIFY(head.contains(QByteArray("\xC3\xA9").repeated(k)));
        QTest::addRow("ISO-8859-1, %d x C3 A9", k) << head + deepPart.toLatin1() << head;
    }
    const QString words = QString::fromUtf8("Größe 😀 café");
    const QByteArray utf8Head = shape("UTF-8", words).toUtf8();
    QTest::newRow("UTF-8") << utf8Head + deepPart.toUtf8() << utf8Head;
    QStringEncoder withBom(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray utf16Head = withBom.encode(shape("UTF-16", words));
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QTest::newRow("UTF-16 with a byte order mark")
        << utf16Head + QByteArray(utf16.encode(deepPart)) << utf16Head;
}

void TestNestingDepth::cutInTheDocumentsEncoding()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, cut);
    QCOMPARE(NestingDepth::boundedXml(document, NestingDepth::Namespaces::Processed), cut);
    QCOMPARE(NestingDepth::boundedXml(document, NestingDepth::Namespaces::Ignored), cut);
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
