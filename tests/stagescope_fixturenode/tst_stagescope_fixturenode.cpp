// The fixture nodes, the stage box and the routing of the scene controller's
// signals to them, in the main window over the set-up the window's markup
// tests share. What the shaders see is read from the effect texture as it
// was last uploaded.

#include "EffectTexture.h"
#include "StagescopeStage.h"

#include "FadersForm.h"

#include <QImage>
#include <QVector4D>

#include <cstring>

namespace {

// A moving head of the tests' own, with every channel the visualiser turns
// into a value of the effect texture. reverse: its dimmer works backward,
// and it mixes cyan and magenta in place of red and cyan (the controller
// groups a model's colour channels by the first one it meets).
QByteArray testHeadModel(bool reverse)
{
    const QByteArray r = reverse ? "TRUE" : "FALSE";
    const QByteArray colour1 = reverse ? "cyan" : "red";
    const QByteArray colour2 = reverse ? "magenta" : "cyan";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Model brand=\"Test\" category=\"Moving heads\"><Mode name=\"14ch\"><View>"
           "<Type>VIEW_TYPE_HEAD</Type><Power>VIEW_POWER_3</Power><AnglePan>540</AnglePan>"
           "<AngleTilt>270</AngleTilt><AngleBeam>10</AngleBeam><AngleBeamZoom>30</AngleBeamZoom>"
           "<ReversePan>FALSE</ReversePan><ReverseTilt>FALSE</ReverseTilt>"
           "<ReverseDimmer>"
        + r
        + "</ReverseDimmer><ReverseIris>FALSE</ReverseIris><Color>#ffffff</Color></View>"
          "<Channels>"
          "<Channel name=\"pan\" path=\"moving/\"/>"
          "<Channel name=\"pan_fine\" path=\"moving/\"/>"
          "<Channel name=\"tilt\" path=\"moving/\"/>"
          "<Channel name=\"tilt_fine\" path=\"moving/\"/>"
          "<Channel name=\"dimmer\" path=\"dimmer/\"/>"
          "<Channel name=\"iris\" path=\"beam/\"/>"
          "<Channel name=\"zoom\" path=\"beam/\"/>"
          "<Channel name=\"frost\" path=\"beam/\"/>"
          "<Channel name=\""
        + colour1
        + "\" path=\"colors/\"/>"
          "<Channel name=\""
        + colour2
        + "\" path=\"colors/\"/>"
          "<Channel name=\"shutter\" path=\"beam/\">"
          "<Level name=\"closed\" start=\"0\" end=\"7\" fixed=\"TRUE\"/>"
          "<Level name=\"open\" start=\"8\" end=\"15\" fixed=\"TRUE\" highlite=\"TRUE\"/>"
          "<Level name=\"strobe\" start=\"16\" end=\"255\"/></Channel>"
          "<Channel name=\"color_wheel\" path=\"color_wheel/\">"
          "<Level name=\"white\" start=\"0\" end=\"9\" fixed=\"TRUE\" highlite=\"TRUE\"/>"
          "<Level name=\"orange\" start=\"10\" end=\"19\" fixed=\"TRUE\"/>"
          "<Level name=\"lavender\" start=\"20\" end=\"29\" fixed=\"TRUE\"/></Channel>"
          "<Channel name=\"gobo_wheel\" path=\"gobo_wheel/\">"
          "<Level name=\"gobo_generic/open\" start=\"0\" end=\"9\" fixed=\"TRUE\" "
          "highlite=\"TRUE\"/>"
          "<Level name=\"gobo_basic/cross\" start=\"10\" end=\"19\" fixed=\"TRUE\"/>"
          "<Level name=\"gobo_basic/ring\" start=\"20\" end=\"29\" fixed=\"TRUE\"/></Channel>"
          "<Channel name=\"gobo_rotate\" path=\"gobo_wheel/\">"
          "<Level name=\"miscellaneous/gobo_rotate_index\" start=\"0\" end=\"255\"/></Channel>"
          "</Channels></Mode></Model>\n";
}

} // namespace

