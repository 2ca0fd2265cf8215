/*
 * Keeps the stand-alone settings of the interfaces: button names, zones, auto-start flags and
 * scenes, and the channels picked for each function. All of them live in standalone.ini under the
 * light show's standalone folder, in groups named from 1-based interface and button or function
 * numbers. What an interface offers comes from kModels, picked by the model index of its name in
 * the context's "|"-separated name list. Assigning a scene renders a Generator project into a
 * binary .sce file in the scenes folder, and convertButtonsScenes re-renders each zoned button's
 * scene. Erasing runs through the context and reports back through eraseFinished.
 */
#include "StandAloneForm.h"

#include "FixtureTypes.h"
#include "Fixtures.h"
#include "Generator.h"
#include "HardwareContext.h"
#include "SafeFile.h"
#include "StandAloneLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QSettings>

Q_LOGGING_CATEGORY(lcStandAlone, "corvalux.standalone")
Q_LOGGING_CATEGORY(lcStandAloneFrames, "corvalux.standalone.frames")

namespace {
// Everything model-specific, by model index (App::interfaceModelIndex).
const StandAloneForm::Model kModels[StandAloneForm::kModelCount] = {
    {"", 0, false, 0, "icon_no_interface", false},
    {"Cable", 0, false, 0, "icon_cable", false},
    {"Box", 1, false, 0, "icon_box", false},
    {"Pimlo", 16, false, 4, "icon_pimlo", false},
    {"Solvan", 1, true, 1, "icon_solvan", true},
    {"Remote", 18, false, 4, "icon_remote", true},
    {"Rack", 17, false, 4, "icon_rack", true},
    {"Lirrow", 0, false, 0, "icon_lirrow", false},
    {"Bramel", 1, true, 1, "icon_bramel", true},
    {"SolvanS", 1, true, 1, "icon_solvans", true},
    {"Rack1024", 17, false, 4, "icon_rack1024", true},
    {"BramelW WIFI", 16, false, 8, "icon_bramelw", true},
};

// The entries of a stored channel list: each name is followed by "|"; the
// text after the last "|" is not an entry.
QStringList listEntries(const QString &text)
{
    QStringList entries = text.split(QLatin1Char('|'));
    // Dropping the last piece drops the text after the final "|": "a|b|" splits into "a", "b" and
    // "", which gives a and b, and a stored text without any "|" gives no entries.
    entries.removeLast();
    return entries;
}

QString joinEntries(const QStringList &entries)
{
    QString text;
    // Every entry gets its own trailing "|", so {"a", "b"} becomes "a|b|" and listEntries reads it
    // back unchanged.
    for (const QString &entry : entries)
        text += entry + QLatin1Char('|');
    return text;
}

QImage iconImage(const QImage *icon)
{
    // A channel without an icon yields a null QImage, so each channel map still holds an icon
    // value.
    return icon ? *icon : QImage();
}

bool keepChannel(const QString &function, const FixtureChannel &channel)
{
    // Plain text searches, as the screens have always offered them.
    if (function == QLatin1String("dimmer"))
        return channel.intensity;
    if (function == QLatin1String("color"))
        return QStringLiteral("red;green;blue").contains(channel.name);
    if (function == QLatin1String("spot"))
        return QStringLiteral("pan;pan_fine;tilt;tilt_fine").contains(channel.name);
    // Any other function keeps every channel; the colour and spot tests are substring tests on the
    // list text, so "pan" and "tilt_fine" both pass.
    return true;
}
} // namespace

StandAloneForm::StandAloneForm(HardwareContext *app, QObject *parent)
    : QObject(parent)
    , m_context(app)
{
    // Paths are set and folders made at construction; with no context the paths stay empty.
    init();
}

const StandAloneForm::Model &StandAloneForm::model(int index)
{
    // An index outside the table falls back to row 0, the entry with no interface, so callers get
    // a Model reference for any index.
    return kModels[index >= 0 && index < kModelCount ? index : 0];
}

