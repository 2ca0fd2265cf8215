#pragma once

#include "DmxOutputs.h"
#include "DmxTypes.h"
#include "MidiService.h"
#include "ShowPaths.h"

#include <QHash>
#include <QMap>
#include <QMultiHash>
#include <QString>

class Fixtures;
class Generator;
class Groups;
class Live;
class QReadWriteLock;
struct BoardsProject;

// What the boards handler, its project files and the live engine need of the
// rest of the controller: the patch, models and projects, the show's paths,
// the DMX outputs the engine's layer feeds, the MIDI tables, and the timeline
// player that TIMELINE buttons drive. The composition root gives it at
// wiring time; it creates the engine before the handlers and the patch, so
// every object is asked for on each use and may still be null.
class BoardsContext
{
public:
    virtual ~BoardsContext() = default;

    // ---- the engine and the open project ----
    virtual Live *live() const = 0;
    // The boards project the engine plays; null before the boards exist.
    virtual BoardsProject *boardsProject() const = 0;

    // ---- the patch, the models and the generator's projects ----
    virtual Fixtures *fixtures() const = 0;
    virtual Generator *generator() const = 0;
    virtual Groups *groups() const = 0;
    virtual ChannelPatch *channelPatch() = 0;
    // Patch and fixture-model changes take the write side; every merge the
    // read side.
    virtual QReadWriteLock *patchLock() = 0;

    // The paths of the light show in use.
    virtual const ShowPaths *showPaths() const = 0;
    // The outputs the engine's layer feeds, and the universe count.
    virtual DmxOutputs *dmxOutputs() const = 0;

    // ---- MIDI (GUI thread) ----
    // The triggers of the items and the messages last learnt.
    virtual MidiTriggers *midiItemTriggers() = 0;
    virtual const QHash<quint8, QString> &midiCommandNames() const = 0;
    virtual MidiDevices *midiInDevices() = 0;
    virtual void midiSendItemMessage(MidiOut message, quint8 state) = 0;

    // ---- the timeline player, as TIMELINE buttons drive it ----
    // The folder of the timeline projects, with a trailing "/"; any thread.
    virtual QString timeLineProjectsPath() const = 0;
    // The rest on the GUI thread.
    // Stops whatever the timeline plays.
    virtual void stopTimeLine() = 0;
    // Stops what the timeline did meanwhile, keeping the button that owns
    // it, then loads the project and plays it.
    virtual void loadAndPlayTimeLine(const QString &path) = 0;
    // Asks the timeline's screen to stop the project.
    virtual void stopTimeLineProject() = 0;
    virtual bool timeLinePlaying() const = 0;
};
