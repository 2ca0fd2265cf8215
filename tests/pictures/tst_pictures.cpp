#include "App.h"
#include "Boards.h"
#include "BoardsForm.h"
#include "Fixtures.h"
#include "FixturesForm.h"
#include "PictureFile.h"
#include "TwoDViewForm.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include "BrokenPng.h"
#include "ProcessMemory.h"
#include "SvgBomb.h"
#include "TestConfig.h"
#include "TestFiles.h"
#include <ctime>
#include <memory>
#include <sys/stat.h>

namespace {
constexpr qint64 kGiB = qint64(1) << 30;
// Generous: judging within the bounds costs a few MiB and milliseconds; the
// faults these stand against cost gigabytes and tens of seconds.
constexpr qint64 kMaxGrowthKiB = 200 * 1024;
constexpr double kMaxCpuSeconds = 20.0;

const QByteArray kSvgStart = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                             "width=\"16\" height=\"16\">";
// The toolkit's SVG reader unpacks a compressed drawing 4 KiB at a time.
constexpr int kReaderPiece = 4096;

QByteArray svg(const QByteArray &body)
{
    return kSvgStart + body + "</svg>";
}

// What a call costs: CPU time and how far the resident size peaks above
// what it was before.
class Cost
{
public:
    Cost()
    {
        // Without the reset the peak can only read higher, never lower.
        resetPeakResident();
        m_beforeKiB = residentKiB();
        m_start = std::clock();
    }

    void end()
    {
        m_cpu = double(std::clock() - m_start) / CLOCKS_PER_SEC;
        m_peakKiB = peakResidentKiB();
    }

    double cpuSeconds() const { return m_cpu; }
    qint64 growthKiB() const { return m_peakKiB - m_beforeKiB; }

    // Empty when the cost was measured and stays within the bounds, else
    // what is wrong: a reading that could not be made fails as an excess.
    QString excess() const
    {
        if (m_beforeKiB == -1 || m_peakKiB == -1)
            return QStringLiteral("the process's memory cannot be read");
        if (m_cpu >= kMaxCpuSeconds)
            return QStringLiteral("%1 s of CPU").arg(m_cpu);
        if (growthKiB() >= kMaxGrowthKiB)
            return QStringLiteral("%1 KiB of peak growth").arg(growthKiB());
        return QString();
    }

private:
    qint64 m_beforeKiB = -1;
    qint64 m_peakKiB = -1;
    std::clock_t m_start = 0;
    double m_cpu = 0;
};

// A gzip stream of the SVG start, 1 GiB of spaces and its end, made from a
// small buffer: about 1 MiB on disk.
bool writeSvgBomb(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && svgbomb::write(file, 1024, kSvgStart);
}

// Bytes, then a sparse stretch up to size: nothing of it is stored.
bool writeSparse(const QString &path, const QByteArray &start, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(start) == start.size()
        && file.resize(size);
}

// A PNG signature and a header chunk claiming that size, with its checksum
// right, and nothing after it.
QByteArray pngHeaderClaiming(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    char numbers[8];
    qToBigEndian(width, numbers);
    qToBigEndian(height, numbers + 4);
    chunk.append(numbers, 8);
    chunk.append("\x08\x06\x00\x00\x00", 5);
    char length[4];
    qToBigEndian(quint32(13), length);
    char crc[4];
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))),
        crc);
    QByteArray png
        = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(length, 4) + chunk + QByteArray(crc, 4);
    // A few bytes of pixel data and the end, so the file reads as a PNG up
    // to its pixels.
    static const char idat[] = "IDAT\x78\x9c\x63\x00\x00\x00\x01\x00\x01";
    const QByteArray data(idat, sizeof idat - 1);
    qToBigEndian(quint32(data.size() - 4), length);
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
        crc);
    png += QByteArray(length, 4) + data + QByteArray(crc, 4);
    const QByteArray end("IEND");
    qToBigEndian(quint32(0), length);
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(end.constData()), 4)), crc);
    return png + QByteArray(length, 4) + end + QByteArray(crc, 4);
}