void StandAloneForm::init()
{
    if (!m_context)
        return;
    m_standAlonePath = m_context->lightShowPath() + QLatin1String("standalone/");
    m_iniPath = m_standAlonePath + QLatin1String("standalone.ini");
    m_scenesPath = m_standAlonePath + QLatin1String("scenes/");
    QDir dir;
    // QDir::mkdir makes one level only, so standalone/ has to exist before scenes/ is made inside
    // it.
    if (!dir.exists(m_standAlonePath))
        dir.mkdir(m_standAlonePath);
    if (!dir.exists(m_scenesPath))
        dir.mkdir(m_scenesPath);
}

QString StandAloneForm::buttonGroup(int interface, int button)
{
    // Numbers are stored 1-based: interface 0, button 2 gives "interface1_button3".
    return QStringLiteral("interface%1_button%2").arg(interface + 1).arg(button + 1);
}

QString StandAloneForm::functionGroup(int interface, const QString &function, int index)
{
    // For example, interface 1, "dimmer" and index 0 give "interface2_dimmer1".
    return QStringLiteral("interface%1_%2%3").arg(interface + 1).arg(function).arg(index + 1);
}

QString StandAloneForm::sceneFileName(int interface, int button)
{
    return buttonGroup(interface, button) + QLatin1String(".sce");
}

QString StandAloneForm::interfaceName(short interface) const
{
    if (!m_context || interface < 0)
        return QString();
    // QStringList::value gives an empty name for a slot past the end of the list.
    return m_context->interfacesNames().split(QLatin1Char('|')).value(interface);
}

const StandAloneForm::Model &StandAloneForm::interfaceModel(short interface) const
{
    return model(interfaceModelIndex(interfaceName(interface)));
}

bool StandAloneForm::isButton(short interface, short button) const
{
    // Each button setter starts with this test, so buttons beyond the model's count are never
    // written.
    return button >= 0 && button < interfaceModel(interface).buttons;
}

QVariantList StandAloneForm::getInterfacesList() const
{
    QVariantList list;
    if (!m_context)
        return list;
    const QString names = m_context->interfacesNames();
    const QStringList pieces = names.split(QLatin1Char('|'));
    // Only pieces followed by a "|" count, so "A|B|" lists two interfaces and any text after the
    // last "|" is ignored.
    const int count = int(names.count(QLatin1Char('|')));
    for (int i = 0; i < count; ++i) {
        const Model &m = model(interfaceModelIndex(pieces.value(i)));
        list.append(QVariantMap {{QStringLiteral("name"), pieces.value(i)},
            {QStringLiteral("iconPath"), QString::fromLatin1(m.icon)},
            {QStringLiteral("canErase"), m.canErase}});
    }
    return list;
}

QVariantList StandAloneForm::getButtonsList(short interface) const
{
    QVariantList list;
    const Model &m = interfaceModel(interface);
    // A model with no buttons gives an empty list without opening the settings file.
    if (m.buttons == 0)
        return list;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    for (int j = 0; j < m.buttons; ++j) {
        settings.beginGroup(buttonGroup(interface, j));
        QString name = settings.value(QStringLiteral("Name")).toString();
        // An unnamed button is shown as "Button 1", "Button 2" and so on.
        if (name.isEmpty())
            name = QStringLiteral("Button ") + QString::number(j + 1);
        // A model with autoStartFixed reports auto-start as on whatever is stored, and
        // enableAutoStart then tells the screen that the toggle cannot change.
        const bool autoStart
            = m.autoStartFixed || settings.value(QStringLiteral("AutoStart"), false).toBool();
        list.append(QVariantMap {{QStringLiteral("label"), j + 1},
            {QStringLiteral("zone"), settings.value(QStringLiteral("Zone"), 0).toInt()},
            {QStringLiteral("name"), name}, {QStringLiteral("autoStart"), autoStart},
            {QStringLiteral("enableAutoStart"), !m.autoStartFixed},
            {QStringLiteral("scene"), settings.value(QStringLiteral("Scene")).toString()}});
        settings.endGroup();
    }
    return list;
}