class FixtureSupport : public StageSupport
{
    Q_OBJECT

public:
    // The small show plus a wash head, an LED bar, a plain dimmer par and
    // two heads of the tests' own (the second reversing its dimmer), placed
    // in a row above the stage. Rows: 0 spot, 1 scanner, 2 RGB par, 3 wash,
    // 4 LED bar, 5 dimmer par, 6 test head, 7 reversed test head.
    Q_INVOKABLE bool startWide()
    {
        if (!start(true))
            return false;
        Fixtures *fixtures = m_app->fixtures();
        const QString models = m_app->lightShowPath() + "fixtures/";
        struct Bank
        {
            const char *file;
            const char *model;
            const char *id;
            const char *name;
            int address;
        };
        const Bank bank[] = {
            {"Kestrel Stage/Moving heads/Kestrel Wash 19.xml", "Kestrel Wash 19", "104", "Wash",
                60},
            {"Luminor/LED bars/Luminor Bar 8.xml", "Luminor Bar 8", "105", "Bar", 100},
            {"Brightvale/Dimmers/Brightvale Dim 1.xml", "Brightvale Dim 1", "106", "Dimmer", 150},
        };
        for (const Bank &entry : bank) {
            const QString model = QString::fromUtf8(entry.model);
            const QString copy = models + model + ".xml";
            if (!fixtures->copyXML(fixtures->bankPath() + QString::fromUtf8(entry.file), copy)
                || !addFixture(model, firstMode(copy), entry.id, entry.name, entry.address))
                return false;
        }
        if (!writeFile(models + "Test Head.xml", testHeadModel(false))
            || !writeFile(models + "Test Head Reversed.xml", testHeadModel(true))
            || !addFixture("Test Head", "14ch", "107", "Test", 200)
            || !addFixture("Test Head Reversed", "14ch", "108", "Reversed", 220))
            return false;
        m_app->updateNbUniverses();
        QByteArray placements = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch>";
        const char *ids[] = {"101", "102", "103", "104", "105", "106", "107", "108"};
        for (int i = 0; i < 8; ++i)
            placements += "<Object Id=\"" + QByteArray(ids[i]) + "\" Name=\"F" + ids[i]
                + "\" Position=\"" + QByteArray::number(-3.5 + i) + "|4|0\" Rotation=\"0|0|0\" "
                + "Scale=\"1|1|1\" Color=\"128|128|128\"/>";
        placements += "</Patch>\n";
        return writeFile(m_app->lightShowPath() + "Stagescope/fixtures.xml", placements);
    }

    // A DMX level of the first universe in the controller's output to the
    // visualiser (channel counted from 1).
    Q_INVOKABLE void setLevel(int channel, int value)
    {
        if (m_app->fadersForm()->isPlaying())
            m_app->fadersForm()->stop();
        m_app->lockDmxStream(true);
        m_app->fadersForm()->setChannelValue(0, short(channel - 1), short(value));
        m_app->stream3DFlags()[0] = true;
        m_app->lockDmxStream(false);
        m_app->updateStagescopeOutput();
    }

    // Texel (row, slot) of the effect texture (the markup's Texture object)
    // as last uploaded; NaNs when the texture or the texel is missing.
    Q_INVOKABLE QVector4D uploaded(QObject *texture, int row, int slot) const
    {
        const QVector4D missing(qQNaN(), qQNaN(), qQNaN(), qQNaN());
        const stagescope::EffectTexture *data = effectData(texture);
        if (!data)
            return missing;
        const QByteArray bytes = data->textureData();
        const qsizetype offset = (qsizetype(slot) + qsizetype(row) * data->width())
            * stagescope::EffectTexture::kTexelBytes;
        if (row < 0 || slot < 0 || slot >= data->width()
            || offset + stagescope::EffectTexture::kTexelBytes > bytes.size())
            return missing;
        float values[4];
        std::memcpy(values, bytes.constData() + offset, sizeof values);
        return QVector4D(values[0], values[1], values[2], values[3]);
    }

    // Rows of the effect texture as sized, uploaded or not.
    Q_INVOKABLE int rows(QObject *texture) const
    {
        const stagescope::EffectTexture *data = effectData(texture);
        return data ? data->height() : -1;
    }

    // The gobo atlas the core built, and its size.
    Q_INVOKABLE QSize atlasSize() const { return m_scene->getAllGobos().size(); }

    // A pixel of the window as drawn (3D view included).
    Q_INVOKABLE QColor pixel(QObject *window, int x, int y) const
    {
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        return quickWindow ? quickWindow->grabWindow().pixelColor(x, y) : QColor();
    }

    // A picture file for the stage's textures: a checker of the colour
    // and a darker shade, or the plain colour.
    Q_INVOKABLE bool writePicture(
        const QString &path, const QString &colour, bool checker = false) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(64, 64, QImage::Format_RGB32);
        const QColor light(colour);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixelColor(
                    x, y, checker && ((x / 16 + y / 16) % 2) ? light.darker(170) : light);
        }
        return image.save(path, "PNG");
    }

private:
    static const stagescope::EffectTexture *effectData(QObject *texture)
    {
        return texture ? qobject_cast<stagescope::EffectTexture *>(
                   texture->property("textureData").value<QObject *>())
                       : nullptr;
    }
};

class FixtureSetup : public StageViewSetup
{
    Q_OBJECT

public:
    FixtureSetup()
        : StageViewSetup(new FixtureSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_fixturenode, FixtureSetup)

#include "tst_stagescope_fixturenode.moc"