QByteArray encoded(const char *format, Qt::GlobalColor colour = Qt::darkCyan)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every file of a folder with its bytes: the show, byte for byte.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path.mid(folder.size()), readFile(path));
    }
    return files;
}
} // namespace

class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void judgement_data();
    void judgement();
    void throughTheScreens_data();
    void throughTheScreens();
    void aWriteThatFailsIsTold_data();
    void aWriteThatFailsIsTold();
    void heldByTheShowDrawnAsMissing_data();
    void heldByTheShowDrawnAsMissing();
    void addExternalJudgesThePictures();
    void iconsWithinBounds();

private:
    QString chosen(const QString &name) const { return m_files.filePath(name); }
    void addFixtureOfModel(const QString &model);

    QTemporaryDir m_files;
    QTemporaryDir m_userData;
    QQmlApplicationEngine *m_engine = nullptr;
    App *m_app = nullptr;
};

void TestPictures::initTestCase()
{
    QVERIFY(m_files.isValid());
    QVERIFY(m_userData.isValid());
    // The files chosen: made once, the large ones sparse or compressed.
    QVERIFY(writeSvgBomb(chosen("Brightvale Par RGB.svg")));
    QVERIFY(QFileInfo(chosen("Brightvale Par RGB.svg")).size() < 4 * 1024 * 1024);
    // Compressed drawings of more than one member, as the SVG reader takes
    // them: every member unpacked, one after the other.
    const QByteArray small = svg("<rect width=\"4\" height=\"4\"/>");
    QVERIFY(writeFile(chosen("two members.svg"), svgbomb::twoMembers(small, 1024)));
    QVERIFY(QFileInfo(chosen("two members.svg")).size() < 4 * 1024 * 1024);
    QVERIFY(writeFile(chosen("trailing.svgz"), svgbomb::member(small) + "not gzip at all"));
    // The reader takes a compressed drawing only when the text's first 16
    // bytes start one: after them, it draws nothing.
    QVERIFY(writeFile(chosen("spaced.svgz"), svgbomb::member(QByteArray(20, '\n') + small)));
    QVERIFY(writeFile(chosen("split.svg"),
        svgbomb::member(kSvgStart) + svgbomb::member("<rect width=\"4\" height=\"4\"/></svg>")));
    // A whole drawing as a member that ends with the reader's first piece,
    // then a member more: the reader looks no further, so it would draw
    // less than the whole that is judged.
    const QByteArray opening = kSvgStart + "<desc>";
    const QByteArray closing = "</desc></svg>";
    const QByteArray piece = svgbomb::storedMember(opening
        + QByteArray(kReaderPiece - svgbomb::kStoredOverhead - opening.size() - closing.size(), 'x')
        + closing);
    QCOMPARE(piece.size(), kReaderPiece);
    QVERIFY(writeFile(chosen("cut.svg"), piece + svgbomb::member("<!-- more -->")));
    QVERIFY(writeSparse(chosen("huge.svg"), kSvgStart, kGiB));
    QVERIFY(writeSparse(chosen("text.txt"), "<notes>", 300 * 1024 * 1024));
    QVERIFY(writeSparse(chosen("plain.png"), "not a picture at all", 300 * 1024 * 1024));
    QVERIFY(writeFile(chosen("claims.png"), pngHeaderClaiming(30000, 30000)));
    QVERIFY(writeFile(chosen("secret.png"), encoded("PNG")));
    QVERIFY(::mkfifo(QFile::encodeName(chosen("pipe")).constData(), 0600) == 0);
    QVERIFY(writeFile(chosen("local.svg"),
        svg("<image xlink:href=\"" + QFile::encodeName(chosen("secret.png"))
            + "\" width=\"8\" height=\"8\"/>")));
    QVERIFY(writeFile(chosen("fifo.svg"),
        svg("<image xlink:href=\"" + QUrl::fromLocalFile(chosen("pipe")).toEncoded()
            + "\" width=\"8\" height=\"8\"/>")));
    QVERIFY(writeFile(chosen("use.svg"), svg("<use href=\"other.svg#shape\"/>")));
    QVERIFY(writeFile(chosen("import.svg"),
        svg("<style>@import \"theme.css\";</style><rect width=\"4\" height=\"4\"/>")));
    QVERIFY(writeFile(chosen("fill.svg"),
        svg("<rect width=\"4\" height=\"4\" "
            "style=\"fill: url('paint.svg#p')\"/>")));
    QVERIFY(writeFile(chosen("xmlstyle.svg"),
        "<?xml-stylesheet href=\"theme.css\"?>" + svg("<rect width=\"4\" height=\"4\"/>")));
    QVERIFY(writeFile(chosen("entity.svg"),
        "<!DOCTYPE svg [<!ENTITY e SYSTEM \"" + QFile::encodeName(chosen("secret.png")) + "\">]>"
            + svg("<text>&e;</text>")));
    QVERIFY(writeFile(chosen("broken.png"), brokenpng::bytes()));
    QVERIFY(writeFile(chosen("good.png"), encoded("PNG")));
    QVERIFY(writeFile(chosen("good.jpg"), encoded("JPEG")));
    QVERIFY(writeFile(chosen("good.svg"),
        svg("<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
            "</linearGradient></defs><rect id=\"r\" width=\"16\" height=\"16\" "
            "fill=\"url(#g)\"/><use xlink:href=\"#r\"/><image width=\"4\" height=\"4\" "
            "xlink:href=\"data:image/png;base64,"
            + encoded("PNG").toBase64() + "\"/>")));

    m_engine = new QQmlApplicationEngine;
    m_app = new App(qobject_cast<QApplication *>(QCoreApplication::instance()), m_engine,
        testConfig(m_userData.path()));
    QVERIFY(m_app->fixturesForm());
}

