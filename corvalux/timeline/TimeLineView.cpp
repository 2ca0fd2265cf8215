// The window the timeline screen shows on its project: time and track
// geometry, time texts, the scroll bars and the zoom.

#include "TimeLineForm.h"

#include <cmath>
#include <limits>

namespace {

// The track's row: its height and a 1-pixel line.
int rowOf(const TimeLineTrack &track)
{
    return track.height + 1;
}

// A 16-bit part of a time text; anything that is not one counts as 0.
int timePart(const QString &text)
{
    bool ok = false;
    const short value = text.toShort(&ok);
    return ok ? value : 0;
}

// A time in tenths held to what an int holds: a duration read from a file
// may lie near the largest int, and the view's end lies a span beyond.
int heldTime(qint64 time)
{
    return int(qBound(
        qint64(std::numeric_limits<int>::min()), time, qint64(std::numeric_limits<int>::max())));
}

// The view start at a horizontal scroll state, in seconds.
int startOfState(int state)
{
    return heldTime(qint64(state) * 10);
}

} // namespace

void TimeLineForm::resetView()
{
    updateVScrollBar();
    m_project.scrollBarMaxValue = m_project.duration / 10;
    emit scrollBarMaxValueChanged();
    setStart(0);
    setZoom(m_project.zoomSliderState);
}

void TimeLineForm::updateScrollBar(short width)
{
    if (width != 0)
        m_viewWidth = width;
    const int span = (m_viewWidth / 5) * m_project.zoomFactor;
    m_project.viewStart = startOfState(m_project.scrollBarState);
    m_project.viewEnd = heldTime(qint64(m_project.viewStart) + span);
    m_project.scrollBarPageLength = span / 10;
    emit scrollBarPageLengthChanged();
}

void TimeLineForm::updateVScrollBar(short height)
{
    if (height != 0)
        m_viewHeight = height;
    const int h = m_viewHeight;
    const QList<TimeLineTrack> &tracks = m_project.tracks;
    const int trackCount = tracks.size();
    if (trackCount == 0)
        return;

    int total = 0;
    for (const TimeLineTrack &track : tracks) {
        total += rowOf(track);
        if (total > h)
            break;
    }
    qint16 page = TimeLineProject::kVScrollBarPage;
    if (total < h) {
        // Everything fits: nothing to scroll.
        m_project.vScrollBarMaxValue = page;
    } else {
        // The sound track stays on top; count how many tracks from the bottom
        // fill the rest, so the last scroll position shows the last track whole.
        total = rowOf(tracks[0]);
        int counted = 0;
        for (int t = trackCount - 1; t >= 0; --t) {
            total += rowOf(tracks[t]);
            ++counted;
            if (total > h)
                break;
        }
        // The largest state, which shows the last track whole. With nearly
        // the most tracks a file may hold, it and a whole page pass the
        // bar's 16 bits: the page is shortened instead, so the bar still
        // reaches the last track.
        const int last = trackCount - counted;
        page = qint16(
            qMin(int(TimeLineProject::kVScrollBarPage), std::numeric_limits<qint16>::max() - last));
        m_project.vScrollBarMaxValue = qint16(last + page);
    }
    if (page != m_project.vScrollBarPageLength) {
        m_project.vScrollBarPageLength = page;
        emit vScrollBarPageLengthChanged();
    }
    emit vScrollBarMaxValueChanged();

    // Tracks removed or shortened may leave the bar past its end.
    const int last = qMax(0, m_project.vScrollBarMaxValue - m_project.vScrollBarPageLength);
    const qint16 state = qint16(qBound(0, int(m_project.vScrollBarState), last));
    if (state != m_project.vScrollBarState) {
        m_project.vScrollBarState = state;
        emit vScrollBarStateChanged();
    }
}

void TimeLineForm::setStart(int start, bool fromGUI)
{
    if (start < 0 || start > m_project.duration)
        return;
    m_project.viewStart = start;
    m_project.viewEnd = heldTime(qint64(start) + (m_viewWidth / 5) * m_project.zoomFactor);
    if (!fromGUI) {
        m_project.scrollBarState = start / 10;
        emit scrollBarStateChanged();
    }
}

