#pragma once

#include "TimeLineItem.h"
#include "TimeLineTrack.h"

#include <QList>

#include <list>

// A timeline project: tracks, the items placed on them and the view state.
struct TimeLineProject
{
    // A new project: the sound track and two light tracks.
    static QList<TimeLineTrack> newTracks()
    {
        TimeLineTrack sound;
        sound.height = 100;
        return {sound, TimeLineTrack(), TimeLineTrack()};
    }

    // Index 0 is the sound track, 1..n the light tracks.
    QList<TimeLineTrack> tracks = newTracks();
    // Item handles and the drag pointers below point into this list, so its
    // elements never move: inserting, removing and sorting relink them.
    std::list<TimeLineItem> items;

    // Drag state of the painted items; the handler never reads it.
    TimeLineItem *movingItem = nullptr;
    TimeLineItem *resizingItem = nullptr;
    bool markerDrag = false;
    bool rubberBand = false;
    qint16 rubberBandX = 0;
    qint16 rubberBandY = 0;
    qint16 rubberBandWidth = 0;
    qint16 rubberBandHeight = 0;
    qint16 dragOriginX = 0;
    qint16 dragOriginY = 0;

    qint16 selectedCount = 0;
    // 2 to the power zoomSliderState.
    qint16 zoomFactor = 1;
    int viewStart = 0;
    int viewEnd = 0;
    // Tenths of a second.
    int duration = 300;
    // Tenths of a second, always whole: wider than the duration, so that it
    // counts exactly to any duration and the tick past it.
    qint64 playTime = 0;
    // Horizontal scroll values in seconds, vertical ones in tracks. The
    // horizontal ones are as wide as the duration: a tenth of any duration
    // (some 33,000 hours from the screen's field, more from a file) fits.
    int scrollBarMaxValue = 30;
    int scrollBarPageLength = 30;
    int scrollBarState = 0;
    // Ten tracks a page, shortened only where the last track would lie
    // past the bar's 16 bits.
    static constexpr qint16 kVScrollBarPage = 10;
    qint16 vScrollBarMaxValue = 0;
    qint16 vScrollBarPageLength = kVScrollBarPage;
    qint16 vScrollBarState = 0;
    // Zoom step 0..7: the only view value kept in the file.
    qint16 zoomSliderState = 0;
};