void TestPictures::cleanupTestCase()
{
    delete m_app;
    delete m_engine;
}

void TestPictures::addFixtureOfModel(const QString &model)
{
    QVERIFY(writeFile(m_app->fixturesPath() + model + ".xml",
        "<?xml version=\"1.0\"?><Model brand=\"B\" category=\"C\"><Mode name=\"Standard\">"
        "<Channels><Channel name=\"dimmer\" path=\"dimmer/\"/></Channels></Mode></Model>"));
    Fixture fixture;
    fixture.name = model;
    fixture.universe = 1;
    fixture.address = qint16(m_app->fixtures()->fixturesList().size() + 1);
    fixture.mode = m_app->fixtures()->loadFixtureModel(model, "Standard");
    QVERIFY(fixture.mode);
    m_app->fixturesForm()->setCurrentFixture(
        m_app->fixtures()->fixturesList().indexOf(m_app->fixtures()->addFixture(fixture)));
}

void TestPictures::judgement_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<PictureFile::Verdict>("verdict");

    QTest::newRow("compressed SVG unpacking to 1 GiB")
        << "Brightvale Par RGB.svg" << PictureFile::TooLarge;
    QTest::newRow("a small drawing, then a member of 1 GiB of spaces")
        << "two members.svg" << PictureFile::TooLarge;
    QTest::newRow("bytes after the member that are not gzip")
        << "trailing.svgz" << PictureFile::NotAPicture;
    QTest::newRow("a member after which the reader looks no further")
        << "cut.svg" << PictureFile::NotAPicture;
    QTest::newRow("a compressed drawing that starts late")
        << "spaced.svgz" << PictureFile::NotAPicture;
    QTest::newRow("1 GiB plain SVG") << "huge.svg" << PictureFile::TooLarge;
    QTest::newRow("300 MB of text starting with <") << "text.txt" << PictureFile::TooLarge;
    QTest::newRow("300 MB of text named .png") << "plain.png" << PictureFile::NotAPicture;
    QTest::newRow("PNG header claiming 30000 x 30000") << "claims.png" << PictureFile::TooLarge;
    QTest::newRow("SVG naming a local file") << "local.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG naming a FIFO") << "fifo.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG using another file") << "use.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG importing a stylesheet") << "import.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG painting from another file") << "fill.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG with a stylesheet instruction")
        << "xmlstyle.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("SVG with an external entity") << "entity.svg" << PictureFile::NamesOtherFile;
    QTest::newRow("the FIFO itself") << "pipe" << PictureFile::NotAPicture;
    QTest::newRow("good PNG") << "good.png" << PictureFile::Accepted;
    QTest::newRow("good JPEG") << "good.jpg" << PictureFile::Accepted;
    QTest::newRow("good SVG, data URL and #id inside") << "good.svg" << PictureFile::Accepted;
    QTest::newRow("compressed SVG of two members within the bounds")
        << "split.svg" << PictureFile::Accepted;
}

