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
#include <QMap>
#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include "SvgBomb.h"
#include "TestConfig.h"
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

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray svg(const QByteArray &body)
{
    return kSvgStart + body + "</svg>";
}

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

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The peak resident size starts afresh from the present one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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
    void throughTheScreens_data() { judgement_data(); }
    void throughTheScreens();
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
    QTest::addColumn<int>("verdict");

    QTest::newRow("compressed SVG unpacking to 1 GiB")
        << "Brightvale Par RGB.svg" << int(PictureFile::TooLarge);
    QTest::newRow("1 GiB plain SVG") << "huge.svg" << int(PictureFile::TooLarge);
    QTest::newRow("300 MB of text starting with <") << "text.txt" << int(PictureFile::TooLarge);
    QTest::newRow("300 MB of text named .png") << "plain.png" << int(PictureFile::NotAPicture);
    QTest::newRow("PNG header claiming 30000 x 30000")
        << "claims.png" << int(PictureFile::TooLarge);
    QTest::newRow("SVG naming a local file") << "local.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG naming a FIFO") << "fifo.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG using another file") << "use.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG importing a stylesheet") << "import.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG painting from another file")
        << "fill.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG with a stylesheet instruction")
        << "xmlstyle.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("SVG with an external entity")
        << "entity.svg" << int(PictureFile::NamesOtherFile);
    QTest::newRow("the FIFO itself") << "pipe" << int(PictureFile::NotAPicture);
    QTest::newRow("good PNG") << "good.png" << int(PictureFile::Accepted);
    QTest::newRow("good JPEG") << "good.jpg" << int(PictureFile::Accepted);
    QTest::newRow("good SVG, data URL and #id inside") << "good.svg" << int(PictureFile::Accepted);
}

void TestPictures::judgement()
{
    QFETCH(QString, name);
    QFETCH(int, verdict);
    const QString path = chosen(name);

    resetPeak();
    const qint64 before = statusKiB("VmRSS:");
    const std::clock_t start = std::clock();
    const PictureFile picture = PictureFile::read(path);
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    const qint64 growth = statusKiB("VmHWM:") - before;
    qInfo().noquote() << name << "judged in" << cpu << "s of CPU, peak growth" << growth << "KiB";
    QCOMPARE(int(picture.verdict), verdict);
    QCOMPARE(picture.format == PictureFile::None, verdict != PictureFile::Accepted);
    QVERIFY2(cpu < kMaxCpuSeconds, qPrintable(QString::number(cpu)));
    QVERIFY2(growth < kMaxGrowthKiB, qPrintable(QString::number(growth)));
    if (verdict == PictureFile::Accepted)
        QVERIFY(!picture.toImage().isNull());

    // What a screen asks before drawing: the same verdict, kept.
    QCOMPARE(int(PictureFile::judge(path)), verdict);
    QCOMPARE(PictureFile::drawableUrl(path).isEmpty(), verdict != PictureFile::Accepted);
}

