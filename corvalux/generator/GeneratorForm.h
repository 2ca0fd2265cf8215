#pragma once

#include "DmxTypes.h"
#include "FixtureTypes.h"
#include "GeneratorFrame.h"
#include "GeneratorProject.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>

class FixturesContext;
class Generator;

// The generator screens' handler: the project being edited and played, the
// channel and fixture the screens show, the play state and the generator's
// output layer.
//
// Threads: the invokables and the drawing items run on the GUI thread, the
// play step (tick) on the DMX tick's "Generator" worker; each holds mutex()
// while it touches the project, the current pointers or the layer. The
// merges read the layer's published copy instead. Lock order: App's
// DMX mutex, then mutex(), then the read side of App's patch lock (taken
// inside the frame computation); none of them is recursive.
class GeneratorForm : public QObject
{
    Q_OBJECT
public:
    explicit GeneratorForm(FixturesContext *app, Generator *generator, QObject *parent = nullptr);
    ~GeneratorForm() override;

    // ---- Project life ----
    Q_INVOKABLE void init();
    Q_INVOKABLE void newProject();
    Q_INVOKABLE void loadProject(QString path);
    // projectPath becomes path whatever the outcome; false when the file
    // could not be written.
    Q_INVOKABLE bool saveProject(QString path);
    Q_INVOKABLE QString getProjectPath() const;
    Q_INVOKABLE QString getPathProjects() const;
    Q_INVOKABLE QVariantMap getProjectData() const;
    Q_INVOKABLE void setProjectDuration(int duration);

    // ---- Fixtures ----
    Q_INVOKABLE void createSelectedFixtures(QStringList fixturesIds);
    Q_INVOKABLE QStringList getFixturesIds() const;
    Q_INVOKABLE QStringList getSelectedFixturesIds() const;
    Q_INVOKABLE QVariantList getFixturesList() const;
    Q_INVOKABLE void selectFixture(short index, bool value);
    Q_INVOKABLE void setCurrentFixture(short index);
    Q_INVOKABLE void moveFixtureUp(int index);
    Q_INVOKABLE void moveFixtureDown(int index);
    Q_INVOKABLE void removeFixture(int index);
    Q_INVOKABLE void setFixtureReversePan(bool value);
    Q_INVOKABLE void setFixtureReverseTilt(bool value);

    // ---- Channels ----
    Q_INVOKABLE QVariantList getChannelsList() const;
    Q_INVOKABLE QVariantMap getChannelData() const;
    Q_INVOKABLE void setCurrentChannel(short index);
    Q_INVOKABLE void selectChannel(short index, bool value);
    Q_INVOKABLE void setChannelType(short value);
    Q_INVOKABLE void setChannelShift(float shift);
    Q_INVOKABLE void setChannelSubGroups(short value);
    Q_INVOKABLE void setChannelLastEqFirst(bool value);
    Q_INVOKABLE QStringList getChannelsStringList();
    Q_INVOKABLE QStringList getChannelPointsStringList(short channel);
    Q_INVOKABLE QVariantList getLevelIconsList() const;
    Q_INVOKABLE QString getGeneratorFormObject() const;

    // ---- Playback ----
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void instantPlay(short pointToPlay = -1);

    // ---- For the rest of the program ----
    // One play step; takes mutex() itself, so the caller must not hold it.
    void tick();
    bool isPlaying() const { return m_playing; }
    // The generator layer. Read and written only while mutex() is held.
    PageBuffer *getOutputBuffer() { return &m_outputBuffer; }
    // The layer as the merges read it: published whole after every step or
    // clear, so a merge takes no lock of the handler and never waits for a
    // step that overruns.
    const PublishedLayer &publishedLayer() const { return m_published; }
    QMutex *mutex() const { return &m_mutex; }
    // For the drawing items, under mutex(). The current pointers point into
    // the project and are reset by every operation that rebuilds its lists.
    GeneratorProject *project() { return &m_project; }
    GeneratorChannel *currentChannel() const { return m_currentChannel; }
    GeneratorFixture *currentFixture() const { return m_currentFixture; }

    // ---- For the drawing items ----
    // The live handler whose getGeneratorFormObject() text names it; null for
    // any other text, so a markup binding can never hand the items a pointer
    // to something else.
    static GeneratorForm *fromObjectText(const QString &text);
    // The levels of the current channel as the screens offer them: the
    // current fixture's model channel's when it has one, else the channel's
    // own. Under mutex().
    QList<FixtureLevel> currentLevelsLocked() const;

signals:
    void drawPlayTime();

private:
    // Both return whether drawPlayTime is due.
    bool tickLocked();
    bool instantPlayLocked(short pointToPlay);
    void clearOutputBuffer();
    void markOutput();
    void clearProjectLocked();
    void moveFixture(int from, int to);

    QString m_projectPath;
    GeneratorProject m_project;
    GeneratorChannel *m_currentChannel = nullptr;
    GeneratorFixture *m_currentFixture = nullptr;
    // Read by the DMX thread without the mutex.
    std::atomic<bool> m_playing {false};
    mutable QMutex m_mutex;
    PageBuffer m_outputBuffer {};
    PublishedLayer m_published;
    FixturesContext *m_context;
    Generator *m_generator;
    // Kept from step to step so that nothing is allocated per step; used
    // only under the mutex.
    GeneratorFrame m_frame;
};
