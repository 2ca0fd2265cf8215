// Files nested far deeper than any real file: each reader of the controller
// handles one as the broken file it is, without spending seconds on it.

#include "Boards.h"
#include "DmxTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "Groups.h"
#include "SafeFile.h"
#include "TestFiles.h"
#include "TimeLine.h"

#include <QDir>
#include <QFile>
#include <QReadWriteLock>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
QStringList s_messages;

void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_messages << message;
}

// How a file's bytes are laid out. A declaration that ends past the first
// 8 KiB and names an encoding has the reader decode the whole file again in
// that encoding and go on at the same character.
enum class Form {
    Utf8,
    // With the byte order mark, "UTF-16" declared.
    Utf16BigEndianLongDeclaration,
    // With the byte order mark, "UTF-32" declared.
    Utf32BigEndianLongDeclaration,
    // An ASCII declaration names UTF-16LE: the reader goes on at the same
    // character in UTF-16LE, twice as many bytes in; what lies between is
    // never read.
    AsciiDeclarationNamingUtf16LittleEndian,
};

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text, bool withBom)
{
    QStringEncoder encoder(
        encoding, withBom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    return encoder.encode(text);
}

// A document that is whole and valid but for an element, placed where the
// reader looks past it, that holds the nesting.
QByteArray document(
    const QByteArray &head, const QByteArray &tail, int depth, Form form = Form::Utf8)
{
    const QByteArray body = head + "<Notes>" + QByteArray("<Note>").repeated(depth)
        + QByteArray("</Note>").repeated(depth) + "</Notes>" + tail;
    const QString longDeclaration
        = "<?xml version=\"1.0\"" + QString(4100, u' ') + " encoding=\"%1\"?>\n";
    switch (form) {
    case Form::Utf8:
        break;
    case Form::Utf16BigEndianLongDeclaration:
        return encoded(QStringConverter::Utf16BE,
            longDeclaration.arg("UTF-16") + QString::fromUtf8(body), true);
    case Form::Utf32BigEndianLongDeclaration:
        return encoded(QStringConverter::Utf32BE,
            longDeclaration.arg("UTF-32") + QString::fromUtf8(body), true);
    case Form::AsciiDeclarationNamingUtf16LittleEndian: {
        const QByteArray declaration
            = "<?xml version=\"1.0\"" + QByteArray(8200, ' ') + " encoding=\"UTF-16LE\"?>";
        return declaration + QByteArray(declaration.size(), ' ')
            + encoded(QStringConverter::Utf16LE, QString::fromUtf8(body), false);
    }
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body;
}

const QByteArray kModelHead = R"(<Model brand="Deep" category="Pars">
  <Mode name="Standard">
    <Channels>
      <Channel name="dimmer" path="dimmer/"/>
      <Channel name="red" path="color/"/>
    </Channels>
  </Mode>
)";

const QByteArray kPatchHead = R"(<Fixtures>
  <Fixture><Address>1</Address><Universe>1</Universe><Name>Front</Name><Id>11</Id></Fixture>
)";

const QByteArray kGroupsHead = R"(<Groups>
  <Group><Name>Front</Name><Fixtures><Fixture id="11"/></Fixtures></Group>
)";

enum class Reader { Model, Patch, Groups, Boards, Generator, TimeLine };
} // namespace

Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Form)

class TestDeepFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void deepFileIsBroken_data();
    void deepFileIsBroken();

private:
    bool logged(const QString &message) const { return s_messages.contains(message); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QtMessageHandler m_previousHandler = nullptr;
};

void TestDeepFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    s_messages.clear();
    m_previousHandler = qInstallMessageHandler(collectMessages);
}

void TestDeepFiles::cleanup()
{
    qInstallMessageHandler(m_previousHandler);
}

void TestDeepFiles::deepFileIsBroken_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<int>("depth");
    // Read first, before the file's first element: names that a DOM reader
    // takes as they stand where a stream reader processing namespaces would
    // stop.
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<Form>("form");

    const QByteArray none;
    QTest::newRow("model file, 25,000 levels") << Reader::Model << 25000 << none << Form::Utf8;
    QTest::newRow("model file, 50,000 levels") << Reader::Model << 50000 << none << Form::Utf8;
    QTest::newRow("model file, ASCII declaration past 8 KiB naming UTF-16LE, 25,000 levels")
        << Reader::Model << 25000 << none << Form::AsciiDeclarationNamingUtf16LittleEndian;
    QTest::newRow("patch, 25,000 levels") << Reader::Patch << 25000 << none << Form::Utf8;
    QTest::newRow("patch, an undeclared prefix first, 50,000 levels")
        << Reader::Patch << 50000 << QByteArray("<p:x/>") << Form::Utf8;
    QTest::newRow("patch in UTF-16BE, declaration past 8 KiB, 50,000 levels")
        << Reader::Patch << 50000 << none << Form::Utf16BigEndianLongDeclaration;
    QTest::newRow("groups, 25,000 levels") << Reader::Groups << 25000 << none << Form::Utf8;
    QTest::newRow("groups in UTF-32BE, declaration past 8 KiB, 25,000 levels")
        << Reader::Groups << 25000 << none << Form::Utf32BigEndianLongDeclaration;
    QTest::newRow("boards project, 50,000 levels") << Reader::Boards << 50000 << none << Form::Utf8;
    QTest::newRow("generator project, 25,000 levels")
        << Reader::Generator << 25000 << none << Form::Utf8;
    QTest::newRow("generator project in UTF-16BE, declaration past 8 KiB, 25,000 levels")
        << Reader::Generator << 25000 << none << Form::Utf16BigEndianLongDeclaration;
    QTest::newRow("timeline project, 25,000 levels")
        << Reader::TimeLine << 25000 << none << Form::Utf8;
}

