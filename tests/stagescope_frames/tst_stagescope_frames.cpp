// The stage of the frame benchmark (50 heads with gobos, colour wheels
// split between two colours, frost, wide zooms, an LED bar, the floor and
// three walls) drawn twice in each quality: once with the reference
// shaders, copies of the shaders as they were before the frame was made
// cheaper, and once with the shaders of the build. The two pictures may
// differ by one level at most in any pixel, outside the frame counter's
// text.

#include "HeadsStage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QQmlContext>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVector4D>

#include <memory>

namespace {

// Every material of the window that draws with a program of ours, with
// the program's files as the build has them.
struct Program
{
    QObject *material = nullptr;
    QUrl vertex;
    QUrl fragment;
};

// The reference copy of a program file of ours, or the file itself when
// there is none.
QUrl reference(const QUrl &url)
{
    const QString prefix = QStringLiteral("qrc:/shaders/GLSL/");
    const QString text = url.toString();
    if (!text.startsWith(prefix))
        return url;
    const QString copy = QStringLiteral(":/reference/") + text.mid(prefix.size());
    return QFile::exists(copy) ? QUrl(QStringLiteral("qrc") + copy) : url;
}

} // namespace

class TestStagescopeFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsTheReference_data();
    void sameAsTheReference();
    void sameWithANewRenderer();
    void sameAfterPatchEdits();

private:
    QList<Program> programs() const;
    void usePrograms(bool referenceOnes);
    QImage settledPicture();
    QRect counterText() const;
    void keep(const QImage &image, const QString &name) const;
    void compareWithin(const QImage &before, const QImage &after, const QString &name) const;

    std::unique_ptr<HeadsStage> m_stage;
};

void TestStagescopeFrames::initTestCase()
{
    m_stage = std::make_unique<HeadsStage>(50, false);
    QVERIFY2(m_stage->build(), qPrintable(m_stage->error()));
    // The heads turned away from their rest, where the beams miss the
    // floor, so that pools fall on the floor and the walls.
    for (int i = 0; i < 20; ++i)
        m_stage->moveHeads();
    // The surfaces draw from their light lists, not by looping over every
    // light.
    QObject *effects = m_stage->sceneRoot()->property("allEffects").value<QObject *>();
    QVERIFY(effects);
    QCOMPARE(effects->property("tileOrigin").value<QVector4D>().w(), 1.0f);
}

void TestStagescopeFrames::cleanupTestCase()
{
    m_stage.reset();
}

QList<Program> TestStagescopeFrames::programs() const
{
    QList<Program> found;
    const QList<QObject *> objects = m_stage->window()->findChildren<QObject *>();
    for (QObject *object : objects) {
        if (!object->inherits("QQuick3DCustomMaterial"))
            continue;
        found.append({object, object->property("vertexShader").toUrl(),
            object->property("fragmentShader").toUrl()});
    }
    return found;
}

// The reference programs in every material that has them, or the build's
// own (as the markup's bindings chose them) back in place.
void TestStagescopeFrames::usePrograms(bool referenceOnes)
{
    static QHash<QObject *, Program> own;
    if (referenceOnes) {
        own.clear();
        int swapped = 0;
        for (const Program &program : programs()) {
            own.insert(program.material, program);
            const QUrl vertex = reference(program.vertex);
            const QUrl fragment = reference(program.fragment);
            swapped += vertex != program.vertex || fragment != program.fragment;
            program.material->setProperty("vertexShader", vertex);
            program.material->setProperty("fragmentShader", fragment);
        }
        // The beams of 50 heads and the bar, the floor and walls.
        QVERIFY2(swapped > 50, qPrintable(QString::number(swapped)));
    } else {
        for (const Program &program : std::as_const(own)) {
            program.material->setProperty("vertexShader", program.vertex);
            program.material->setProperty("fragmentShader", program.fragment);
        }
    }
}

// The window once the programs are built and the picture no longer
// changes from one frame to the next (outside the frame counter).
QImage TestStagescopeFrames::settledPicture()
{
    QImage last;
    for (int i = 0; i < 8; ++i) {
        HeadsStage::nextFrame(m_stage->window());
        QImage now = m_stage->window()->grabWindow();
        {
            QPainter painter(&now);
            painter.fillRect(counterText(), Qt::black);
        }
        if (!last.isNull() && now == last)
            return now;
        last = now;
    }
    return last;
}

// The rows of the frame counter's text, with a margin, across the whole
// window: the area blanked stays the same when the count gains or loses
// digits.
QRect TestStagescopeFrames::counterText() const
{
    QList<QQuickItem *> items {m_stage->window()->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (item->inherits("QQuickText")
            && item->property("text").toString().startsWith(QLatin1String("FPS"))) {
            const QRectF area = item->mapRectToScene(item->boundingRect());
            const QRect rows = area.toAlignedRect().adjusted(0, -4, 0, 4);
            return QRect(0, rows.top(), m_stage->window()->width(), rows.height());
        }
        items += item->childItems();
    }
    return {};
}