void TestPictures::throughTheScreens()
{
    QFETCH(QString, name);
    QFETCH(int, verdict);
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
    QVERIFY(boards->setItemImage(button, show + "former.png"));
    const QString formerImage
        = boards->getButtonsList(0, 0).last().toMap().value("image").toString();
    const auto state = [&]() {
        return QList<QMap<QString, QByteArray>> {snapshot(show), snapshot(m_app->fixturesPath())};
    };
    const QList<QMap<QString, QByteArray>> before = state();
    QVERIFY(before.last().contains("Lamp.png"));
    QVERIFY(before.first().contains("2dview_background.png"));

    resetPeak();
    const qint64 rss = statusKiB("VmRSS:");
    const std::clock_t start = std::clock();
    QCOMPARE(m_app->fixturesForm()->setModelImage(url), taken);
    QCOMPARE(m_app->fixturesForm()->lastPictureTooLarge(), verdict == PictureFile::TooLarge);
    QCOMPARE(m_app->twoDViewForm()->setBackgroundImage(url), taken);
    QCOMPARE(m_app->twoDViewForm()->lastPictureTooLarge(), verdict == PictureFile::TooLarge);
    QCOMPARE(boards->setItemImage(button, url), taken);
    QCOMPARE(boards->lastPictureTooLarge(), verdict == PictureFile::TooLarge);
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    const qint64 growth = statusKiB("VmHWM:") - rss;
    qInfo().noquote() << name << "through three screens in" << cpu << "s of CPU, peak growth"
                      << growth << "KiB";
    QVERIFY2(cpu < kMaxCpuSeconds, qPrintable(QString::number(cpu)));
    QVERIFY2(growth < kMaxGrowthKiB, qPrintable(QString::number(growth)));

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

void TestPictures::heldByTheShowDrawnAsMissing()
{
    // A show made elsewhere holds the compressed SVG as a model's picture,
    // as the plan's background and as a board button's picture.
    const QString show = m_app->lightShowPath();
    const QByteArray bomb = readFile(chosen("Brightvale Par RGB.svg"));
    QDir(m_app->fixturesPath()).removeRecursively();
    addFixtureOfModel("Brightvale Par RGB");
    QVERIFY(writeFile(m_app->fixturesPath() + "Brightvale Par RGB.svg", bomb));
    QFile::remove(show + "2dview_background.png");
    QVERIFY(writeFile(show + "2dview_background.jpg", bomb));
    QVERIFY(writeFile(show + "bomb.png", bomb));
    BoardsForm *boards = m_app->boardsForm();
    boards->newProject();
    boards->getBoardsProject().pages[0].boards.append(Board());
    boards->addMacroButton(0, 0);
    const QString button = boards->getButtonsList(0, 0).last().toMap().value("id").toString();
    QVERIFY(!boards->setItemImage(button, show + "bomb.png"));
    // As the show's boards project names it.
    boards->getBoardsProject().items.value(button)->image = "bomb.png";
    QVERIFY(writeFile(show + "good.png", encoded("PNG")));
    boards->addMacroButton(0, 0);
    const QString good = boards->getButtonsList(0, 0).last().toMap().value("id").toString();
    QVERIFY(boards->setItemImage(good, show + "good.png"));

    resetPeak();
    const qint64 rss = statusKiB("VmRSS:");
    const std::clock_t start = std::clock();
    // Drawn as missing: the model's view type, no background, no picture;
    // many fixtures of the model judge the file once.
    for (int i = 0; i < 50; ++i)
        addFixtureOfModel("Brightvale Par RGB");
    int drawn = 0;
    for (const QVariant &entry : m_app->twoDViewForm()->getFixturesList()) {
        if (entry.toMap().value("name").toString() != "Brightvale Par RGB")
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
    QVERIFY(boards->setItemImage(button, buttons.first().toMap().value("image").toString()));
    const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
    const qint64 growth = statusKiB("VmHWM:") - rss;
    QVERIFY2(cpu < kMaxCpuSeconds, qPrintable(QString::number(cpu)));
    QVERIFY2(growth < kMaxGrowthKiB, qPrintable(QString::number(growth)));
    QFile::remove(show + "2dview_background.jpg");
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
    QVERIFY(writeFile(folder + "Wash.xml", model.toUtf8()));
    QVERIFY(writeFile(folder + "Wash.png", encoded("PNG")));
    QVERIFY(QFile::copy(chosen("Brightvale Par RGB.svg"), folder + "Wash.svg"));
    const QMap<QString, QByteArray> before = snapshot(show);

    // A bomb beside the model: nothing is copied, and the screen says why.
    QVERIFY(!m_app->fixturesForm()->importExternalFixture(
        QUrl::fromLocalFile(folder + "Wash.xml").toString()));
    QVERIFY(m_app->fixturesForm()->lastPictureTooLarge());
    QCOMPARE(snapshot(show), before);

    // An SVG naming a file: refused, not as too large.
    QVERIFY(QFile::remove(folder + "Wash.svg"));
    QVERIFY(QFile::copy(chosen("fifo.svg"), folder + "Wash.svg"));
    QVERIFY(!m_app->fixturesForm()->importExternalFixture(
        QUrl::fromLocalFile(folder + "Wash.xml").toString()));
    QVERIFY(!m_app->fixturesForm()->lastPictureTooLarge());
    QCOMPARE(snapshot(show), before);

    // Good pictures come with the model, as they were.
    QVERIFY(QFile::remove(folder + "Wash.svg"));
    QVERIFY(QFile::copy(chosen("good.svg"), folder + "Wash.svg"));
    QVERIFY(m_app->fixturesForm()->importExternalFixture(
        QUrl::fromLocalFile(folder + "Wash.xml").toString()));
    QCOMPARE(readFile(m_app->fixturesPath() + "Wash.png"), readFile(folder + "Wash.png"));
    QCOMPARE(readFile(m_app->fixturesPath() + "Wash.svg"), readFile(folder + "Wash.svg"));
}

void TestPictures::iconsWithinBounds()
{
    // Icons are decoded from bytes: the same bounds hold.
    QVERIFY(PictureFile::decode(readFile(chosen("Brightvale Par RGB.svg"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("claims.png"))).isNull());
    QVERIFY(PictureFile::decode(readFile(chosen("local.svg"))).isNull());
    QCOMPARE(PictureFile::decode(readFile(chosen("good.png"))).size(), QSize(24, 16));
    QCOMPARE(PictureFile::decode(readFile(chosen("good.svg"))).size(), QSize(16, 16));
    // A drawing whose own size passes the allocation limit is never drawn.
    QVERIFY(PictureFile::decode(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100000\" height=\"100000\"/>")
                .isNull());
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
