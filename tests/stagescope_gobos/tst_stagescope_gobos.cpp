// The gobo registry that the model texts fill and the atlas painted from it,
// checked pixel by pixel. The test runs from a working folder of its own
// whose "../Stagescope/textures/gobos/" holds small pictures it paints.

#include "FileManager.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using stagescope::FileManager;
using stagescope::ProfileList;

namespace {

// Side of each atlas cell in pixels: the atlas is as many cells wide as the widest wheel has
// pictures and one cell high per wheel, so 4 pictures on 2 wheels give 512 × 256.
const int kCell = 128;

// One model with one gobo wheel channel of image levels.
QString goboModel(const QString &name, const QString &channel, const QStringList &levels,
    const QString &channel2 = QString(), const QStringList &levels2 = {})
{
    // Each level takes a range of ten values in order (0-9, 10-19, 20-29 for three names), and its
    // name is escaped so that quotes or ampersands cannot break the attribute.
    auto channelText = [](const QString &channelName, const QStringList &levelNames) {
        QString text = "<Channel name='" + channelName + "'>";
        int start = 0;
        for (const QString &level : levelNames) {
            text += QString("<Level name='%1' start='%2' end='%3'/>")
                        .arg(level.toHtmlEscaped())
                        .arg(start)
                        .arg(start + 9);
            start += 10;
        }
        return text + "</Channel>";
    };
    QString channels = channelText(channel, levels);
    // A second channel is only written when it has a name, which lets one model carry two wheels.
    if (!channel2.isEmpty())
        channels += channelText(channel2, levels2);
    return "<Model name='" + name + "'><View><Type>VIEW_TYPE_HEAD</Type></View><Channels>"
        + channels + "</Channels></Model>";
}

// A head with only a dimmer channel: it names no gobo, yet reading it still adds a wheel, as
// atlasOfTwoModels counts.
QString plainModel(const QString &name)
{
    return "<Model name='" + name
        + "'><View><Type>VIEW_TYPE_HEAD</Type></View>"
          "<Channels><Channel name='dimmer'/></Channels></Model>";
}

// As a QColor, so that QCOMPARE against Qt colours compares colour values; RGB32 pixels read back
// fully opaque.
QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

} // namespace

class TestStagescopeGobos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void atlasOfTwoModels();
    void secondWheelWiderThanFirst();
    void namesWithoutPicture_data();
    void namesWithoutPicture();
    void wheelWithoutImages();
    void resetKeepsTheAtlas();

private:
    void paint(const QString &relative, const QColor &color, int size = kCell);
    // Checks the corners of a cell (row counted from the top).
    void checkCell(const QImage &atlas, int row, int column, const QColor &color);

    // Holds "bin", the working folder, so that "../Stagescope/textures/gobos/" seen from there
    // stays inside this temporary folder.
    QTemporaryDir m_root;
    QString m_previousFolder;
    // Absolute and ending in a slash: paint() appends relative names to it, so it works before and
    // after the working folder changes.
    QString m_gobos;
};

// The folders are made on the way; sizes other than a cell check how a picture larger or smaller
// than its cell is placed.
void TestStagescopeGobos::paint(const QString &relative, const QColor &color, int size)
{
    const QString path = m_gobos + relative;
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, "PNG"));
}

// Only the four corner pixels are read, with row 0 at the top of the image.
void TestStagescopeGobos::checkCell(const QImage &atlas, int row, int column, const QColor &color)
{
    const int x = column * kCell;
    const int y = row * kCell;
    QCOMPARE(pixel(atlas, x, y), color);
    QCOMPARE(pixel(atlas, x + kCell - 1, y), color);
    QCOMPARE(pixel(atlas, x, y + kCell - 1), color);
    QCOMPARE(pixel(atlas, x + kCell - 1, y + kCell - 1), color);
}

void TestStagescopeGobos::initTestCase()
{
    QVERIFY(m_root.isValid());
    const QString bin = m_root.path() + "/bin";
    QVERIFY(QDir().mkpath(bin));
    m_gobos = m_root.path() + "/Stagescope/textures/gobos/";
    paint("gobo_generic/open.png", Qt::white);
    paint("gobo_generic/wash.png", Qt::yellow);
    paint("gobo_t/red.png", Qt::red, 160); // larger than a cell
    paint("gobo_t/green.png", Qt::green, 64); // smaller than a cell
    paint("gobo_t/blue.png", Qt::blue);
    paint("gobo_t/cyan.png", Qt::cyan);
    // Pictures that names from the peer must not reach.
    paint("../x.png", Qt::magenta);
    // Magenta pictures sit where unsafe names would lead, so a cell showing magenta instead of the
    // open picture would reveal such a name being followed.
    paint("x.png", Qt::magenta);
    paint("a\\b.png", Qt::magenta);
    // Kept for cleanupTestCase; the pictures are painted before the move since m_gobos is
    // absolute.
    m_previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(bin));
}