void TestDeepFiles::deepFileIsBroken()
{
    QFETCH(Reader, reader);
    QFETCH(int, depth);
    QFETCH(QByteArray, names);
    QFETCH(Form, form);

    const QString show = m_dir->path() + "/show/";
    const QString models = show + "fixtures/";
    QVERIFY(QDir().mkpath(models));
    ChannelPatch patch;
    patch.clear();
    QReadWriteLock lock;
    Fixtures fixtures(&patch, &lock, models, show + "fixtures.xml");
    fixtures.setInstallationPath(m_dir->path() + "/installation/");

    switch (reader) {
    case Reader::Model: {
        // What comes before the nesting is used, as in any broken model file,
        // and the file is kept beside before it is rewritten.
        const QString path = models + "Deep.xml";
        const QByteArray deep = document(kModelHead, "</Model>\n", depth, form);
        QVERIFY(writeFile(path, deep));
        FixtureMode *mode = fixtures.loadFixtureModel("Deep", "Standard");
        QVERIFY(logged("Fixtures::loadFixtureModel : Error in XML file"));
        QVERIFY(mode);
        QCOMPARE(mode->channels.size(), 2);
        QVERIFY(SafeFile::isMarkedBroken(path));
        fixtures.saveFixtureModel(mode);
        const QStringList copies = QDir(models).entryList({"Deep.xml.broken-*"});
        QCOMPARE(copies.size(), 1);
        QFile copy(models + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), deep);
        break;
    }
    case Reader::Patch: {
        const QString path = show + "fixtures.xml";
        const QByteArray head = QByteArray(kPatchHead).replace("<Fixtures>", "<Fixtures>" + names);
        const QByteArray deep = document(head, "</Fixtures>\n", depth, form);
        QVERIFY(writeFile(path, deep));
        fixtures.loadFixtures();
        QVERIFY(logged("Fixtures::loadFixtures : Error in XML file"));
        // Every child element of the patch reads as a fixture, the prefixed
        // one too.
        QVERIFY(std::any_of(fixtures.fixturesList().cbegin(), fixtures.fixturesList().cend(),
            [](const auto &fixture) { return fixture.name == "Front"; }));
        QVERIFY(SafeFile::isMarkedBroken(path));
        // The first save keeps the file as it was beside the new one.
        fixtures.saveFixtures();
        const QStringList copies = QDir(show).entryList({"fixtures.xml.broken-*"});
        QCOMPARE(copies.size(), 1);
        QFile copy(show + copies.first());
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), deep);
        break;
    }
    case Reader::Groups: {
        const QString path = show + "groups.xml";
        QVERIFY(writeFile(path, document(kGroupsHead, "</Groups>\n", depth, form)));
        Groups groups(path);
        groups.reload();
        QVERIFY(logged("Groups::loadGroups : Error in XML file"));
        QCOMPARE(groups.groups().value("Front").fixtureIds, QStringList {"11"});
        QVERIFY(SafeFile::isMarkedBroken(path));
        break;
    }
    case Reader::Boards: {
        Boards boards(nullptr);
        boards.setProjectsPath(show + "boards/");
        QVERIFY(writeFile(boards.projectFilePath("deep"),
            document("<Boards><Items/><Pages>", "</Pages></Boards>\n", depth)));
        BoardsProjectData read;
        QVERIFY(!boards.readProject("deep", read));
        QVERIFY(logged("Boards::loadProject : Error in XML file"));
        break;
    }
    case Reader::Generator: {
        Generator generator(nullptr, &fixtures);
        generator.setProjectsPath(show + "generator/projects/");
        const QString path = generator.projectFilePath("deep");
        QVERIFY(writeFile(path,
            document("<Generator><Params><Duration>4000</Duration></Params>", "</Generator>\n",
                depth, form)));
        GeneratorProject open;
        open.Duration = 1234;
        QVERIFY(!generator.loadProject("deep", open, false));
        QVERIFY(logged("Generator::loadProject : Error in XML file"));
        QCOMPARE(open.Duration, 1234);
        QVERIFY(SafeFile::isMarkedBroken(path));
        break;
    }
    case Reader::TimeLine: {
        TimeLine timeLine(nullptr);
        timeLine.initAt(show);
        QVERIFY(writeFile(timeLine.getPathProjects() + "deep.xml",
            document(
                "<TimeLine><Params><Duration>60000</Duration></Params>", "</TimeLine>\n", depth)));
        TimeLineProject open;
        open.duration = 1234;
        QVERIFY(!timeLine.loadProject("deep", open));
        QVERIFY(logged("TimeLine::loadProject : Error in XML file"));
        QCOMPARE(open.duration, 1234);
        QCOMPARE(open.tracks.size(), TimeLineProject::newTracks().size());
        break;
    }
    }
    // The log says why the file broke off.
    QVERIFY(std::any_of(s_messages.cbegin(), s_messages.cend(), [](const QString &message) {
        return message.startsWith(
            "NestingDepth::boundedXml : Elements nested deeper than 64 levels at line ");
    }));
}

QTEST_GUILESS_MAIN(TestDeepFiles)
#include "tst_deepfiles.moc"