QStringList StandAloneForm::getZonesList(short interface) const
{
    // Position 0 means no zone, so a stored zone number is also its index in this list: a model
    // with two zones gives Disable, Zone #1, Zone #2.
    QStringList zones {QStringLiteral("Disable")};
    const int count = interfaceModel(interface).zones;
    for (int zone = 1; zone <= count; ++zone)
        zones.append(QStringLiteral("Zone #") + QString::number(zone));
    return zones;
}

void StandAloneForm::setButtonName(short interface, short button, QString name)
{
    if (!isButton(interface, button))
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(buttonGroup(interface, button) + QLatin1String("/Name"), name);
}

void StandAloneForm::setButtonAutoStart(short interface, short button, bool autoStart)
{
    if (!isButton(interface, button))
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(buttonGroup(interface, button) + QLatin1String("/AutoStart"), autoStart);
}

void StandAloneForm::setButtonZone(short interface, short button, short zone)
{
    if (!isButton(interface, button))
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    // Past the last button, button + 1 names a group with no Zone key, which reads as 0, so the
    // last zoned button can be disabled.
    const QString key = QStringLiteral("/Zone");
    // The zoned buttons form one run from button 1: a button inside the
    // run cannot be disabled, only the last one can.
    if (settings.value(buttonGroup(interface, button + 1) + key, 0).toInt() != 0 && zone == 0)
        return;
    settings.setValue(buttonGroup(interface, button) + key, int(zone));
    // Enabling a button enables the ones before it that have no zone yet.
    for (int j = 0; j < button; ++j) {
        const QString earlier = buttonGroup(interface, j) + key;
        if (settings.value(earlier, 0).toInt() == 0)
            settings.setValue(earlier, int(zone));
    }
}

void StandAloneForm::setButtonScene(short interface, short button, QString path)
{
    if (!isButton(interface, button))
        return;
    const QString group = buttonGroup(interface, button);
    QString previous;
    {
        // The settings live in their own scope, so their changes are written when the object is
        // destroyed, before any scene file is converted or removed.
        QSettings settings(m_iniPath, QSettings::IniFormat);
        settings.beginGroup(group);
        if (path.isEmpty()) {
            settings.remove(QStringLiteral("Scene"));
        } else {
            // The old scene is kept so that the step below can decide whether a failed render may
            // leave the existing file in place.
            previous = settings.value(QStringLiteral("Scene")).toString();
            const QFileInfo project(
                m_context->generator()->getPathProjects() + path + QLatin1String(".xml"));
            // Date holds the project file's modification time in seconds since the epoch, or 0
            // when the file cannot be found.
            const QDateTime modified = project.lastModified();
            settings.setValue(QStringLiteral("Scene"), path);
            settings.setValue(
                QStringLiteral("Date"), modified.isValid() ? modified.toSecsSinceEpoch() : 0);
        }
    }
    // The upload sends every zoned button's file, so a file may only ever
    // hold the project the button names: none, or this one. A failed
    // re-render of the same project keeps its last good file.
    if (path.isEmpty()) {
        removeSceneFile(interface, button);
        return;
    }
    // Switching a button from project A to B and failing to render B removes A's file; failing to
    // re-render A keeps it.
    if (!convertScene(interface, button, path) && previous != path)
        removeSceneFile(interface, button);
}

void StandAloneForm::removeSceneFile(short interface, short button)
{
    const QString path = m_scenesPath + sceneFileName(interface, button);
    // A file that is not there counts as removed; only a failed removal is logged.
    if (QFile::exists(path) && !QFile::remove(path))
        qCDebug(lcStandAlone) << "StandAloneForm : cannot remove" << path;
}

bool StandAloneForm::getFunctionEnabled(short interface, QString function, short index) const
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    return settings
        .value(functionGroup(interface, function, index) + QLatin1String("/Enabled"), false)
        .toBool();
}

void StandAloneForm::setFunctionEnabled(short interface, QString function, short index, bool value)
{
    // Negative interface or index numbers are ignored, which keeps out group names such as
    // "interface0_…".
    if (interface < 0 || index < 0)
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(functionGroup(interface, function, index) + QLatin1String("/Enabled"), value);
}