void TestPictures::judgement()
{
    QFETCH(QString, name);
    QFETCH(PictureFile::Verdict, verdict);
    const QString path = chosen(name);

    Cost cost;
    const PictureFile picture = PictureFile::read(path);
    cost.end();
    qInfo().noquote() << name << "judged in" << cost.cpuSeconds() << "s of CPU, peak growth"
                      << cost.growthKiB() << "KiB";
    QCOMPARE(picture.verdict, verdict);
    QCOMPARE(picture.format == PictureFile::None, verdict != PictureFile::Accepted);
    QVERIFY2(cost.excess().isEmpty(), qPrintable(cost.excess()));

    // What a screen asks before drawing: the same verdict, kept.
    QCOMPARE(PictureFile::judge(path), verdict);
    QCOMPARE(PictureFile::drawableUrl(path).isEmpty(), verdict != PictureFile::Accepted);
    if (verdict != PictureFile::Accepted)
        return;
    // A screen's image given the file draws what was judged: the toolkit's
    // own reader of the file makes the same picture.
    const QImage judged = picture.toImage();
    QVERIFY(!judged.isNull());
    QImageReader reader(path);
    const QImage drawn = reader.read();
    QVERIFY2(!drawn.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        judged.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestPictures::throughTheScreens_data()
{
    judgement_data();
    // Its header tells a PNG of 24 x 16 pixels; only reading them finds
    // that they are none.
    QTest::newRow("PNG whose header is whole and body broken")
        << "broken.png" << PictureFile::NotAPicture;
}

void TestPictures::throughTheScreens()
{
    QFETCH(QString, name);
    QFETCH(PictureFile::Verdict, verdict);
    const bool taken = verdict == PictureFile::Accepted;
    const QString url = QUrl::fromLocalFile(chosen(name)).toString(QUrl::FullyEncoded);
    const QString show = m_app->lightShowPath();

    // A show with a model picture, a plan background and a board button
    // with a picture.
    QDir(m_app->fixturesPath()).removeRecursively();
    addFixtureOfModel("Lamp");
    QVERIFY(writeFile(m_app->fixturesPath() + "Lamp.png", encoded("PNG", Qt::gray)));
    QVERIFY(writeFile(show + "2dview_background.png", encoded("PNG", Qt::gray)));
    QVERIFY(writeFile(show + "former.png", encoded("PNG", Qt::gray)));
    BoardsForm *boards = m_app->boardsForm();
    boards->newProject();
    boards->getBoardsProject().pages[0].boards.append(Board());
    boards->addMacroButton(0, 0);
    const QString button = boards->getButtonsList(0, 0).last().toMap().value("id").toString();
    QCOMPARE(boards->setItemImage(button, show + "former.png"), PictureFile::Accepted);
    const QString formerImage
        = boards->getButtonsList(0, 0).last().toMap().value("image").toString();
    const auto state = [&]() {
        return QList<QMap<QString, QByteArray>> {snapshot(show), snapshot(m_app->fixturesPath())};
    };
    const QList<QMap<QString, QByteArray>> before = state();
    QVERIFY(before.last().contains("Lamp.png"));
    QVERIFY(before.first().contains("2dview_background.png"));

    // Each screen answers with the verdict, from which it tells the user.
    Cost cost;
    QCOMPARE(m_app->fixturesForm()->setModelImage(url), verdict);
    QCOMPARE(m_app->twoDViewForm()->setBackgroundImage(url), verdict);
    QCOMPARE(boards->setItemImage(button, url), verdict);
    cost.end();
    qInfo().noquote() << name << "through three screens in" << cost.cpuSeconds()
                      << "s of CPU, peak growth" << cost.growthKiB() << "KiB";
    QVERIFY2(cost.excess().isEmpty(), qPrintable(cost.excess()));

    const QString image = boards->getButtonsList(0, 0).last().toMap().value("image").toString();
    if (!taken) {
        // Nothing changed, byte for byte.
        QCOMPARE(state(), before);
        QCOMPARE(image, formerImage);
        return;
    }
    const QList<QMap<QString, QByteArray>> after = state();
    QVERIFY(after.first() != before.first());
    QVERIFY(after.last() != before.last());
    QCOMPARE(QUrl(image).toLocalFile(), chosen(name));
}

void TestPictures::aWriteThatFailsIsTold_data()
{
    // Where a directory stands in the way of a file that must be written
    // (which holds for any user, root included): the model's JPEG picture,
    // the plan's JPEG background, the model file "Add external" copies, or,
    // through a link into a missing folder, the second of its pictures.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("model's picture") << "model"
                                     << "fixtures/Lamp.jpg";
    QTest::newRow("plan's background") << "plan"
                                       << "2dview_background.jpg";
    QTest::newRow("Add external, the model file") << "external"
                                                  << "fixtures/Wash.xml";
    QTest::newRow("Add external, a picture") << "external"
                                             << "fixtures/Wash.svg";
}

void TestPictures::aWriteThatFailsIsTold()
{
    QFETCH(QString, screen);
    QFETCH(QString, inTheWay);
    const QString show = m_app->lightShowPath();
    QDir(m_app->fixturesPath()).removeRecursively();
    addFixtureOfModel("Lamp");
    QVERIFY(writeFile(m_app->fixturesPath() + "Lamp.png", encoded("PNG", Qt::gray)));
    QFile::remove(show + "2dview_background.jpg");
    QVERIFY(writeFile(show + "2dview_background.png", encoded("PNG", Qt::gray)));
    QTemporaryDir outside;
    const QString folder = outside.path() + "/";
    QVERIFY(writeFile(folder + "Wash.xml",
        "<?xml version=\"1.0\"?><Model brand=\"B\" category=\"C\"><Mode name=\"Standard\">"
        "<Channels><Channel name=\"dimmer\" path=\"dimmer/\"/></Channels></Mode></Model>"));
    QVERIFY(writeFile(folder + "Wash.png", encoded("PNG")));
    QVERIFY(QFile::copy(chosen("good.svg"), folder + "Wash.svg"));
    if (inTheWay.endsWith(".svg"))
        QVERIFY(QFile::link(folder + "missing/Wash.svg", show + inTheWay));
    else
        QVERIFY(QDir().mkpath(show + inTheWay));
    const QList<QMap<QString, QByteArray>> before {snapshot(show), snapshot(m_app->fixturesPath())};

    const QString jpeg = QUrl::fromLocalFile(chosen("good.jpg")).toString();
    PictureFile::Verdict verdict = PictureFile::Accepted;
    if (screen == "model")
        verdict = m_app->fixturesForm()->setModelImage(jpeg);
    else if (screen == "plan")
        verdict = m_app->twoDViewForm()->setBackgroundImage(jpeg);
    else
        verdict = m_app->fixturesForm()->importExternalFixture(
            QUrl::fromLocalFile(folder + "Wash.xml").toString());
    // Told as a picture that could not be stored, with the show as it was.
    QCOMPARE(verdict, PictureFile::NotStored);
    QCOMPARE((QList<QMap<QString, QByteArray>> {snapshot(show), snapshot(m_app->fixturesPath())}),
        before);
    QFile::remove(show + inTheWay);
    QDir(show + inTheWay).removeRecursively();
}

void TestPictures::heldByTheShowDrawnAsMissing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("model");
    QTest::addColumn<PictureFile::Verdict>("verdict");

    QTest::newRow("compressed SVG unpacking to 1 GiB")
        << "Brightvale Par RGB.svg"
        << "Brightvale Par RGB" << PictureFile::TooLarge;
    QTest::newRow("a small drawing, then a member of 1 GiB of spaces")
        << "two members.svg"
        << "Brightvale Twin" << PictureFile::TooLarge;
    QTest::newRow("bytes after the member that are not gzip")
        << "trailing.svgz"
        << "Brightvale Tail" << PictureFile::NotAPicture;
    QTest::newRow("a member after which the reader looks no further")
        << "cut.svg"
        << "Brightvale Cut" << PictureFile::NotAPicture;
    QTest::newRow("PNG whose header is whole and whose body is broken")
        << "broken.png"
        << "Brightvale Broken" << PictureFile::NotAPicture;
}

void TestPictures::heldByTheShowDrawnAsMissing()
{
    QFETCH(QString, name);
    QFETCH(QString, model);
    QFETCH(PictureFile::Verdict, verdict);
    // A show made elsewhere holds the file as a model's picture, as the
    // plan's background and as a board button's picture.
    const QString show = m_app->lightShowPath();
    const QByteArray held = readFile(chosen(name));
    QVERIFY(!held.isEmpty());
    QDir(m_app->fixturesPath()).removeRecursively();
    addFixtureOfModel(model);
    QVERIFY(writeFile(m_app->fixturesPath() + model + ".svg", held));
    QFile::remove(show + "2dview_background.png");
    QVERIFY(writeFile(show + "2dview_background.jpg", held));
    const QString heldPicture = model + ".png";
    QVERIFY(writeFile(show + heldPicture, held));
    BoardsForm *boards = m_app->boardsForm();
    boards->newProject();
    boards->getBoardsProject().pages[0].boards.append(Board());
    boards->addMacroButton(0, 0);
    const QString button = boards->getButtonsList(0, 0).last().toMap().value("id").toString();
    QCOMPARE(boards->setItemImage(button, show + heldPicture), verdict);
    // As the show's boards project names it.
    boards->getBoardsProject().items.value(button)->image = heldPicture;
    QVERIFY(writeFile(show + "good.png", encoded("PNG")));
    boards->addMacroButton(0, 0);
    const QString good = boards->getButtonsList(0, 0).last().toMap().value("id").toString();
    QCOMPARE(boards->setItemImage(good, show + "good.png"), PictureFile::Accepted);
    // Many fixtures of the model.
    for (int i = 0; i < 50; ++i)
        addFixtureOfModel(model);
    const QList<QMap<QString, QByteArray>> before {snapshot(show), snapshot(m_app->fixturesPath())};

    // Drawn as missing: the model's view type, no background, no picture;
    // the many fixtures of the model judge the file once.
    Cost cost;
    int drawn = 0;
    for (const QVariant &entry : m_app->twoDViewForm()->getFixturesList()) {
        if (entry.toMap().value("name").toString() != model)
            continue;
        ++drawn;
        QVERIFY(entry.toMap().value("source").toString().startsWith("qrc:/GFX/ModelsIcons/"));
    }
    QCOMPARE(drawn, 51);
    QVERIFY(m_app->fixturesForm()
                ->getModelData()
                .value("imageSource")
                .toString()
                .startsWith("qrc:/GFX/ModelsIcons/"));
    QCOMPARE(m_app->twoDViewForm()->getBackgroundImage(), QString());
    const QVariantList buttons = boards->getButtonsList(0, 0);
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.first().toMap().value("picture").toString(), QString());
    QVERIFY(!buttons.first().toMap().value("image").toString().isEmpty());
    QCOMPARE(buttons.last().toMap().value("picture").toString(),
        QUrl::fromLocalFile(show + "good.png").toString());
    QCOMPARE(boards->drawablePicture(buttons.first().toMap().value("image").toString()), QString());
    // The picture it has passes again as it is: Ok in its dialog keeps it.
    QCOMPARE(boards->setItemImage(button, buttons.first().toMap().value("image").toString()),
        PictureFile::Accepted);
    cost.end();
    qInfo().noquote() << name << "held by the show, drawn as missing in" << cost.cpuSeconds()
                      << "s of CPU, peak growth" << cost.growthKiB() << "KiB";
    QVERIFY2(cost.excess().isEmpty(), qPrintable(cost.excess()));
    // Drawing changes nothing of the show.
    QCOMPARE((QList<QMap<QString, QByteArray>> {snapshot(show), snapshot(m_app->fixturesPath())}),
        before);
    QFile::remove(show + "2dview_background.jpg");
    QFile::remove(show + heldPicture);
}

