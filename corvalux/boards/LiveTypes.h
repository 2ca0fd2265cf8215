#pragma once

#include "GeneratorProject.h"

#include <QColor>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <list>

// A fixture channel driven by a live entry: the fixture id and the channel's
// unique name within its fixture mode. Entries look the channel up again on
// every cycle, so a fixture or channel that has gone is simply skipped.
using LiveChannel = QPair<QString, QString>;

// The key of a live channel in an entry's channel table: "<fixture id>,<name>".
inline QString liveChannelKey(const QString &fixtureId, const QString &channelName)
{
    return fixtureId + QLatin1Char(',') + channelName;
}

// One running scene of the live engine: a pressed button's generator effect,
// a placeholder of a MACRO or TIMELINE button, or a scene of the timeline.
// All times are in milliseconds.
struct LiveScene
{
    quint8 source = 0; // 0 a board button, 1 the timeline
    quint8 kind = 0; // 0 frame scene, 1 MACRO/media placeholder, 2 TIMELINE placeholder
    quint8 priority = 0; // 0 NORMAL, 1 LOW, 2 HIGH
    QString itemId;
    bool htp = false;
    bool frozen = false;
    bool presetHold = false;
    bool relative = false;
    qint16 nbLoops = 0; // 0: endless
    qint16 loopCount = 0;
    // Loop counting: the run (play time / the project's Duration, rounded
    // down) the play time was in when runs were last counted.
    qint64 run = 0;
    bool runKnown = false;
    // 0: no limit. 64 bits: a timeline item may last longer than 32 bits
    // of milliseconds (24.8 days).
    qint64 duration = 0;
    qint64 startTime = 0; // ms since the epoch
    bool fadeIn = false;
    bool fadeOut = false;
    bool fadingIn = false; // stays set once the fade-in is complete
    bool fadingOut = false;
    qint16 fadeInTime = 3000;
    qint16 fadeOutTime = 3000;
    qint32 fadeElapsed = 0;
    bool faderSlider = false;
    qint16 faderValue = 0; // percent
    qint16 speed = 100; // percent
    quint8 speedMode = 0; // 0 Manual, 1 Beat, 2 BPM
    float speedStep = 1.0f; // beats per step
    quint8 speedTrigger = 0; // 0 next point, 1 back to time 0, 2 shift increment
    float stepAccumulator = 0;
    qint16 mainChannel = 0;
    quint8 lastStep = 0;
    QString masterSpeed; // id of a SPEED fader scaling the speed
    std::array<quint8, 5120> snapshot {}; // the layer when the scene started or began to fade out
    GeneratorProject project; // the scene's own copy; its time is the play time

    // speed = the speed curve of a speed slider value.
    void setSpeed(qint16 v) { speed = speedCurve(v); }

    // The percent speed of a speed slider or SPEED fader value: the square of
    // (100 - (-v) / 8) / 10 below 0 and of (v / 4 + 100) / 10 from 0, in
    // integers (-400 gives 25, 0 gives 100, 400 gives 400). The base is
    // held to 0..181, so values far outside the sliders' range neither turn
    // back up nor overflow.
    static qint16 speedCurve(qint16 v)
    {
        int x = v < 0 ? (100 - (-int(v)) / 8) / 10 : (int(v) / 4 + 100) / 10;
        if (x < 0)
            x = 0;
        else if (x > 181)
            x = 181;
        return qint16(x * x);
    }
};

// An activated colours board.
struct LiveColor
{
    QColor color; // invalid until the board shows a colour
    QHash<QString, LiveChannel> channels;
};

// An activated spots board.
struct LiveSpot
{
    quint16 pan = 0;
    quint16 tilt = 0;
    QHash<QString, LiveChannel> channels; // pan and tilt, coarse and fine
};

// A DIMMER or CHANNEL fader of the open boards project.
struct LiveFader
{
    qint16 value = 0; // percent: DIMMER -100..0, CHANNEL 0..100
    QMap<QString, LiveChannel> channels;
};

// The live engine's lists: linked lists, so entries never move while listed
// (board items and boards refer to them by address).
using LiveScenes = std::list<LiveScene>;
using LiveColors = std::list<LiveColor>;
using LiveSpots = std::list<LiveSpot>;
using LiveFaders = std::list<LiveFader>;