QString StandAloneForm::getFunctionName(short interface, QString function, short index) const
{
    QSettings settings(m_iniPath, QSettings::IniFormat);
    return settings.value(functionGroup(interface, function, index) + QLatin1String("/Name"))
        .toString();
}

void StandAloneForm::setFunctionName(short interface, QString function, short index, QString name)
{
    if (interface < 0 || index < 0)
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(functionGroup(interface, function, index) + QLatin1String("/Name"), name);
}

QVariantList StandAloneForm::getFunctionFixturesList(
    short interface, QString function, short index) const
{
    QVariantList list;
    if (!m_context)
        return list;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.beginGroup(functionGroup(interface, function, index));
    for (const Fixture &fixture : m_context->fixtures()->fixturesList()) {
        list.append(
            QVariantMap {{QStringLiteral("name"), fixture.name}, {QStringLiteral("id"), fixture.id},
                {QStringLiteral("checked"), !settings.value(fixture.id).toString().isEmpty()}});
    }
    return list;
}

QVariantList StandAloneForm::getFunctionChannelsList(
    short interface, QString function, short index, QString fixtureId) const
{
    QVariantList list;
    if (!m_context)
        return list;
    const Fixture *fixture = m_context->fixtures()->fixtureById(fixtureId);
    // A fixture without a mode has no channel list, so nothing is offered.
    if (!fixture || !fixture->mode)
        return list;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.beginGroup(functionGroup(interface, function, index));
    const QStringList entries = listEntries(settings.value(fixtureId).toString());
    for (const FixtureChannel &channel : fixture->mode->channels) {
        if (!keepChannel(function, channel))
            continue;
        list.append(QVariantMap {{QStringLiteral("icon"), iconImage(channel.icon)},
            {QStringLiteral("index"), int(channel.offset)}, {QStringLiteral("type"), channel.name},
            {QStringLiteral("name"), channel.uniqueName},
            {QStringLiteral("checked"), entries.contains(channel.uniqueName)}});
    }
    return list;
}

void StandAloneForm::setFunctionFixtureChannel(short interface, QString function, short index,
    QString fixtureId, QString channelName, bool value)
{
    // A name with the separator in it would split into other entries.
    if (interface < 0 || index < 0 || fixtureId.isEmpty() || channelName.isEmpty()
        || channelName.contains(QLatin1Char('|')))
        return;
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.beginGroup(functionGroup(interface, function, index));
    QStringList entries = listEntries(settings.value(fixtureId, QString()).toString());
    // Adding a channel already listed, or removing one that is not listed, leaves the file
    // untouched.
    if (value) {
        if (entries.contains(channelName))
            return;
        entries.append(channelName);
    } else {
        if (!entries.contains(channelName))
            return;
        entries.removeAll(channelName);
    }
    // For example, "pan|" plus tilt stores "pan|tilt|"; removing pan and then tilt drops the key,
    // so the fixture shows as unchecked.
    if (entries.isEmpty())
        settings.remove(fixtureId);
    else
        settings.setValue(fixtureId, joinEntries(entries));
}

void StandAloneForm::setBusy(bool busy)
{
    // busyChanged is emitted only on a real change.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

bool StandAloneForm::eraseData(short interface)
{
    // An erase is refused while another operation is busy or when the model cannot erase.
    if (!m_context || m_busy || !interfaceModel(interface).canErase)
        return false;
    m_erasing = true;
    setBusy(true);
    // The outcome is told from the event loop, after this call has
    // returned, whoever erases.
    const QPointer<StandAloneForm> self(this);
    // The QPointer lets a callback that outlives the form do nothing rather than touch a deleted
    // object.
    const bool started = m_context->eraseStandAloneData(quint8(interface), [self](bool erased) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, erased] {
                self->setBusy(false);
                emit self->eraseFinished(erased);
            },
            Qt::QueuedConnection);
    });
    // When the context does not start the erase, busy is cleared at once and false is returned.
    if (!started)
        setBusy(false);
    return started;
}