void TestStagescopeGobos::cleanupTestCase()
{
    // Puts back the working folder saved in initTestCase.
    QDir::setCurrent(m_previousFolder);
}

void TestStagescopeGobos::atlasOfTwoModels()
{
    FileManager files;
    // Nothing is painted until buildGoboAtlas runs.
    QVERIFY(!files.goboAtlas());
    ProfileList profiles;
    files.readModel(
        goboModel("A", "gobo_wheel", {"gobo_t/red", "gobo_t/green", "gobo_t/blue", "gobo_t/cyan"}),
        profiles);
    files.readModel(plainModel("B"), profiles);
    // A's gobo wheel plus the default wheel of B, which is why B's profile points at wheel 1.
    QCOMPARE(files.getNbRoue(), 2);
    QCOMPARE(files.getNbGobosMax(), 4);
    QCOMPARE(profiles.at(1)->atlasWheel(), 1);

    files.buildGoboAtlas();
    QVERIFY(files.goboAtlas());
    const QImage atlas = *files.goboAtlas();
    // Four columns of 128 make 512; two wheels of 128 make 256.
    QCOMPARE(atlas.size(), QSize(512, 256));
    QCOMPARE(atlas.format(), QImage::Format_RGB32);

    // Wheel 0 (A) is the bottom row; wheel 1 (B's default) the top one.
    checkCell(atlas, 1, 0, Qt::red);
    checkCell(atlas, 1, 2, Qt::blue);
    checkCell(atlas, 1, 3, Qt::cyan);
    // The smaller picture covers its own size only.
    QCOMPARE(pixel(atlas, 128, 128), QColor(Qt::green));
    // The 64-pixel green picture sits in column 1 of row 1 from pixel 128 to 191 in both
    // directions; pixel 192 and beyond stay black.
    QCOMPARE(pixel(atlas, 128 + 63, 128 + 63), QColor(Qt::green));
    QCOMPARE(pixel(atlas, 128 + 64, 128), QColor(Qt::black));
    QCOMPARE(pixel(atlas, 128, 128 + 64), QColor(Qt::black));
    QCOMPARE(pixel(atlas, 255, 255), QColor(Qt::black));
    // Row 0 is B's default wheel: only its first cell holds the open picture.
    checkCell(atlas, 0, 0, Qt::white);
    checkCell(atlas, 0, 1, Qt::black);
    checkCell(atlas, 0, 2, Qt::black);
    checkCell(atlas, 0, 3, Qt::black);

    // The wheels are consumed; the counts stay with the atlas.
    QCOMPARE(files.getNbRoue(), 2);
    QCOMPARE(files.getNbGobosMax(), 4);
    // Building consumes the names of each wheel, while the wheel and column counts stay.
    QVERIFY(files.goboNames(0).isEmpty());

    // Painted again without new texts: same size, every cell black.
    files.buildGoboAtlas();
    // With counts kept and names gone, a second build paints the same 512 × 256 size, all black.
    QImage black(512, 256, QImage::Format_RGB32);
    black.fill(Qt::black);
    QCOMPARE(*files.goboAtlas(), black);
}

void TestStagescopeGobos::secondWheelWiderThanFirst()
{
    FileManager files;
    ProfileList profiles;
    // Five blues then red: red is the sixth name, at column 5; the second wheel has nine names, so
    // the atlas is nine columns wide.
    QStringList first(5, "gobo_t/blue");
    first << "gobo_t/red";
    QStringList second(8, "gobo_t/blue");
    second << "gobo_t/cyan";
    files.readModel(goboModel("A", "gobo", first, "gobo2", second), profiles);
    QCOMPARE(files.getNbRoue(), 2);
    QCOMPARE(files.getNbGobosMax(), 9);
    // Each wheel counts its columns from 0.
    const auto &channels = profiles.front()->channels();
    QCOMPARE(channels.at(0)->levels().back()->gobo(), 5);
    QCOMPARE(channels.at(1)->levels().back()->gobo(), 8);
    // The level of the second channel lands on wheel 1, its column counted from 0 on that wheel.
    QCOMPARE(channels.at(1)->levels().back()->wheel(), 1);

    files.buildGoboAtlas();
    const QImage atlas = *files.goboAtlas();
    QCOMPARE(atlas.size(), QSize(9 * kCell, 2 * kCell));
    // The second wheel is the top row; the first, shorter wheel leaves columns 6 to 8 of its row
    // black.
    checkCell(atlas, 0, 8, Qt::cyan);
    checkCell(atlas, 0, 7, Qt::blue);
    checkCell(atlas, 1, 5, Qt::red);
    checkCell(atlas, 1, 6, Qt::black);
    checkCell(atlas, 1, 8, Qt::black);
}