void TestStagescopeFrames::keep(const QImage &image, const QString &name) const
{
    const QString folder = qEnvironmentVariable("STAGESCOPE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.save(folder + "/stagescope-frames-" + name + ".png");
}

void TestStagescopeFrames::sameAsTheReference_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full quality") << true;
    QTest::newRow("simple quality") << false;
}

void TestStagescopeFrames::sameAsTheReference()
{
    QFETCH(bool, full);
    m_stage->setQuality(full);
    settledPicture();
    QVERIFY(!counterText().isEmpty());

    usePrograms(true);
    if (QTest::currentTestFailed())
        return;
    const QImage before = settledPicture().convertToFormat(QImage::Format_RGB32);
    usePrograms(false);
    const QImage after = settledPicture().convertToFormat(QImage::Format_RGB32);

    const QString quality = full ? "full" : "simple";
    keep(before, quality + "-reference");
    keep(after, quality + "-now");
    compareWithin(before, after, quality);
}

// A show load ends with a new renderer for the view, so that what the one
// before kept for the fixtures and textures of the scenes before goes with
// it: the new renderer draws the same picture.
void TestStagescopeFrames::sameWithANewRenderer()
{
    m_stage->setQuality(true);
    QObject *view = qmlContext(m_stage->window())->objectForName("view");
    QVERIFY(view);
    const QImage before = settledPicture().convertToFormat(QImage::Format_RGB32);
    QVERIFY(QMetaObject::invokeMethod(view, "renewRenderer"));
    const QImage after = settledPicture().convertToFormat(QImage::Format_RGB32);
    keep(before, "renderer-before");
    keep(after, "renderer-after");
    compareWithin(before, after, "renderer");
}

// Patch edits load the same show again: their new fixtures make their
// materials anew, as those of a show change do, and the stage looks the same
// after each edit, the removed fixtures gone. Last: the loads drop what the
// stage set directly in the effect texture (frost, colours between two
// slots).
void TestStagescopeFrames::sameAfterPatchEdits()
{
    m_stage->setQuality(true);
    QVERIFY2(m_stage->reloadShow(true), qPrintable(m_stage->error()));
    const QImage afterShowChange = settledPicture().convertToFormat(QImage::Format_RGB32);
    keep(afterShowChange, "show-change");
    for (int edit = 1; edit <= 2; ++edit) {
        QVERIFY2(m_stage->reloadShow(false), qPrintable(m_stage->error()));
        const QImage afterEdit = settledPicture().convertToFormat(QImage::Format_RGB32);
        const QString name = QStringLiteral("patch-edit-%1").arg(edit);
        keep(afterEdit, name);
        compareWithin(afterShowChange, afterEdit, name);
        if (QTest::currentTestFailed())
            return;
    }
}

// Fails when a pixel of after is more than one level away from before, or
// before is black where the stage is lit (a black picture would compare
// equal to anything). A picture of the differences is kept: black where
// none, red where more than one level.
void TestStagescopeFrames::compareWithin(
    const QImage &before, const QImage &after, const QString &name) const
{
    QCOMPARE(after.size(), before.size());
    QImage differences(before.size(), QImage::Format_RGB32);
    differences.fill(Qt::black);
    int over = 0;
    int largest = 0;
    QPoint first;
    for (int y = 0; y < before.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            const int difference = qMax(qAbs(qRed(a[x]) - qRed(b[x])),
                qMax(qAbs(qGreen(a[x]) - qGreen(b[x])), qAbs(qBlue(a[x]) - qBlue(b[x]))));
            if (difference > largest)
                largest = difference;
            if (difference > 1) {
                if (over == 0)
                    first = QPoint(x, y);
                if (over < 8)
                    qInfo("%d, %d: %08x -> %08x", x, y, a[x], b[x]);
                ++over;
                differences.setPixel(x, y, qRgb(255, 0, 0));
            } else if (difference == 1) {
                differences.setPixel(x, y, qRgb(0, 96, 0));
            }
        }
    }
    keep(differences, name + "-differences");
    // The stage is lit: a black picture would compare equal to anything.
    QVERIFY(before.pixel(640, 600) != qRgb(0, 0, 0));
    QVERIFY2(over == 0,
        qPrintable(QStringLiteral("%1 pixels differ by more than one level, up to %2; the first "
                                  "at %3, %4")
                       .arg(over)
                       .arg(largest)
                       .arg(first.x())
                       .arg(first.y())));
}

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!prepareHeadsStageProcess(home))
        return 1;
    QApplication application(argc, argv);
    setUpHeadsStageApplication();
    TestStagescopeFrames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_stagescope_frames.moc"