bool StandAloneForm::convertScene(
    short interface, short button, const QString &projectName, SceneFailure *failure)
{
    SceneFailure unused;
    // Callers that pass no failure pointer write into a local that is then discarded.
    SceneFailure &why = failure ? *failure : unused;
    // why is set before each stage, so an early return reports the stage that failed: reading,
    // rendering or writing.
    why = SceneFailure::ProjectUnread;
    if (!m_context || interface < 0 || button < 0 || projectName.isEmpty())
        return false;
    GeneratorProject project;
    if (!m_context->generator()->loadProject(projectName, project, false))
        return false;
    QList<SceneStep> steps = SceneFile::render(*m_context->generator(), project);
    // An empty render is taken to mean the project has more steps than the interface's memory can
    // hold.
    if (steps.isEmpty()) {
        qCDebug(lcStandAlone) << "StandAloneForm::convertScene : too many steps in" << projectName;
        why = SceneFailure::TooManySteps;
        return false;
    }
    // The channel patch is applied to the steps before they are encoded.
    SceneFile::applyPatch(steps, *m_context->channelPatch(), m_context->nbUniverses());
    why = SceneFailure::FileUnwritten;
    if (!saveBinayScene(sceneFileName(interface, button), steps, 0))
        return false;
    why = SceneFailure::None;
    return true;
}

QStringList StandAloneForm::convertButtonsScenes(short interface)
{
    QStringList notice;
    // The loop runs over the model's buttons; getButtonsList reads the settings again each time
    // the condition is checked.
    for (short j = 0; j < short(getButtonsList(interface).size()); ++j) {
        QString scene;
        QString name;
        {
            QSettings settings(m_iniPath, QSettings::IniFormat);
            settings.beginGroup(buttonGroup(interface, j));
            // The first button without a zone ends the run, as zoned buttons form one run from
            // button 1.
            if (settings.value(QStringLiteral("Zone"), 0).toInt() == 0)
                break;
            scene = settings.value(QStringLiteral("Scene")).toString();
            name = settings.value(QStringLiteral("Name")).toString();
        }
        // A zoned button without a scene must not send a file left behind.
        if (scene.isEmpty()) {
            removeSceneFile(interface, j);
            continue;
        }
        SceneFailure failure = SceneFailure::None;
        if (convertScene(interface, j, scene, &failure))
            continue;
        // The button keeps the file it had: the user is told which one.
        if (name.isEmpty())
            name = QStringLiteral("Button ") + QString::number(j + 1);
        QString why;
        if (failure == SceneFailure::FileUnwritten)
            why = tr("its scene file cannot be written");
        else if (failure == SceneFailure::TooManySteps)
            why = tr("its Generator project \"%1\" is too long for the interface's memory")
                      .arg(scene);
        else
            why = tr("its Generator project \"%1\" cannot be read").arg(scene);
        // A failed render leaves whatever file the button had, so the notice says whether an older
        // scene will still be sent.
        const QString outcome = QFile::exists(m_scenesPath + sceneFileName(interface, j))
            ? tr("the scene it had before is uploaded")
            : tr("it has no scene to upload");
        // A line reads, for example: Button 2 "Intro": its scene file cannot be written, so it has
        // no scene to upload.
        notice
            << tr("Button %1 \"%2\": %3, so %4.").arg(QString::number(j + 1), name, why, outcome);
    }
    return notice;
}

bool StandAloneForm::saveBinayScene(
    const QString &fileName, const QList<SceneStep> &steps, qint32 value)
{
    qCDebug(lcStandAlone) << "StandAloneForm::saveBinayScene()" << steps.size() << value;
    // Without steps or a context, no file is written and false is returned.
    if (steps.isEmpty() || !m_context)
        return false;
    const QByteArray bytes = SceneFile::encode(
        fileName, steps, value, m_context->nbUniverses(), *m_context->channelPatch());
    if (!SafeFile::save(m_scenesPath + fileName, bytes)) {
        // The previous file stays as it was.
        qCDebug(lcStandAlone) << "StandAloneForm::saveBinayScene : !file.open()";
        return false;
    }
    return true;
}
