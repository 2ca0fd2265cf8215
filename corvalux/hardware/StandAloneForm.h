#pragma once

#include "StandAloneRecords.h"
#include "StandAloneSceneFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class HardwareContext;
class QSettings;

// Handler of the stand-alone memory screens: per interface, the buttons
// with their zones and scenes and the wireless model's functions, kept in
// the light show's "standalone/standalone.ini"; renders a button's generator
// project into its scene file, uploads and erases. The INI file is the only
// store: every call opens it anew. GUI thread only.
class StandAloneForm : public QObject
{
    Q_OBJECT
    // An upload or erase is under way: nothing else may start one, nor
    // change the light show, until it has ended.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // What is under way while busy: an erase (true) or an upload (false);
    // the question asked when the window is closed meanwhile names it.
    Q_PROPERTY(bool erasing READ erasing NOTIFY busyChanged)
public:
    explicit StandAloneForm(HardwareContext *app, QObject *parent = nullptr);

    // What the handler derives from an interface's model index (0..11).
    struct Model
    {
        const char *firstName; // the first name of the model's list, "" for index 0
        int buttons;
        bool autoStartFixed; // shown as on and not editable
        int zones;
        const char *icon;
        bool canErase;
    };
    static constexpr int kModelCount = 12;
    // The model of an index; index 0 for one outside 0..11.
    static const Model &model(int index);

    Q_INVOKABLE void init();
    Q_INVOKABLE QVariantList getInterfacesList() const;
    Q_INVOKABLE QVariantList getButtonsList(short interface) const;
    Q_INVOKABLE QStringList getZonesList(short interface) const;
    Q_INVOKABLE void setButtonName(short interface, short button, QString name);
    Q_INVOKABLE void setButtonAutoStart(short interface, short button, bool autoStart);
    Q_INVOKABLE void setButtonZone(short interface, short button, short zone);
    Q_INVOKABLE void setButtonScene(short interface, short button, QString path);
    Q_INVOKABLE bool getFunctionEnabled(short interface, QString function, short index) const;
    Q_INVOKABLE void setFunctionEnabled(short interface, QString function, short index, bool value);
    Q_INVOKABLE QString getFunctionName(short interface, QString function, short index) const;
    Q_INVOKABLE void setFunctionName(short interface, QString function, short index, QString name);
    Q_INVOKABLE QVariantList getFunctionFixturesList(
        short interface, QString function, short index) const;
    Q_INVOKABLE QVariantList getFunctionChannelsList(
        short interface, QString function, short index, QString fixtureId) const;
    Q_INVOKABLE void setFunctionFixtureChannel(short interface, QString function, short index,
        QString fixtureId, QString channelName, bool value);
    // Starts erasing the interface's memory: true when it started, and
    // eraseFinished follows; false for a model without erase or while an
    // upload or erase is under way.
    Q_INVOKABLE bool eraseData(short interface);
    // Starts the upload: re-renders the interface's scenes, builds its
    // records and hands them to the driver. True when it started; then
    // uploadNotice may come first, naming the buttons whose scene could not
    // be made from their project, and uploadFinished ends it.
    Q_INVOKABLE bool uploadData(short interface);
    bool busy() const { return m_busy; }
    bool erasing() const { return m_busy && m_erasing; }
    // The upload records of an interface from its settings: the 20 button
    // records and the functions record, both zeroed first.
    void buildUploadRecords(
        short interface, StandAloneButton *buttons, StandAloneFunctions *functions) const;

    // Why a button's scene was not made.
    enum class SceneFailure { None, ProjectUnread, TooManySteps, FileUnwritten };
    // Renders the project into the button's scene file; false when the
    // project could not be loaded, gives more steps than an interface can
    // hold, or the file was not written (then *failure tells which).
    bool convertScene(
        short interface, short button, const QString &projectName, SceneFailure *failure = nullptr);
    // Re-renders the scenes of the interface's zoned buttons; the lines of a
    // notice naming those whose scene could not be made (plain text, one
    // line per button, names as typed), empty when every one was.
    QStringList convertButtonsScenes(short interface);

signals:
    void busyChanged();
    // Before the upload goes on: the buttons whose scene could not be made,
    // as plain text, one line per button, names as typed.
    void uploadNotice(const QString &text);
    // The driver's result (0 uploaded, 1 a problem, 2 not enough memory, 3
    // the firmware is too old; other codes of the outside library pass
    // through as signed bytes); text is empty, or the reason why nothing
    // was sent, as plain text with the names as typed. unsavedCopy is the
    // path of the image's copy that could not be saved in the light show,
    // empty when it was saved (or nothing was sent).
    void uploadFinished(int result, const QString &text, const QString &unsavedCopy);
    void eraseFinished(bool erased);

public:
    // Writes a scene file into the scenes folder; false when nothing was
    // written (the previous file then stays whole).
    bool saveBinayScene(const QString &fileName, const QList<SceneStep> &steps, qint32 value);

    QString standAlonePath() const { return m_standAlonePath; }
    QString iniPath() const { return m_iniPath; }
    QString scenesPath() const { return m_scenesPath; }
    // The scene file of a button, from the 0-based indexes.
    static QString sceneFileName(int interface, int button);

private:
    QString interfaceName(short interface) const;
    const Model &interfaceModel(short interface) const;
    // Whether the button is one of the interface's model.
    bool isButton(short interface, short button) const;
    static QString buttonGroup(int interface, int button);
    static QString functionGroup(int interface, const QString &function, int index);
    void removeSceneFile(short interface, short button);
    void setBusy(bool busy);
    // Why nothing is sent when the image's table could not name a scene.
    QString outOfReachText(const StandAloneSceneReach &reach, const QVariantList &entries) const;

    HardwareContext *m_context;
    QString m_standAlonePath;
    QString m_iniPath;
    QString m_scenesPath;
    bool m_busy = false;
    bool m_erasing = false;
};
