/*
 * Paints a timeline's tracks and items into a cached image and turns mouse input into selection,
 * moving, resizing and clicks on the project that a TimeLineForm holds. rebuild draws the tracks
 * and then the items into m_picture. paint reuses that picture unless the item's size or the
 * scroll and zoom values changed, then overlays the rubber band, the play marker and the shading
 * past the project's duration. Press, move and release share the drag state kept in the project:
 * movingItem, resizingItem, rubberBand and the drag origin. A 750 ms hold timer, started on each
 * left press, tells a short click from a press-and-hold. Every input handler first asks
 * acceptsInput, so nothing is edited while the project plays, the handler is busy or edit mode is
 * off.
 */
#include "TimeLineLight.h"

#include "TimeLineForm.h"
#include "TimeLineItemMath.h"

#include <QCursor>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace TimeLineItemMath;

namespace {

// Forces the icon to 20x20 pixels whatever its aspect ratio; the offsets in drawItem (h - 20, x +
// 31, w - 31) rely on that size.
QImage flagIcon(const QString &path)
{
    return QImage(path).scaled(20, 20, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// An item's end, exact for any start and length.
qint64 endOf(const TimeLineItem &item)
{
    // Widening before the sum keeps ends past the largest int exact: start 2147483000 plus length
    // 1000 gives 2147484000 instead of wrapping.
    return qint64(item.startTime) + item.length;
}

// The earlier of the item's end and the view's end.
qint64 visibleEndOf(const TimeLineItem &item, int viewEnd)
{
    // Example: an item spanning 100..300 with the view ending at 250 gives 250, which clamps right
    // edges for drawing and hit tests.
    return qMin(endOf(item), qint64(viewEnd));
}

} // namespace

TimeLineLight::TimeLineLight(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_fadeIn(flagIcon(QStringLiteral(":/GFX/Icons/fade_in")))
    , m_htp(flagIcon(QStringLiteral(":/GFX/Icons/htp")))
    , m_fadeOut(flagIcon(QStringLiteral(":/GFX/Icons/fade_out")))
{
    // A child, so that tests can find it.
    m_holdTimer.setParent(this);
    // Release checks whether this single-shot timer is still active: a release within 750 ms
    // counts as a click, and expiry runs the press-and-hold action.
    m_holdTimer.setInterval(750);
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &TimeLineLight::mousePressAndHoldEvent);
    // All buttons are accepted so that right-button releases reach mouseReleaseEvent, even though
    // press handles only the left button.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

void TimeLineLight::setTimeLineFormObject(const QString &text)
{
    m_formText = text;
    // A text naming no live handler leaves m_form null; the painting and input code checks it,
    // directly or through acceptsInput, before use.
    m_form = TimeLineForm::fromObjectText(text);
    redraw();
}

void TimeLineLight::draw()
{
    redraw();
}

void TimeLineLight::setEdit(bool value, QColor materialColor)
{
    m_edit = value;
    m_accent = materialColor;
    // unselectAll dereferences the handler, hence the null test.
    if (!value && m_form)
        unselectAll();
    // Nothing can be moved now: no hand or resize cursor stays behind.
    if (!value)
        setCursor(Qt::ArrowCursor);
    redraw();
}

// m_form is tested first, so the mouse handlers may use the handler freely once this returns true.
bool TimeLineLight::acceptsInput() const
{
    // Input edits the project: not while it plays or while a load or a
    // sound file's decoding holds the handler.
    return m_form && m_edit && !m_form->isPlaying() && !m_form->isBusy();
}

void TimeLineLight::redraw()
{
    // The picture must be rebuilt here: paint rebuilds only when the size or view changed, so
    // after an edit update() alone would show the old picture.
    rebuild();
    update();
}

void TimeLineLight::unselectAll()
{
    TimeLineProject &p = m_form->project();
    for (TimeLineItem &item : p.items)
        item.selected = false;
    // The count is reset together with the flags so that it keeps matching the number of selected
    // items.
    p.selectedCount = 0;
}

bool TimeLineLight::trackShown(int index) const
{
    const QList<TimeLineTrack> &tracks = m_form->project().tracks;
    // The index is bounds-checked before tracks.at, so an item whose trackIndex names no track is
    // simply treated as not shown.
    return index >= 0 && index < tracks.size() && tracks.at(index).height > 0
        && m_form->getTrackY(qint16(index)) != -1;
}

TimeLineItem *TimeLineLight::liveItem(TimeLineItem *item) const
{
    // Pointers kept in the project can outlive their item after a delete or a project swap; an
    // empty handle turns such a pointer into null.
    return item && !m_form->itemHandle(item).isEmpty() ? item : nullptr;
}

// ---- Picture ----

TimeLineLight::View TimeLineLight::currentView() const
{
    if (!m_form)
        return View();
    const TimeLineProject &p = m_form->project();
    // These four values decide what the picture shows; paint compares them with m_pictureView to
    // tell when the cache is stale.
    return View {p.viewStart, p.viewEnd, p.zoomFactor, p.vScrollBarState};
}

void TimeLineLight::rebuild()
{
    const int w = int(width());
    const int h = int(height());
    // Before layout gives the item a size, no picture is made; paint then finds it null and tries
    // again on each frame.
    if (w <= 0 || h <= 0)
        return;
    ++m_rebuilds;
    m_pictureView = currentView();
    m_picture = QImage(w, h, QImage::Format_RGB32);
    m_picture.fill(Qt::black);
    QPainter painter(&m_picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(m_edit ? m_accent : QColor(Qt::white));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, w, h);
    if (!m_form)
        return;
    const TimeLineProject &p = m_form->project();
    if (p.tracks.isEmpty())
        return;
    // Track 0 is always drawn; the loop then skips the light tracks scrolled off the top.
    // vScrollBarState 3 starts it at track 4, and 0 starts it at track 1.
    drawTrack(painter, 0);
    // Rows only go down the picture unless a file gave a track a negative
    // height: then the first track below the picture ends the walk, which
    // a project of many tracks would otherwise take to its last one.
    const bool rowsGoDown = std::all_of(p.tracks.cbegin(), p.tracks.cend(),
        [](const TimeLineTrack &track) { return track.height >= 0; });
    for (int i = qMax(1, p.vScrollBarState + 1); i < p.tracks.size(); ++i) {
        if (rowsGoDown && m_form->getTrackY(qint16(i)) > h)
            break;
        drawTrack(painter, i);
    }
    // Items are painted after every track so they lie on top, in list order; itemAt searches in
    // reverse so that the topmost one wins.
    for (const TimeLineItem &item : p.items)
        drawItem(painter, item);
}

void TimeLineLight::drawTrack(QPainter &painter, int index)
{
    const TimeLineTrack &track = m_form->project().tracks.at(index);
    const int w = int(width());
    const int top = m_form->getTrackY(qint16(index));
    // Skips hidden tracks (zero or negative height), tracks that are not shown and tracks starting
    // below the picture.
    if (track.height <= 0 || top == -1 || top > int(height()))
        return;
    const QColor pen = m_edit ? m_accent : QColor(Qt::white);
    painter.setPen(pen);
    // Only a valid colour fills the row; otherwise the black background shows, and the bottom line
    // is drawn either way.
    if (track.color.isValid()) {
        painter.setBrush(track.color);
        painter.drawRect(0, top, w, track.height);
    }
    painter.drawLine(0, top + track.height, w - 1, top + track.height);

    QString caption = track.name;
    if (caption.isEmpty())
        caption = index == 0 ? QStringLiteral("Sound track")
                             : QStringLiteral("Light track #") + QString::number(index);
    painter.setPen(m_edit ? m_accent : QColor(Qt::darkGray));
    const QFontMetrics metrics = painter.fontMetrics();
    const int x = int((w - metrics.horizontalAdvance(caption)) * 0.5);
    // The caption is centred horizontally; a 100-pixel row with a 16-pixel font puts the baseline
    // at top + 42 + 15 = top + 57.
    painter.drawText(x, top + (track.height - metrics.height()) / 2 + 15, caption);
}

void TimeLineLight::drawItem(QPainter &painter, const TimeLineItem &item)
{
    const TimeLineProject &p = m_form->project();
    if (item.trackIndex < 0 || item.trackIndex >= p.tracks.size())
        return;
    const TimeLineTrack &track = p.tracks.at(item.trackIndex);
    const qint64 end = endOf(item);
    // The end is 64-bit, so a long item that starts before the view is still found to reach into
    // it.
    if (track.height <= 0 || end < p.viewStart || item.startTime >= p.viewEnd)
        return;

    const int visibleStart = qMax(item.startTime, p.viewStart);
    // Within the view, so an int.
    const int visibleEnd = int(visibleEndOf(item, p.viewEnd));
    const int x = m_form->timeToX(visibleStart);
    const int top = m_form->getTrackY(item.trackIndex);
    if (top == -1 || top > int(height()))
        return;
    int w = m_form->timeToX(visibleEnd) - x;
    // An item cut by the view's end is widened by 5 pixels.
    if (visibleEnd == p.viewEnd)
        w += 5;
    const int h = track.height;

    QColor pen;
    QColor fill;
    if (m_edit) {
        pen = item.selected ? QColor(Qt::red) : m_accent;
        fill = Qt::darkGray;
    } else {
        pen = Qt::white;
        fill = Qt::lightGray;
    }
    // A valid item colour replaces the mode's grey fill; the outline stays red for a selected item
    // when editing and the accent colour otherwise.
    if (item.color.isValid())
        fill = item.color;

    painter.setPen(pen);
    painter.setBrush(fill);
    painter.drawRect(x, top, w, h);
    if (item.selected)
        painter.drawLine(x, top, x, 0);

    if (!item.waveform.isNull()) {
        // 5 pixels a tenth of the media duration, unless the sound is so
        // long that its waveform was drawn at a coarser step.
        const qint64 tenths = item.mediaDuration >= 100 ? item.mediaDuration / 100 : 1;
        const qint64 wide = item.mediaDuration >= 100 ? item.waveform.width() : 5;
        const qint64 from = (qint64(visibleStart) - item.startTime) * wide / tenths;
        // A visible part narrower than one column of a coarse waveform
        // still shows the column it lies in.
        const qint64 to = qMax(from, (qint64(visibleEnd) - item.startTime) * wide / tenths - 1);
        // An item longer than its sound shows nothing past the sound's end:
        // the cut keeps to the waveform's columns and takes its share of
        // the width.
        const qint64 last = qMin(to, qint64(item.waveform.width()) - 1);
        if (w > 2 && from <= last) {
            const int drawn = int((w - 2) * (last - from + 1) / (to - from + 1));
            const QImage part
                = item.waveform.copy(QRect(QPoint(int(from), 0), QPoint(int(last), 99)));
            if (drawn > 0 && !part.isNull())
                painter.drawImage(x + 1, top + 1,
                    part.scaled(drawn, 98, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }

    const bool startShown = visibleStart == item.startTime;
    const bool endShown = visibleEnd == end;
    // Fade-in and HTP icons appear only while the item's start is in view, and fade-out only while
    // its end is in view, so a cut item shows no icon at a false edge.
    if (item.fadeIn && startShown)
        painter.drawImage(x + 1, top + h - 20, m_fadeIn);
    if (item.htp && startShown)
        painter.drawImage(x + 31, top + h - 20, m_htp);
    if (item.fadeOut && endShown)
        painter.drawImage(x + w - 31, top + h - 20, m_fadeOut);

    if (item.type != TimeLineItem::BPM)
        painter.fillRect(QRect(QPoint(x + w - 10, top), QPoint(x + w - 1, top + h - 1)), pen);

    // Text needs 20 pixels of width: the path goes on the first line, and 20 pixels lower come the
    // BPM value or the missing-file warning.
    if (w >= 20) {
        painter.setPen(pen);
        drawTextInBox(painter, item.path, x, top, x + w - 5, top + h);
        if (item.type == TimeLineItem::BPM) {
            drawTextInBox(painter, QString::number(item.bpm), x, top + 20, x + w - 5, top + h);
        } else if (item.fileMissing) {
            painter.setPen(Qt::red);
            drawTextInBox(
                painter, QStringLiteral("File not found !"), x, top + 20, x + w - 5, top + h);
        }
    }
}

void TimeLineLight::drawTextInBox(
    QPainter &painter, const QString &text, int x1, int y1, int x2, int y2)
{
    if (x2 < x1 || y2 < y1)
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = qMax(1, metrics.height());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Only lines that fit entirely are drawn: a 50-pixel box with 16-pixel lines takes 3 lines,
    // the first baseline at y1 + 16.
    const int count = qMin(int(lines.size()), (y2 - y1) / lineHeight);
    for (int i = 0; i < count; ++i) {
        QString line = lines.at(i);
        // Characters are chopped from the end until the line fits, but at least one is always
        // kept.
        while (line.size() > 1 && metrics.horizontalAdvance(line) > x2 - x1)
            line.chop(1);
        painter.drawText(x1, y1 + (i + 1) * lineHeight, line);
    }
}

void TimeLineLight::paint(QPainter *painter)
{
    if (!m_form)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The cached picture is reused unless its size or view no longer match; edits call redraw
    // themselves.
    if (m_picture.isNull() || QSizeF(m_picture.size()) != size() || m_pictureView != currentView())
        rebuild();
    painter->drawImage(0, 0, m_picture);

    const TimeLineProject &p = m_form->project();
    const int w = int(width());
    const int h = int(height());
    if (p.rubberBand) {
        painter->setPen(Qt::white);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(p.rubberBandX, p.rubberBandY, p.rubberBandWidth, p.rubberBandHeight);
    }
    // The start is inclusive and the end exclusive, so a marker at viewEnd is not drawn at the
    // right border.
    if (p.viewStart <= p.playTime && p.playTime < p.viewEnd) {
        const int x = m_form->timeToX(p.playTime);
        painter->setPen(Qt::white);
        painter->drawLine(x, 0, x, h);
    }
    // The stretch past the project's duration is shaded with half-opaque white.
    if (p.viewEnd > p.duration) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->setOpacity(0.5);
        const int from = m_form->timeToX(p.duration);
        painter->drawRect(from, 0, w - from, h);
        painter->setOpacity(1.0);
    }
}

// ---- Hit test ----

TimeLineItem *TimeLineLight::itemAt(qint16 x, qint16 y) const
{
    const qint16 track = m_form->getTrackAtY(y);
    // The value is -1 below the last track, so such presses hit no item.
    if (track < 0)
        return nullptr;
    TimeLineProject &p = m_form->project();
    for (auto it = p.items.rbegin(); it != p.items.rend(); ++it) {
        TimeLineItem &item = *it;
        if (item.trackIndex != track || item.startTime > p.viewEnd)
            continue;
        const int left = m_form->timeToX(item.startTime);
        // Both edges count as hits; an item running past the view is hit up to the view's end.
        const int right = m_form->timeToX(visibleEndOf(item, p.viewEnd));
        if (left <= x && x <= right)
            return &item;
    }
    return nullptr;
}

bool TimeLineLight::inResizeZone(const TimeLineItem &item, qint16 x) const
{
    if (item.type != TimeLineItem::GENERATOR && item.type != TimeLineItem::MEDIA)
        return false;
    const int endX = m_form->timeToX(endOf(item));
    // The zone is the last 10 pixels up to the full end: for endX 200, x 191..200. An item running
    // past the view therefore has its zone off screen.
    return endX - 10 < x && x <= endX;
}

void TimeLineLight::bandSelect(QPoint a, QPoint b)
{
    // Corners are normalised, so a band dragged up or to the left selects the same items.
    const int left = qMin(a.x(), b.x());
    const int right = qMax(a.x(), b.x());
    const int top = qMin(a.y(), b.y());
    const int bottom = qMax(a.y(), b.y());
    TimeLineProject &p = m_form->project();
    for (TimeLineItem &item : p.items) {
        if (!trackShown(item.trackIndex))
            continue;
        const int trackTop = m_form->getTrackY(item.trackIndex);
        const int trackHeight = p.tracks.at(item.trackIndex).height;
        const int itemLeft = m_form->timeToX(item.startTime);
        const int itemRight = m_form->timeToX(visibleEndOf(item, p.viewEnd));
        // The band only adds to the selection; the !selected test keeps selectedCount exact when a
        // drag calls this on every move.
        if (itemLeft <= right && itemRight >= left && trackTop <= bottom
            && trackTop + trackHeight >= top && !item.selected) {
            item.selected = true;
            ++p.selectedCount;
        }
    }
    redraw();
}

// ---- Mouse ----

void TimeLineLight::mousePressEvent(QMouseEvent *event)
{
    // The event is accepted even when ignored, so it does not pass to the items beneath.
    event->accept();
    if (!acceptsInput() || event->button() != Qt::LeftButton)
        return;
    const qint16 x = pointerPixel(event->position().x());
    const qint16 y = pointerPixel(event->position().y());
    TimeLineProject &p = m_form->project();
    m_pressed = true;
    m_moved = false;
    m_pressX = x;
    m_pressY = y;
    m_holdTimer.start();

    if (TimeLineItem *item = itemAt(x, y)) {
        m_press = Press::Item;
        if (inResizeZone(*item, x)) {
            p.resizingItem = item;
        } else {
            p.movingItem = item;
            // The pointer's offset from the item's left edge is kept so that the item follows
            // without jumping: press at x 130 on an item at 100 gives 30, and the pointer at 180
            // then places the start at xToTime(150).
            p.dragOriginX = qint16(x - m_form->timeToX(item->startTime));
        }
        return;
    }
    m_press = Press::Empty;
    p.movingItem = nullptr;
    // A press on empty space clears the selection and anchors a rubber band at the press point.
    unselectAll();
    redraw();
    p.rubberBand = true;
    p.rubberBandX = x;
    p.rubberBandY = y;
    p.rubberBandWidth = 0;
    p.rubberBandHeight = 0;
    p.dragOriginX = x;
    p.dragOriginY = y;
}

void TimeLineLight::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!acceptsInput())
        return;
    TimeLineProject &p = m_form->project();
    TimeLineItem *resizing = liveItem(p.resizingItem);
    TimeLineItem *moving = liveItem(p.movingItem);
    if (!resizing && !moving && !p.rubberBand)
        return;
    const qint16 x = pointerPixel(event->position().x());
    const qint16 y = pointerPixel(event->position().y());
    // Moving more than 5 pixels marks the press as moved, which cancels both the click toggle on
    // release and the press-and-hold action.
    if (std::abs(x - m_pressX) > 5 || std::abs(y - m_pressY) > 5)
        m_moved = true;

    if (resizing) {
        // A long item may start further before the pointer than an int
        // spans; it stops at the longest an item can be.
        qint64 length = qMin(qint64(m_form->xToTime(x)) - resizing->startTime,
            qint64(std::numeric_limits<int>::max()));
        if (length < 3)
            length = 2;
        for (const TimeLineItem &other : p.items) {
            if (&other != resizing && other.trackIndex == resizing->trackIndex
                && other.startTime > resizing->startTime
                && other.startTime < resizing->startTime + length) {
                length = qint64(other.startTime) - resizing->startTime;
                break;
            }
        }
        resizing->length = int(length);
        redraw();
        emit itemMoved();
    } else if (moving) {
        const int start = m_form->xToTime(qint16(x - p.dragOriginX));
        // moveItem may refuse the place; the items then stay where they were, and the redraw shows
        // them unchanged.
        m_form->moveItem(moving, start, m_form->getTrackAtY(y));
        redraw();
        emit itemMoved();
    } else {
        p.rubberBandX = p.dragOriginX;
        p.rubberBandY = p.dragOriginY;
        // Dragging up or to the left gives a negative width or height; the rectangle is drawn from
        // the anchor either way.
        p.rubberBandWidth = qint16(x - p.dragOriginX);
        p.rubberBandHeight = qint16(y - p.dragOriginY);
        update();
        bandSelect(QPoint(p.dragOriginX, p.dragOriginY), QPoint(x, y));
    }
}

void TimeLineLight::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form)
        return;
    if (!acceptsInput()) {
        // If input stopped being accepted during a drag (play started, busy, edit left), the drag
        // is dropped without finishing its click or band.
        abandonDrag();
        return;
    }
    TimeLineProject &p = m_form->project();
    const qint16 x = pointerPixel(event->position().x());
    const qint16 y = pointerPixel(event->position().y());

    if (event->button() == Qt::RightButton) {
        if (liveItem(p.movingItem))
            return;
        if (TimeLineItem *item = itemAt(x, y)) {
            // A right click on an already selected item keeps a multi-selection; any other right
            // click on an item selects that item alone.
            if (!item->selected) {
                unselectAll();
                item->selected = true;
                p.selectedCount = 1;
            }
            redraw();
            emit itemClicked(m_form->itemHandle(item), short(item->type));
        } else {
            unselectAll();
            redraw();
            const qint16 track = m_form->getTrackAtY(y);
            if (track < p.tracks.size())
                emit click(m_form->xToTime(x), track);
        }
        p.movingItem = nullptr;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    m_pressed = false;
    if (p.resizingItem) {
        p.resizingItem = nullptr;
    } else if (p.movingItem) {
        TimeLineItem *moving = liveItem(p.movingItem);
        // Only a short click toggles: no movement, released while the hold timer still runs.
        if (moving && !m_moved && m_holdTimer.isActive()) {
            moving->selected = !moving->selected;
            p.selectedCount = qint16(p.selectedCount + (moving->selected ? 1 : -1));
        }
        p.movingItem = nullptr;
        redraw();
    } else if (p.rubberBand) {
        p.rubberBand = false;
        bandSelect(QPoint(p.dragOriginX, p.dragOriginY), QPoint(x, y));
    }
    m_holdTimer.stop();
    m_moved = false;
    m_press = Press::None;
}

void TimeLineLight::abandonDrag()
{
    TimeLineProject &p = m_form->project();
    const bool band = p.rubberBand;
    p.rubberBand = false;
    p.movingItem = nullptr;
    p.resizingItem = nullptr;
    m_pressed = false;
    m_moved = false;
    m_press = Press::None;
    m_holdTimer.stop();
    // Only the band needs a repaint, since paint draws it over the picture.
    if (band)
        update();
}

void TimeLineLight::mousePressAndHoldEvent()
{
    if (!acceptsInput() || m_moved)
        return;
    TimeLineProject &p = m_form->project();
    // Holding on an item selects it (it never deselects) and reports it as a right click does.
    if (TimeLineItem *moving = liveItem(p.movingItem)) {
        if (!moving->selected) {
            moving->selected = true;
            ++p.selectedCount;
        }
        redraw();
        emit itemClicked(m_form->itemHandle(moving), short(moving->type));
        return;
    }
    // A press that caught an item (a resize, or one whose project has since
    // been replaced) is no press on empty space.
    if (!m_pressed || m_press != Press::Empty)
        return;
    // The position is the press point, as the pointer has not moved more than 5 pixels.
    const qint16 track = m_form->getTrackAtY(m_pressY);
    if (track < p.tracks.size()) {
        unselectAll();
        redraw();
        emit click(m_form->xToTime(m_pressX), track);
    }
}

void TimeLineLight::hoverMoveEvent(QHoverEvent *event)
{
    event->accept();
    // While items can't be moved (not editing, playing), the plain arrow,
    // also over the item that had the hand before.
    if (!acceptsInput()) {
        // Sets the cursor as an arrow whenever input is refused, so a hand or resize cursor left
        // from editing is cleared.
        setCursor(Qt::ArrowCursor);
        return;
    }
    const qint16 x = pointerPixel(event->position().x());
    const qint16 y = pointerPixel(event->position().y());
    const TimeLineItem *item = itemAt(x, y);
    if (!item)
        setCursor(Qt::ArrowCursor);
    else if (inResizeZone(*item, x))
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(Qt::OpenHandCursor);
}
