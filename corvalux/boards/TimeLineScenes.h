#pragma once

#include <QString>

struct LiveScene;

// What the timeline player does with the live engine: starts its scenes,
// pauses and stops them, and hands the end of a pass to the TIMELINE button
// that owns the timeline. GUI thread.
class TimeLineScenes
{
public:
    virtual ~TimeLineScenes() = default;

    // The engine's clock, in ms; a scene's start time.
    virtual qint64 now() const = 0;
    // Appends a timeline scene to the mix under the engine's lock; a frame
    // scene (kind 0) first takes the layer as it is now as its snapshot.
    virtual void startTimeLineScene(LiveScene scene) = 0;
    virtual void pauseTimeLineScenes() = 0;
    // Removes the timeline's scenes, then releases the TIMELINE button that
    // owns the timeline (unless releaseOwner is false).
    virtual void stopTimeLineScenes(bool releaseOwner = true) = 0;
    // The TIMELINE button that owns the timeline; empty when none does.
    virtual QString getTimeLineButtonId() = 0;
    // The owner's project reached its end: it loops, chases or stops.
    virtual void timeLineProjectEnded() = 0;
};