// Names that must not lead to a picture, each with the path logged for it: parent folders,
// absolute paths, empty or current parts, backslashes and drive letters.
void TestStagescopeGobos::namesWithoutPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // as logged
    const QString folder = "../Stagescope/textures/gobos/";
    QTest::newRow("missing file") << "gobo_t/missing" << folder + "gobo_t/missing.png";
    QTest::newRow("a folder, no file") << "gobo_t" << folder + "gobo_t.png";
    QTest::newRow("parent folder") << "../x" << folder + "../x.png";
    QTest::newRow("parent inside") << "gobo_t/../../x" << folder + "gobo_t/../../x.png";
    QTest::newRow("absolute") << "/x" << folder + "/x.png";
    QTest::newRow("empty part") << "gobo_t//red" << folder + "gobo_t//red.png";
    QTest::newRow("current folder") << "./x" << folder + "./x.png";
    QTest::newRow("backslash") << "a\\b" << folder + "a\\b.png";
    QTest::newRow("drive") << "c:x" << folder + "c:x.png";
}

void TestStagescopeGobos::namesWithoutPicture()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    FileManager files;
    ProfileList profiles;
    files.readModel(goboModel("A", "gobo", {"gobo_t/blue", name, "gobo_t/cyan"}), profiles);
    QCOMPARE(files.goboNames(0), (QStringList {"gobo_t/blue", name, "gobo_t/cyan"}));
    // The unusable name still keeps its place on the wheel, so the names after it do not shift.
    QCOMPARE(profiles.front()->channels().front()->level(1)->gobo(), 1);

    // QTest fails when an ignored message never comes, so this also proves the name is reported
    // with its path.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("***********Error gobos : " + file));
    files.buildGoboAtlas();
    const QImage atlas = *files.goboAtlas();
    QCOMPARE(atlas.size(), QSize(3 * kCell, kCell));
    // The open picture at the name's own position.
    checkCell(atlas, 0, 0, Qt::blue);
    // The open picture takes the place of the unusable name.
    checkCell(atlas, 0, 1, Qt::white);
    checkCell(atlas, 0, 2, Qt::cyan);
}

void TestStagescopeGobos::wheelWithoutImages()
{
    FileManager files;
    ProfileList profiles;
    // A gobo wheel whose levels name no picture, then a model with a wash
    // default wheel.
    files.readModel(goboModel("A", "gobo", {"miscellaneous/wheel_rotate_stop"}), profiles);
    // Names that are not gobo pictures count no column.
    QCOMPARE(files.getNbGobosMax(), 0);
    files.readModel("<Model name='W'><View><Type>VIEW_TYPE_LEDBAR_PANTILT</Type></View>"
                    "<Channels/></Model>",
        profiles);
    QCOMPARE(files.getNbGobosMax(), 1);

    files.buildGoboAtlas();
    const QImage atlas = *files.goboAtlas();
    // One column for the wash wheel: A's wheel row still gets the open picture in its single cell,
    // and W's row shows the wash picture.
    QCOMPARE(atlas.size(), QSize(kCell, 2 * kCell));
    checkCell(atlas, 1, 0, Qt::white);
    checkCell(atlas, 0, 0, Qt::yellow);

    // Without the open picture such a cell stays black.
    QVERIFY(QFile::rename(m_gobos + "gobo_generic/open.png", m_gobos + "open.moved"));
    // Drops the wheels read so far, so the atlas holds only the wheel read next.
    files.resetGobos();
    files.readModel(goboModel("A", "gobo", {"gobo_t/none"}), profiles);
    QTest::ignoreMessage(
        QtDebugMsg, "***********Error gobos : ../Stagescope/textures/gobos/gobo_t/none.png");
    files.buildGoboAtlas();
    const QImage dark = *files.goboAtlas();
    // Put back before any comparison, since a failing QCOMPARE returns at once and would leave
    // later tests without the open picture.
    QVERIFY(QFile::rename(m_gobos + "open.moved", m_gobos + "gobo_generic/open.png"));
    QCOMPARE(dark.size(), QSize(kCell, kCell));
    checkCell(dark, 0, 0, Qt::black);
}

void TestStagescopeGobos::resetKeepsTheAtlas()
{
    FileManager files;
    ProfileList profiles;
    files.readModel(goboModel("A", "gobo", {"gobo_t/red", "gobo_t/blue"}), profiles);
    files.buildGoboAtlas();
    const QImage painted = *files.goboAtlas();

    files.readModel(plainModel("B"), profiles);
    // Counts and names go back to nothing, but the atlas painted last is kept as it was.
    files.resetGobos();
    QCOMPARE(files.getNbRoue(), 0);
    QCOMPARE(files.getNbGobosMax(), 0);
    QVERIFY(files.goboNames(0).isEmpty());
    QCOMPARE(*files.goboAtlas(), painted);

    // A text without a model opens no wheel; with no wheel the atlas is empty.
    files.readModel("<Fixture/>", profiles);
    // A text with no Model element opens no wheel.
    QCOMPARE(files.getNbRoue(), 0);
    files.buildGoboAtlas();
    QVERIFY(files.goboAtlas());
    // The atlas pointer is still there, holding a null image.
    QVERIFY(files.goboAtlas()->isNull());
}

QTEST_MAIN(TestStagescopeGobos)
#include "tst_stagescope_gobos.moc"
