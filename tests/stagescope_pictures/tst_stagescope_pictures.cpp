// Pictures of the main window over the controller's core: the fixtures'
// beams and pools as DMX levels set on the controller's faders light them,
// and the run script's default show. What a picture must show is checked
// on the window as drawn, loosely: lit or dark, which colour where.

#include "StagescopeStage.h"

#include "FadersForm.h"

#include <QImage>
#include <QRectF>
#include <QVariantMap>

namespace {

// A moving head whose colour wheel can turn on and on: while it turns, the
// beam and its pool show two colours of the wheel side by side.
const char *const kWheelHeadModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<Model brand="Test" category="Moving heads"><Mode name="6ch"><View>
<Type>VIEW_TYPE_HEAD</Type><Power>VIEW_POWER_3</Power><AnglePan>540</AnglePan>
<AngleTilt>270</AngleTilt><AngleBeam>16</AngleBeam><AngleBeamZoom>16</AngleBeamZoom>
<ReversePan>FALSE</ReversePan><ReverseTilt>FALSE</ReverseTilt><ReverseDimmer>FALSE</ReverseDimmer>
<ReverseIris>FALSE</ReverseIris><Color>#ffffff</Color></View><Channels>
<Channel name="pan" path="moving/"/>
<Channel name="tilt" path="moving/"/>
<Channel name="dimmer" path="dimmer/"/>
<Channel name="shutter" path="beam/">
<Level name="closed" start="0" end="7" fixed="TRUE"/>
<Level name="open" start="8" end="15" fixed="TRUE" highlite="TRUE"/></Channel>
<Channel name="color_wheel" path="color_wheel/">
<Level name="red" start="0" end="9" fixed="TRUE" highlite="TRUE"/>
<Level name="blue" start="10" end="19" fixed="TRUE"/>
<Level name="wheel_rotate_stop" start="20" end="29" fixed="TRUE"/>
<Level name="wheel_rotate_clockwise" start="128" end="255"/></Channel>
</Channels></Mode></Model>
)";

} // namespace

class PictureSupport : public StageSupport
{
    Q_OBJECT

public:
    // The small show plus an LED bar 104 and a head 105 whose colour wheel
    // turns, placed apart above the stage: the spot 101 left, the wheel
    // head 105 in the middle, the bar right, the scanner 102 and the RGB
    // par 103 at the back corners.
    Q_INVOKABLE bool startPictures()
    {
        m_defaultShow = false;
        if (!start(true))
            return false;
        Fixtures *fixtures = m_app->fixtures();
        const QString models = m_app->lightShowPath() + "fixtures/";
        const QString bar = models + "Luminor Bar 8.xml";
        if (!fixtures->copyXML(fixtures->bankPath() + "Luminor/LED bars/Luminor Bar 8.xml", bar)
            || !addFixture("Luminor Bar 8", firstMode(bar), "104", "Bar", 100)
            || !writeFile(models + "Wheel Head.xml", kWheelHeadModel)
            || !addFixture("Wheel Head", "6ch", "105", "Wheel", 130))
            return false;
        m_app->updateNbUniverses();
        const struct
        {
            const char *id;
            const char *position;
        } placements[] = {{"101", "-3|4|0"}, {"102", "-4.5|4|2.5"}, {"103", "4.5|4|2.5"},
            {"104", "3|4|1.5"}, {"105", "0|4|1"}};
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Patch>";
        for (const auto &placement : placements)
            xml += "<Object Id=\"" + QByteArray(placement.id) + "\" Name=\"F"
                + QByteArray(placement.id) + "\" Position=\"" + placement.position
                + "\" Rotation=\"0|0|0\" Scale=\"1|1|1\" Color=\"128|128|128\"/>";
        xml += "</Patch>\n";
        return writeFile(m_app->lightShowPath() + "Stagescope/fixtures.xml", xml);
    }

    // The show the run script makes at a first start: its patch and the
    // three model files it copies from the bank, nothing of the visualiser's.
    Q_INVOKABLE bool startDefaultShow()
    {
        m_defaultShow = true;
        return start(true);
    }