void TimeLineForm::setZoom(short zoom, bool fromGUI)
{
    // Beyond 7 steps the factor no longer fits its field; below 0 it would
    // truncate to 0 and be divided by.
    zoom = qBound<short>(0, zoom, kMaxZoomStep);
    m_project.zoomFactor = qint16(std::pow(2.0, zoom));
    if (!fromGUI) {
        m_project.zoomSliderState = zoom;
        emit zoomSliderStateChanged();
    }

    const int span = (m_viewWidth / 5) * m_project.zoomFactor;
    m_project.viewStart = startOfState(m_project.scrollBarState);
    m_project.viewEnd = heldTime(qint64(m_project.viewStart) + span);
    m_project.scrollBarPageLength = span / 10;
    emit scrollBarPageLengthChanged();

    // Keep the play time in the middle when the project allows it.
    const qint64 centred
        = m_project.playTime - (qint64(m_project.viewEnd) - m_project.viewStart) / 2;
    if (centred >= 0 && centred <= m_project.duration) {
        m_project.viewStart = int(centred);
        m_project.viewEnd = heldTime(centred + span);
        m_project.scrollBarState = int(centred / 10);
        emit scrollBarStateChanged();
    }
}

void TimeLineForm::setPlayTime(qint64 time)
{
    m_project.playTime = time;
    emit playTimeChanged();
}

int TimeLineForm::timeToX(qint64 time) const
{
    const int factor = m_project.zoomFactor > 0 ? m_project.zoomFactor : 1;
    return heldTime(((time - m_project.viewStart) / factor) * 5);
}

int TimeLineForm::xToTime(qint16 pixel) const
{
    return heldTime(qint64(pixel / 5) * m_project.zoomFactor + m_project.viewStart);
}

int TimeLineForm::getTrackY(qint16 track) const
{
    const QList<TimeLineTrack> &tracks = m_project.tracks;
    if (track == 0 && !tracks.isEmpty())
        return 0;
    const int state = m_project.vScrollBarState;
    if (track <= state || track >= tracks.size())
        return -1;
    int y = rowOf(tracks[0]);
    for (int t = qMax(state + 1, 1); t < track; ++t)
        y += rowOf(tracks[t]);
    return y;
}

qint16 TimeLineForm::getTrackAtY(qint16 pixel) const
{
    const QList<TimeLineTrack> &tracks = m_project.tracks;
    if (tracks.isEmpty())
        return -1;
    int bound = rowOf(tracks[0]);
    if (pixel < bound)
        return 0;
    for (int t = qMax(m_project.vScrollBarState + 1, 1); t < tracks.size(); ++t) {
        bound += rowOf(tracks[t]);
        if (pixel < bound)
            return qint16(t);
    }
    return -1;
}

QString TimeLineForm::timeToText(qint64 time, bool withTenths)
{
    QString text;
    qint64 t = time;
    if (t < 0) {
        text = QStringLiteral("-");
        t = -t;
    }
    text += QStringLiteral("%1:%2:%3")
                .arg(t / 36000)
                .arg((t / 600) % 60, 2, 10, QLatin1Char('0'))
                .arg((t / 10) % 60, 2, 10, QLatin1Char('0'));
    if (withTenths)
        text += QLatin1Char('.') + QString::number(t % 10);
    return text;
}

int TimeLineForm::textToTime(QString text)
{
    // Read from the left: hours, minutes, then seconds with their tenth.
    QString hours = text;
    QString minutes;
    QString rest;
    const int first = text.indexOf(QLatin1Char(':'));
    if (first >= 0) {
        hours = text.left(first);
        const int second = text.indexOf(QLatin1Char(':'), first + 1);
        if (second >= 0) {
            minutes = text.mid(first + 1, second - first - 1);
            rest = text.mid(second + 1);
        } else {
            minutes = text.mid(first + 1);
        }
    }
    QString seconds = rest;
    QString tenths;
    const int dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        seconds = rest.left(dot);
        tenths = rest.mid(dot + 1, 1);
    }
    return timePart(hours) * 36000 + timePart(minutes) * 600 + timePart(seconds) * 10
        + timePart(tenths);
}