void TestPictures::addExternalJudgesThePictures()
{
    const QString show = m_app->lightShowPath();
    QDir(m_app->fixturesPath()).removeRecursively();
    addFixtureOfModel("Lamp");
    const QString model
        = "<?xml version=\"1.0\"?><Model brand=\"B\" category=\"C\"><Mode name=\"Standard\">"
          "<Channels><Channel name=\"dimmer\" path=\"dimmer/\"/></Channels></Mode></Model>";
    QTemporaryDir outside;
    const QString folder = outside.path() + "/";
    const QString url = QUrl::fromLocalFile(folder + "Wash.xml").toString();
    QVERIFY(writeFile(folder + "Wash.xml", model.toUtf8()));
    QVERIFY(writeFile(folder + "Wash.png", encoded("PNG")));
    const QMap<QString, QByteArray> before = snapshot(show);

    // A refused drawing beside the model: nothing is copied, and the
    // verdict tells the screen why.
    const QList<QPair<QString, PictureFile::Verdict>> refused {
        {"Brightvale Par RGB.svg", PictureFile::TooLarge},
        {"two members.svg", PictureFile::TooLarge},
        {"trailing.svgz", PictureFile::NotAPicture},
        {"fifo.svg", PictureFile::NamesOtherFile},
    };
    for (const auto &[name, verdict] : refused) {
        QFile::remove(folder + "Wash.svg");
        QVERIFY(QFile::copy(chosen(name), folder + "Wash.svg"));
        QCOMPARE(m_app->fixturesForm()->importExternalFixture(url), verdict);
        QCOMPARE(snapshot(show), before);
    }

    // Good pictures come with the model, as they were.
    QVERIFY(QFile::remove(folder + "Wash.svg"));
    QVERIFY(QFile::copy(chosen("good.svg"), folder + "Wash.svg"));
    QCOMPARE(m_app->fixturesForm()->importExternalFixture(url), PictureFile::Accepted);
    QCOMPARE(readFile(m_app->fixturesPath() + "Wash.png"), readFile(folder + "Wash.png"));
    QCOMPARE(readFile(m_app->fixturesPath() + "Wash.svg"), readFile(folder + "Wash.svg"));
}

void TestPictures::iconsWithinBounds()
{
    // Icons are decoded from bytes: the same bounds hold.
    QVERIFY(PictureFile::decode(readFile(chosen("Brightvale Par RGB.svg"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("two members.svg"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("trailing.svgz"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("claims.png"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("local.svg"))).isNull());
    QCOMPARE(PictureFile::decode(readFile(chosen("good.png"))).size(), QSize(24, 16));
    QCOMPARE(PictureFile::decode(readFile(chosen("good.svg"))).size(), QSize(16, 16));
    QCOMPARE(PictureFile::decode(readFile(chosen("split.svg"))).size(), QSize(16, 16));
    // A drawing whose own size passes the allocation limit is never drawn.
    QVERIFY(PictureFile::decode(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>")
                .isNull());
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