    // The DMX address (from 1) of a channel of a patched fixture, by the
    // channel's name in its model; -1 when there is none.
    Q_INVOKABLE int channelOf(const QString &id, const QString &channel) const
    {
        const Fixture *fixture = m_app ? m_app->fixtures()->fixtureById(id) : nullptr;
        const FixtureChannel *found
            = fixture && fixture->mode ? fixture->mode->channelIndex.value(channel) : nullptr;
        return found ? fixture->address + found->offset : -1;
    }

    // The channel names of a patched fixture's mode, in DMX order.
    Q_INVOKABLE QStringList channels(const QString &id) const
    {
        QStringList names;
        const Fixture *fixture = m_app ? m_app->fixtures()->fixtureById(id) : nullptr;
        if (fixture && fixture->mode) {
            for (const FixtureChannel &channel : fixture->mode->channels)
                names << channel.uniqueName;
        }
        return names;
    }

    // The DMX value (the start of its range) of a level of a patched
    // fixture's channel, by the level's name in the model; -1 when there is
    // none.
    Q_INVOKABLE int levelOf(const QString &id, const QString &channel, const QString &level) const
    {
        const Fixture *fixture = m_app ? m_app->fixtures()->fixtureById(id) : nullptr;
        const FixtureChannel *found
            = fixture && fixture->mode ? fixture->mode->channelIndex.value(channel) : nullptr;
        if (found) {
            for (const FixtureLevel &candidate : found->levels) {
                if (candidate.name == level)
                    return candidate.start;
            }
        }
        return -1;
    }

    // A level on the controller's faders, which stream to the visualiser
    // (the faders screen's visualiser switch on); channel counted from 1.
    Q_INVOKABLE void setFader(int channel, int value)
    {
        AppForm *form = m_app->appForm();
        if (!form->stream3D("Faders"))
            form->setStream3D("Faders", true);
        m_app->fadersForm()->setChannelValue(0, short(channel - 1), short(value));
    }

    // What a part of the window shows as drawn: its mean colour (red,
    // green, blue from 0 to 1) and the share of its pixels whose brightest
    // component passes the threshold (lit).
    Q_INVOKABLE QVariantMap region(QObject *window, const QRectF &area, qreal threshold) const
    {
        QVariantMap result;
        auto *quickWindow = qobject_cast<QQuickWindow *>(window);
        if (!quickWindow)
            return result;
        const QImage image = quickWindow->grabWindow();
        const QRect rect = area.toAlignedRect().intersected(image.rect());
        if (rect.isEmpty())
            return result;
        double red = 0, green = 0, blue = 0;
        int lit = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                red += colour.redF();
                green += colour.greenF();
                blue += colour.blueF();
                const qreal top = qMax(colour.redF(), qMax(colour.greenF(), colour.blueF()));
                lit += top > threshold;
            }
        }
        const double count = double(rect.width()) * rect.height();
        result["red"] = red / count;
        result["green"] = green / count;
        result["blue"] = blue / count;
        result["lit"] = lit / count;
        return result;
    }

protected:
    bool buildShow() override
    {
        if (!m_defaultShow)
            return StageSupport::buildShow();
        // As the run script does: the patch file and the models, then the
        // controller reads its show again.
        const QString show = m_app->lightShowPath();
        QDir().mkpath(show + "fixtures");
        QFile::remove(show + "fixtures.xml");
        if (!QFile::copy(DEFAULT_SHOW_FOLDER "fixtures.xml", show + "fixtures.xml"))
            return false;
        for (const char *model : {"Brightvale/Pars/Brightvale Par RGB",
                 "Brightvale/Pars/Brightvale Par 7", "Luminor/Scanners/Luminor Scan 250"}) {
            const QString file = QString::fromUtf8(model) + ".xml";
            if (!QFile::copy(
                    MODEL_BANK_FOLDER + file, show + "fixtures/" + QFileInfo(file).fileName()))
                return false;
        }
        m_app->fixtures()->reload();
        m_app->updateNbUniverses();
        return m_app->fixtures()->fixturesList().size() == 8;
    }

private:
    bool m_defaultShow = false;
};

class PictureSetup : public StageViewSetup
{
    Q_OBJECT

public:
    PictureSetup()
        : StageViewSetup(new PictureSupport)
    {
    }
};

QUICK_TEST_MAIN_WITH_SETUP(stagescope_pictures, PictureSetup)

#include "tst_stagescope_pictures.moc"
