/*
 * A Qt Quick painted item that draws and edits the current generator channel's curve points of the
 * handler named by its object text. Each invokable and mouse handler takes the handler's mutex,
 * copies the item size into m_size, and converts between values (0..65535) and pixels with X/Y and
 * V/W, which keep a 15-pixel margin. Edits go to editedList(), which is the current fixture's copy
 * or the channel's own points, and are then carried to the fixtures' copies by point index. Mode 0
 * edits single points. Modes 1 and 2 move or resize the whole curve: a preview rectangle is drawn
 * during the drag and the change is applied on release. Signals and cursor changes happen after
 * the lock is released.
 */
#include "GeneratorGraph.h"

#include "Generator.h"
#include "GeneratorForm.h"
#include "GeneratorItemMath.h"

#include <QCursor>
#include <QHoverEvent>
#include <QImageReader>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QThread>

#include <cstdlib>
#include <utility>

namespace {
// Bounds a 64-bit result to the point coordinate range: -3 gives 0, 70000 gives 65535.
qint32 clamp16(qint64 v)
{
    return qint32(qBound(qint64(0), v, qint64(65535)));
}

// Built once at construction: pixel (i, j) of the 257x257 image takes wheelColor(i, j), with both
// ends 0 and 256 included.
QImage makeWheelImage()
{
    QImage image(257, 257, QImage::Format_RGB32);
    for (int j = 0; j <= 256; ++j) {
        for (int i = 0; i <= 256; ++i)
            image.setPixel(i, j, wheelColor(qint16(i), qint16(j)).rgb());
    }
    return image;
}

QImage loadDisabledIcon()
{
    // Icons are published under their bare names.
    QImageReader reader(QStringLiteral(":/GFX/Icons/disabled"), "svg");
    reader.setScaledSize(QSize(32, 32));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

// The hold timer, the mouse buttons and the hover events set here drive the press-and-hold report,
// the right-click menu and the hover cursor and tooltip handled below.
GeneratorGraph::GeneratorGraph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_wheelImage(makeWheelImage())
    , m_disabledIcon(loadDisabledIcon())
{
    // A child, so that tests can find it.
    m_holdTimer.setParent(this);
    // A left press held for 750 ms without dragging more than 5 px is reported by
    // mousePressAndHoldEvent as a click.
    m_holdTimer.setInterval(750);
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &GeneratorGraph::mousePressAndHoldEvent);
    // All buttons are taken so that a right release reaches the point menu and any other button
    // press can clear the selection.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

// Text that names no live handler leaves m_form null, and then every invokable and mouse handler
// returns at once.
void GeneratorGraph::setGeneratorFormObject(const QString &text)
{
    m_formText = text;
    m_form = GeneratorForm::fromObjectText(text);
}

// The move or resize preview, all zero when no drag is under way. It is anchored at the box's
// bottom pixel, so its height (top minus bottom) is negative.
QRect GeneratorGraph::previewRect() const
{
    return QRect(m_previewX, m_previewY, m_previewWidth, m_previewHeight);
}

// Off the item's thread it returns m_syncedSize instead of calling size().
QSizeF GeneratorGraph::paintSize() const
{
    return QThread::currentThread() == thread() ? size() : m_syncedSize;
}

// ---- Coordinates and lists, under the handler's mutex ----

bool GeneratorGraph::hasSpan() const
{
    // Every handler checks this after taking m_size and before mapping coordinates, because Y and
    // W divide by the height minus the margins.
    return GeneratorItemMath::hasSpan(m_size.width())
        && GeneratorItemMath::hasSpan(m_size.height());
}

qint32 GeneratorGraph::X(qint64 v) const
{
    return GeneratorItemMath::valueToPixel(m_size.width(), v);
}

qint32 GeneratorGraph::Y(qint64 v) const
{
    // 15-pixel margins at top and bottom, with the value axis pointing up. With h = 330, value 0
    // maps to pixel 314 and value 65535 to pixel 14.
    const double h = m_size.height();
    return GeneratorItemMath::truncate32(h - 1 - (h - 30) * double(v) / 65535 - 15);
}

qint32 GeneratorGraph::V(qint32 x) const
{
    return GeneratorItemMath::pixelToValue(m_size.width(), x);
}

qint32 GeneratorGraph::W(qint32 y) const
{
    // Inverse of Y, using the same margins. With h = 330, y = 165 gives about 32767 and y = 15
    // gives 65535. Pixels near the edges can give values slightly outside 0..65535, which callers
    // clamp.
    const qint32 offset = qint32(qint16(y)) - 15;
    return GeneratorItemMath::truncate32(
        65535 - double(qint64(offset) * 65535) / (m_size.height() - 30));
}

// The smallest distance in value units kept between neighbouring points and used for snapping. It
// is derived from the width.
qint32 GeneratorGraph::gap() const
{
    return GeneratorItemMath::gap(m_size.width());
}

// Looks up the fixture's copy of the current channel's points by the channel's index into
// fixture.channels. It returns null with no current channel or when the fixture lacks that
// channel. It needs a non-null m_form.
QList<GeneratorPoint> *GeneratorGraph::copyOf(GeneratorFixture &fixture) const
{
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || channel->index < 0 || channel->index >= fixture.channels.size())
        return nullptr;
    return &fixture.channels[channel->index].points;
}

// When a fixture is current, the list is that fixture's copy, and it is null if that fixture has
// no copy. Otherwise it is the channel's own points.
QList<GeneratorPoint> *GeneratorGraph::editedList() const
{
    GeneratorChannel *channel = m_form ? m_form->currentChannel() : nullptr;
    if (!channel)
        return nullptr;
    if (GeneratorFixture *fixture = m_form->currentFixture())
        return copyOf(*fixture);
    return &channel->points;
}

// Hit test on a 25x25 pixel square around each point, in list order, so the first overlapping
// point wins. A point drawn at (100, 50) is hit by (110, 40) but not by (113, 50).
qint16 GeneratorGraph::pointAt(qint32 x, qint32 y) const
{
    const QList<GeneratorPoint> *points = editedList();
    if (!points)
        return -1;
    const qint16 x16 = qint16(x);
    const qint16 y16 = qint16(y);
    for (int i = 0; i < points->size(); ++i) {
        const qint16 px = qint16(X(points->at(i).x));
        const qint16 py = qint16(Y(points->at(i).y));
        if (px - 12 <= x16 && x16 <= px + 12 && py - 12 <= y16 && y16 <= py + 12)
            return qint16(i);
    }
    return -1;
}

// On a single channel the first point stays at 0 and the last at 65535,
// both carry the same level, neighbours stay a gap apart and time is x.
void GeneratorGraph::constrainPointPosition(QList<GeneratorPoint> &points, int i)
{
    // Only single channels are constrained. The next neighbour is applied first and the previous
    // one second, so the previous bound wins when both press in. With gap 500, neighbours at 1000
    // and 1800, and p.x 1500: the next bound gives 1300, then the previous bound raises it back to
    // 1500.
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || channel->Type != GeneratorChannel::TypeSingle)
        return;
    if (i < 0)
        i = m_selectedPoint;
    if (i < 0 || i >= points.size())
        return;
    const qint32 g = gap();
    const int last = points.size() - 1;
    GeneratorPoint &p = points[i];
    if (i != last) {
        if (p.x >= points.at(i + 1).x - g)
            p.x = points.at(i + 1).x - g;
    } else {
        p.x = 65535;
        points[0].y = p.y;
    }
    if (i == 0) {
        p.x = 0;
        points[last].y = p.y;
    } else if (p.x <= points.at(i - 1).x + g) {
        p.x = points.at(i - 1).x + g;
    }
    p.time = p.x;
}

// A negative index means the selected point.
void GeneratorGraph::setPointPosition(qint32 x, qint32 y, int index, bool skipRule)
{
    GeneratorChannel *channel = m_form->currentChannel();
    QList<GeneratorPoint> *points = editedList();
    const int i = index < 0 ? m_selectedPoint : index;
    if (!channel || !points || i < 0 || i >= points->size())
        return;

    GeneratorPoint &p = (*points)[i];
    const qint32 oldX = p.x;
    const qint32 oldY = p.y;
    // A single channel's point moves in time on the time scale only.
    if (channel->Type != GeneratorChannel::TypeSingle)
        p.x = clamp16(x);
    p.y = clamp16(y);
    // skipRule is set by the whole-curve move or resize, which sets the points one after another.
    // Constraining there would clamp a point against a neighbour that has not moved yet.
    if (!skipRule)
        constrainPointPosition(*points, i);

    // Snapping: a point that comes within a gap of another in both axes takes that point's exact
    // position. With gap 500, (10200, 20300) lands on (10000, 20000).
    const qint32 g = gap();
    for (int j = 0; j < points->size(); ++j) {
        const GeneratorPoint &other = points->at(j);
        if (j != i && std::abs(other.x - p.x) < g && std::abs(other.y - p.y) < g) {
            p.x = other.x;
            p.y = other.y;
            break;
        }
    }

    // With a current fixture, only the other selected fixtures get the same absolute position.
    // Without one, every fixture's copy is shifted by the same delta and clamped. Copies are
    // matched by index, and shorter ones are skipped.
    GeneratorFixture *current = m_form->currentFixture();
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        if (current && (&fixture == current || !fixture.selected))
            continue;
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (!copy || i >= copy->size())
            continue;
        GeneratorPoint &c = (*copy)[i];
        if (current) {
            c.x = p.x;
            c.y = p.y;
        } else {
            // Each fixture keeps its offset from the channel's curve.
            c.x = clamp16(qint64(c.x) + p.x - oldX);
            c.y = clamp16(qint64(c.y) + p.y - oldY);
        }
        if (!skipRule)
            constrainPointPosition(*copy, i);
    }
}

// Compares the value's high byte (its DMX level) with each level's inclusive range and returns the
// first match. For example, 0x8000 is 128 and falls in 100..150. The result points into the levels
// argument, so callers keep that list alive.
const FixtureLevel *GeneratorGraph::levelOfPoint(
    const QList<FixtureLevel> &levels, qint32 value) const
{
    const int dmx = value >> 8;
    for (const FixtureLevel &level : levels) {
        if (level.start <= dmx && dmx <= level.end)
            return &level;
    }
    return nullptr;
}

// The transition wraps: point 0, or a negative point, reports the last point's transition. The
// percent is filled only for single-levels channels.
GeneratorGraph::PointInfo GeneratorGraph::pointInfo(qint16 point) const
{
    PointInfo info;
    const GeneratorChannel *channel = m_form->currentChannel();
    const QList<GeneratorPoint> *points = editedList();
    if (!channel || !points || point >= points->size() || points->isEmpty())
        return info;
    // A point's incoming segment is stored on the point before it.
    info.transition
        = short(point <= 0 ? points->last().transition : points->at(point - 1).transition);
    if (channel->Type != GeneratorChannel::TypeSingleLevels || point < 0)
        return info;
    const qint32 value = points->at(point).value;
    const QList<FixtureLevel> levels = m_form->currentLevelsLocked();
    const FixtureLevel *level = levelOfPoint(levels, value);
    // Without a level, the percent is of the full range. A fixed or one-value level gives -1.
    // Otherwise it is the position inside the level: level 100..200 with value>>8 = 150 gives
    // (15000 - 10000) / 100 = 50.
    if (!level)
        info.percent = int(qint64(value) * 100 / 65535);
    else if (level->start == level->end || level->fixed)
        info.percent = -1;
    else
        info.percent = ((value >> 8) * 100 - level->start * 100) / (level->end - level->start);
    return info;
}

// The text depends on the channel type: DMX level and seconds for single and single-levels, pan
// and tilt bytes for pan/tilt, and otherwise the wheel colour under the point as RGB or CMY. The
// position is the point's pixel. Invalid input gives an empty tooltip.
GeneratorGraph::ToolTip GeneratorGraph::toolTipFor(qint16 point) const
{
    const GeneratorChannel *channel = m_form ? m_form->currentChannel() : nullptr;
    const QList<GeneratorPoint> *points = editedList();
    if (point < 0 || !channel || !points || point >= points->size())
        return {};
    const GeneratorPoint &p = points->at(point);
    const qint64 duration = m_form->project()->Duration;
    const QString dash = QStringLiteral(" - ");
    QString text;
    switch (channel->Type) {
    case GeneratorChannel::TypeSingle:
        text = QString::number(p.y >> 8) + dash + GeneratorItemMath::secondsText(duration, p.x);
        break;
    case GeneratorChannel::TypeSingleLevels:
        text = QString::number(p.value >> 8) + dash
            + GeneratorItemMath::secondsText(duration, p.time);
        break;
    case GeneratorChannel::TypePanTilt:
        text = QString::number(p.x >> 8) + dash + QString::number(p.y >> 8);
        break;
    default: {
        // Values are scaled to 0..255 for the wheel. x 65535 gives column 255, and y 0 gives row
        // 255 because the wheel's rows run opposite to the value axis.
        const QColor c = wheelColor(qint16(p.x / 257), qint16(255 - p.y / 257));
        if (channel->Type == GeneratorChannel::TypeRgb)
            text = QStringList {QString::number(c.red()), QString::number(c.green()),
                QString::number(c.blue())}
                       .join(dash);
        else
            text = QStringList {QString::number(c.cyan()), QString::number(c.magenta()),
                QString::number(c.yellow())}
                       .join(dash);
        break;
    }
    }
    return {short(X(p.x)), short(Y(p.y)), text};
}

// top comes from boxMaxY because pixel rows grow downward, so top <= bottom. Callers must have
// checked that a channel is current.
GeneratorGraph::Box GeneratorGraph::curveBox() const
{
    const GeneratorChannel *channel = m_form->currentChannel();
    return {qint16(X(channel->boxMinX)), qint16(X(channel->boxMaxX)), qint16(Y(channel->boxMaxY)),
        qint16(Y(channel->boxMinY))};
}

// ---- Invokables ----

void GeneratorGraph::addPoint(short mouseX, short mouseY, short levelIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    // The size is copied under the lock so that every mapping in this call uses one size.
    m_size = size();
    GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || !hasSpan())
        return;
    QList<GeneratorPoint> &points = channel->points;

    GeneratorPoint p;
    p.x = clamp16(V(mouseX));
    p.y = clamp16(W(mouseY));
    int at = 0;
    // Inserts before the first point whose x is greater than the click, or before the last point.
    if (channel->Type == GeneratorChannel::TypeSingle) {
        const int n = points.size();
        at = n - 1;
        for (int i = 0; i < n; ++i) {
            if (points.at(i).x > p.x) {
                at = i;
                break;
            }
        }
        // Only between two points, and only where the new one can keep a gap
        // from both: a click at or beyond the end goes before the last point.
        if (n < 2 || at < 1 || points.at(at).x - points.at(at - 1).x < 2 * gap())
            return;
        p.time = p.x;
        p.value = 0;
        // The new point takes the transition of the point it is inserted before.
        p.transition = points.at(at).transition;
    } else if (points.isEmpty()) {
        // The first point of an empty non-single channel starts at time 0 at full value.
        p.time = 0;
        p.value = 65535;
        p.transition = GeneratorPoint::TransitionPoint;
    } else {
        // After the first point of the segment that passes nearest.
        qint64 best = 65535;
        int winner = 0;
        GeneratorPoint on;
        for (int s = 0; s < points.size(); ++s) {
            for (int k = 0; k < 30; ++k) {
                channel->interpolate(points, qint16(s), float(k), 30.0f, on);
                const qint64 d = std::abs(qint64(on.x) - p.x) + std::abs(qint64(on.y) - p.y);
                if (d < best) {
                    best = d;
                    winner = s;
                }
            }
        }
        const GeneratorPoint &m = points.at(winner);
        const qint32 next = winner == points.size() - 1 ? 65535 : points.at(winner + 1).time;
        at = winner + 1;
        p.transition = m.transition;
        p.value = 65535;
        // The midpoint in time between the segment's start and the next point, or 65535 after the
        // last point. For example, 1000 and 3000 give 2000.
        p.time = (m.time + next) / 2;
    }
    if (channel->Type != GeneratorChannel::TypeSingle) {
        const QList<FixtureLevel> levels = m_form->currentLevelsLocked();
        if (levelIndex >= 0 && levelIndex < levels.size()) {
            const FixtureLevel &level = levels.at(levelIndex);
            // The level's DMX midpoint scaled to 16 bits and rounded down to a whole DMX step.
            // Level 100..151 gives 251 * 128 = 32128, masked to 32000, which is 125 * 256.
            p.value = ((level.start + level.end) * 128) & ~0xff;
        }
    }

    // The point goes into the channel's own list even when a fixture is current. Then the same
    // point goes into every fixture copy at the same index, and each list is constrained on its
    // own.
    points.insert(at, p);
    constrainPointPosition(points, at);
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (!copy || at > copy->size())
            continue;
        copy->insert(at, p);
        constrainPointPosition(*copy, at);
    }
}

// The index is checked against the channel's own points, and the point is then removed from the
// channel and from every copy long enough to hold it.
void GeneratorGraph::deletePoint(short pointIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || pointIndex < 0 || pointIndex >= channel->points.size())
        return;
    const int last = channel->points.size() - 1;
    switch (channel->Type) {
    case GeneratorChannel::TypeSingle:
        // The ends of a single channel are fixed.
        if (pointIndex == 0 || pointIndex == last)
            return;
        break;
    case GeneratorChannel::TypeSingleLevels:
        if (pointIndex == 0 && last > 0) {
            // The next point becomes the start.
            channel->points[1].time = 0;
            for (GeneratorFixture &fixture : m_form->project()->fixtures) {
                QList<GeneratorPoint> *copy = copyOf(fixture);
                if (copy && copy->size() > 1)
                    (*copy)[1].time = 0;
            }
        }
        break;
    default:
        // On the other non-level types the first point cannot be deleted. On single-levels,
        // deleting the only point empties the list.
        if (pointIndex == 0)
            return;
        break;
    }
    channel->points.removeAt(pointIndex);
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && pointIndex < copy->size())
            copy->removeAt(pointIndex);
    }
}

void GeneratorGraph::disablePoint(short pointIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || pointIndex < 0)
        return;
    // With a fixture current, only that fixture's copy is toggled.
    if (GeneratorFixture *fixture = m_form->currentFixture()) {
        QList<GeneratorPoint> *copy = copyOf(*fixture);
        if (copy && pointIndex < copy->size())
            (*copy)[pointIndex].disabled = !copy->at(pointIndex).disabled;
        return;
    }
    if (pointIndex >= channel->points.size())
        return;
    // Without a current fixture, every copy is set to the channel's new state, so copies that
    // differed are brought back in line.
    const bool disabled = !channel->points.at(pointIndex).disabled;
    channel->points[pointIndex].disabled = disabled;
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && pointIndex < copy->size())
            (*copy)[pointIndex].disabled = disabled;
    }
}

// Spreads a point across the fixtures. The first and last fixtures' copies stay, and each middle
// one is placed linearly by its index field: with 5 fixtures, first x 0 and last x 40000, index 2
// gets 20000.
void GeneratorGraph::fanPoint(short pointIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    m_size = size();
    GeneratorChannel *channel = m_form->currentChannel();
    StableList<GeneratorFixture> &fixtures = m_form->project()->fixtures;
    const int n = fixtures.size();
    if (!channel || n < 2 || pointIndex < 0)
        return;
    // The single channel's rule needs the gap.
    if (channel->Type == GeneratorChannel::TypeSingle && !hasSpan())
        return;
    const QList<GeneratorPoint> *first = copyOf(fixtures[0]);
    const QList<GeneratorPoint> *lastCopy = copyOf(fixtures[n - 1]);
    if (!first || !lastCopy || pointIndex >= first->size() || pointIndex >= lastCopy->size())
        return;
    const GeneratorPoint f = first->at(pointIndex);
    const GeneratorPoint l = lastCopy->at(pointIndex);
    for (int i = 1; i < n - 1; ++i) {
        GeneratorFixture &fixture = fixtures[i];
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (!copy || pointIndex >= copy->size())
            continue;
        const qint64 k = fixture.index;
        (*copy)[pointIndex].x = qint32(f.x + (qint64(l.x) - f.x) * k / (n - 1));
        (*copy)[pointIndex].y = qint32(f.y + (qint64(l.y) - f.y) * k / (n - 1));
        constrainPointPosition(*copy, pointIndex);
    }
}

QString GeneratorGraph::getPointName(short pointIndex)
{
    if (!m_form)
        return QString();
    QMutexLocker locker(m_form->mutex());
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || pointIndex < 0 || pointIndex >= channel->points.size())
        return QString();
    // Reads the channel's own point, not a fixture's copy.
    return channel->points.at(pointIndex).name;
}

void GeneratorGraph::renamePoint(short pointIndex, QString name)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || pointIndex < 0 || pointIndex >= channel->points.size())
        return;
    // The name goes to the channel and to every copy.
    channel->points[pointIndex].name = name;
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && pointIndex < copy->size())
            (*copy)[pointIndex].name = name;
    }
}

void GeneratorGraph::resetPoint(short pointIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel || pointIndex < 0 || pointIndex >= channel->points.size())
        return;
    // Copies the channel's point over the copies: with a current fixture, over that fixture's and
    // the selected ones'; without one, over every fixture's.
    const GeneratorPoint &point = channel->points.at(pointIndex);
    const GeneratorFixture *current = m_form->currentFixture();
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        if (current && &fixture != current && !fixture.selected)
            continue;
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && pointIndex < copy->size())
            (*copy)[pointIndex] = point;
    }
}

void GeneratorGraph::reversePointsOrder()
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel)
        return;
    // On a single channel x is the point's time, which stays in place.
    const bool keepX = channel->Type == GeneratorChannel::TypeSingle;
    // Swaps the shape pairwise from both ends; the middle point of an odd count stays put. Name,
    // disabled flag and time stay with their index.
    const auto reverse = [keepX](QList<GeneratorPoint> &points) {
        const int count = points.size();
        for (int i = 0; i < count / 2; ++i) {
            GeneratorPoint &a = points[i];
            GeneratorPoint &b = points[count - 1 - i];
            if (!keepX)
                std::swap(a.x, b.x);
            std::swap(a.y, b.y);
            std::swap(a.value, b.value);
            std::swap(a.transition, b.transition);
        }
    };
    if (QList<GeneratorPoint> *points = editedList())
        reverse(*points);
    // With a fixture current, only its copy is reversed; otherwise the channel list and then every
    // copy are reversed.
    if (m_form->currentFixture())
        return;
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        if (QList<GeneratorPoint> *copy = copyOf(fixture))
            reverse(*copy);
    }
}

void GeneratorGraph::setPointPercent(short pointIndex, short percent)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *channel = m_form->currentChannel();
    QList<GeneratorPoint> *points = editedList();
    // Percentages exist only for single-levels channels.
    if (!channel || channel->Type != GeneratorChannel::TypeSingleLevels || !points || pointIndex < 0
        || pointIndex >= points->size())
        return;
    const QList<FixtureLevel> levels = m_form->currentLevelsLocked();
    const FixtureLevel *level = levelOfPoint(levels, points->at(pointIndex).value);
    if (level && level->start == level->end)
        return;
    // Inside a level: level 100..200 at 50% gives (50 + 100) * 256 = 38400. Without a level, 50%
    // of 65535 gives 32767. The level is looked up from the edited list's current value.
    const qint64 value = level
        ? ((qint64(level->end - level->start) * percent / 100) + level->start) * 256
        : qint64(percent) * 65535 / 100;
    const qint32 newValue = clamp16(value);

    if (m_form->currentFixture()) {
        (*points)[pointIndex].value = newValue;
        return;
    }
    if (pointIndex >= channel->points.size())
        return;
    const qint32 old = channel->points.at(pointIndex).value;
    // Copies set apart keep their own value.
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && pointIndex < copy->size() && copy->at(pointIndex).value == old)
            (*copy)[pointIndex].value = newValue;
    }
    channel->points[pointIndex].value = newValue;
}

void GeneratorGraph::setPointTransition(short pointIndex, short transition)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *channel = m_form->currentChannel();
    QList<GeneratorPoint> *points = editedList();
    if (!channel || !points || points->isEmpty() || pointIndex >= points->size())
        return;
    // The incoming segment of a point is stored on the point before it.
    const int at = pointIndex <= 0 ? points->size() - 1 : pointIndex - 1;
    if (m_form->currentFixture()) {
        (*points)[at].transition = transition;
        return;
    }
    // Only copies still holding the channel's old transition follow the change.
    const qint32 old = channel->points.at(at).transition;
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        QList<GeneratorPoint> *copy = copyOf(fixture);
        if (copy && at < copy->size() && copy->at(at).transition == old)
            (*copy)[at].transition = transition;
    }
    channel->points[at].transition = transition;
}

// Turning it on always starts in mode 1; hovering then switches between 1 and 2. The preview is
// cleared either way. The lock is taken when a handler exists because the mouse handlers read
// these fields under it.
void GeneratorGraph::moveSizeCurve(bool value)
{
    if (!m_form) {
        m_mode = value ? 1 : 0;
        m_previewX = m_previewY = m_previewWidth = m_previewHeight = 0;
        return;
    }
    QMutexLocker locker(m_form->mutex());
    m_mode = value ? 1 : 0;
    m_previewX = m_previewY = m_previewWidth = m_previewHeight = 0;
}

void GeneratorGraph::showFixturesNumber(bool value)
{
    if (!m_form) {
        m_showNumbers = value;
        return;
    }
    QMutexLocker locker(m_form->mutex());
    m_showNumbers = value;
}

void GeneratorGraph::draw()
{
    if (!m_form)
        return;
    // Unlike the mouse handlers, which call renderBackgroundLocked under the mutex, this calls
    // renderBackground without holding it here.
    renderBackground();
    update();
}

// ---- Mouse ----

void GeneratorGraph::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted, even without a handler.
    event->accept();
    if (!m_form)
        return;
    const qint32 x = GeneratorItemMath::eventCoordinate(event->position().x());
    const qint32 y = GeneratorItemMath::eventCoordinate(event->position().y());
    bool repaint = false;
    {
        QMutexLocker locker(m_form->mutex());
        m_size = size();
        if (!hasSpan())
            return;
        if (event->button() != Qt::LeftButton) {
            m_selectedPoint = -1;
            return;
        }
        m_moved = false;
        const GeneratorChannel *channel = m_form->currentChannel();
        // In whole-curve mode, m_selectedPoint holds a part code, not a point index: 1 is the body
        // or left edge, 2 the right edge, 3 the top and 4 the bottom.
        if (m_mode != 0 && !m_form->currentFixture()) {
            // Grabbing the whole curve, or one of its edges.
            m_selectedPoint = -1;
            if (!channel)
                return;
            const Box b = curveBox();
            if (m_mode == 1) {
                if (!(b.left <= x && x <= b.right && b.top <= y && y <= b.bottom))
                    return;
                m_selectedPoint = 1;
            } else {
                if (!(b.left - 5 <= x && x <= b.right + 5 && b.top - 5 <= y && y <= b.bottom + 5))
                    return;
                if (channel->Type != GeneratorChannel::TypeSingle) {
                    if (x <= b.left + 5)
                        m_selectedPoint = 1;
                    if (x >= b.right - 5)
                        m_selectedPoint = 2;
                }
                // Later checks override earlier ones, so a corner near both top and left counts as
                // the top.
                if (y <= b.top + 5)
                    m_selectedPoint = 3;
                if (y >= b.bottom - 5)
                    m_selectedPoint = 4;
            }
            // The preview starts as the curve's box.
            m_previewX = b.left;
            m_previewY = b.bottom;
            m_previewWidth = qint16(b.right - b.left);
            m_previewHeight = qint16(b.top - b.bottom);
            m_pressX = qint16(x);
            m_pressY = qint16(y);
            repaint = true;
        } else {
            // A press away from every point selects -1 but still starts the hold timer, so holding
            // reports a click.
            m_selectedPoint = pointAt(x, y);
            m_pressX = qint16(x);
            m_pressY = qint16(y);
            m_pressedLeft = true;
            m_holdTimer.start();
        }
    }
    if (repaint)
        update();
}

void GeneratorGraph::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form || !(event->buttons() & Qt::LeftButton))
        return;
    qint32 x = GeneratorItemMath::eventCoordinate(event->position().x());
    qint32 y = GeneratorItemMath::eventCoordinate(event->position().y());
    ToolTip tip;
    qint16 moved = -1;
    {
        QMutexLocker locker(m_form->mutex());
        m_size = size();
        const double w = m_size.width();
        const double h = m_size.height();
        if (!hasSpan() || m_selectedPoint == -1 || !m_form->currentChannel())
            return;
        // A drag counts once it exceeds 5 px on either axis, and the flag stays set until release.
        if (std::abs(m_pressX - qint16(x)) > 5 || std::abs(m_pressY - qint16(y)) > 5)
            m_moved = true;

        if (m_mode != 0 && !m_form->currentFixture()) {
            const Box b = curveBox();
            if (m_mode == 1) {
                // The box stays inside the plot.
                if (x - m_pressX + b.left < 15)
                    x = m_pressX - b.left + 15;
                if (y - m_pressY + b.top < 15)
                    y = m_pressY - b.top + 15;
                if (x - m_pressX + b.right > w - 15)
                    x = GeneratorItemMath::truncate32(m_pressX + (w - 15 - b.right));
                if (y - m_pressY + b.bottom > h - 15)
                    y = GeneratorItemMath::truncate32(m_pressY + (h - 15 - b.bottom));
                m_previewX = qint16(b.left + x - m_pressX);
                m_previewY = qint16(b.bottom + y - m_pressY);
                m_previewWidth = qint16(b.right - b.left);
                m_previewHeight = qint16(b.top - b.bottom);
            } else {
                // The cursor is held inside the plot: with w 400, x 3 becomes 15 and x 390 becomes
                // 385.
                x = x < 16 ? 15 : qMin(x, GeneratorItemMath::truncate32(w - 15));
                y = y < 16 ? 15 : qMin(y, GeneratorItemMath::truncate32(h - 15));
                switch (m_selectedPoint) {
                case 1:
                    m_previewX = qint16(x);
                    m_previewY = b.bottom;
                    m_previewWidth = qint16(b.right - x);
                    m_previewHeight = qint16(b.top - b.bottom);
                    break;
                case 2:
                    m_previewX = b.left;
                    m_previewY = b.bottom;
                    m_previewWidth = qint16(x - b.left);
                    m_previewHeight = qint16(b.top - b.bottom);
                    break;
                case 3:
                    m_previewX = b.left;
                    m_previewY = b.bottom;
                    m_previewWidth = qint16(b.right - b.left);
                    m_previewHeight = qint16(y - b.bottom);
                    break;
                case 4:
                    m_previewX = b.left;
                    m_previewY = qint16(y);
                    m_previewWidth = qint16(b.right - b.left);
                    m_previewHeight = qint16(b.top - y);
                    break;
                default:
                    break;
                }
            }
        } else {
            if (!m_pressedLeft)
                return;
            x = x < 16 ? 15 : qMin(x, GeneratorItemMath::truncate32(w - 15));
            y = y < 16 ? 15 : qMin(y, GeneratorItemMath::truncate32(h - 15));
            // Values are set with the rules on, and the background is redrawn under the same lock.
            setPointPosition(V(x), W(y), m_selectedPoint, false);
            renderBackgroundLocked();
            tip = toolTipFor(m_selectedPoint);
            moved = m_selectedPoint;
        }
    }
    // Signals go out after the lock is released, since a slot that calls an invokable would lock
    // the same non-recursive mutex again.
    update();
    if (moved != -1) {
        emit pointToolTip(tip.x, tip.y, tip.text);
        emit pointMoved(moved);
    }
}

// Called under the mutex with a current channel and a span. The channel's box values are read
// once, so every point is scaled against the same box, and fixture copies follow through
// setPointPosition.
void GeneratorGraph::releaseMoveSize(qint32 x, qint32 y)
{
    GeneratorChannel *channel = m_form->currentChannel();
    const double w = m_size.width();
    const double h = m_size.height();
    const Box b = curveBox();
    QList<GeneratorPoint> &points = channel->points;
    if (m_mode == 1 && m_selectedPoint == 1) {
        if (x - m_pressX + b.left < 15)
            x = m_pressX - b.left + 15;
        if (y - m_pressY + b.top < 15)
            y = m_pressY - b.top + 15;
        if (x - m_pressX + b.right > w - 15)
            x = GeneratorItemMath::truncate32(m_pressX + (w - 15 - b.right));
        if (y - m_pressY + b.bottom > h - 15)
            y = GeneratorItemMath::truncate32(m_pressY + (h - 15 - b.bottom));
        // The move is measured in value units from the press. A zero move changes nothing.
        const qint32 dx = V(x) - V(m_pressX);
        const qint32 dy = W(y) - W(m_pressY);
        if (dx == 0 && dy == 0)
            return;
        for (int k = 0; k < points.size(); ++k)
            setPointPosition(points.at(k).x + dx, points.at(k).y + dy, k, true);
    } else if (m_mode == 2 && m_selectedPoint >= 1 && m_selectedPoint <= 4) {
        x = x < 16 ? 15 : qMin(x, GeneratorItemMath::truncate32(w - 15));
        y = y < 16 ? 15 : qMin(y, GeneratorItemMath::truncate32(h - 15));
        const qint64 minX = channel->boxMinX;
        const qint64 maxX = channel->boxMaxX;
        const qint64 minY = channel->boxMinY;
        const qint64 maxY = channel->boxMaxY;
        const qint64 vx = V(x);
        const qint64 wy = W(y);
        const int part = m_selectedPoint;
        // A zero-width or zero-height box cannot be scaled along that axis, and this return also
        // avoids dividing by zero.
        if ((part <= 2 && maxX == minX) || (part >= 3 && maxY == minY))
            return;
        for (int k = 0; k < points.size(); ++k) {
            const qint64 xk = points.at(k).x;
            const qint64 yk = points.at(k).y;
            qint64 nx = xk;
            qint64 ny = yk;
            switch (part) {
            case 1:
                // The left edge moves minX to the cursor and keeps maxX. With a box of
                // 10000..30000 and the edge dragged to 20000, a point at 10000 goes to 20000,
                // 30000 stays, and 20000 becomes 25000.
                nx = vx + (maxX - vx) * (xk - minX) / (maxX - minX);
                break;
            case 2:
                nx = minX + (vx - minX) * (xk - minX) / (maxX - minX);
                break;
            case 3:
                // The top edge maps maxY to the cursor and keeps minY. The bottom edge maps minY
                // to the cursor and keeps maxY.
                ny = minY + (yk - minY) * (wy - minY) / (maxY - minY);
                break;
            default:
                ny = wy + (yk - minY) * (maxY - wy) / (maxY - minY);
                break;
            }
            // Bounded to -1..65536 and then clamped by setPointPosition. On a single channel only
            // y changes, since setPointPosition leaves x alone there.
            setPointPosition(qint32(qBound(qint64(-1), nx, qint64(65536))),
                qint32(qBound(qint64(-1), ny, qint64(65536))), k, true);
        }
    }
}

void GeneratorGraph::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form)
        return;
    const qint32 x = GeneratorItemMath::eventCoordinate(event->position().x());
    const qint32 y = GeneratorItemMath::eventCoordinate(event->position().y());
    if (event->button() == Qt::LeftButton) {
        qint16 released = -1;
        bool repaint = false;
        {
            QMutexLocker locker(m_form->mutex());
            m_size = size();
            m_pressedLeft = false;
            m_holdTimer.stop();
            // Only a dragged point is reported as released; a plain click reports nothing here.
            if (m_selectedPoint != -1 && m_moved) {
                m_moved = false;
                released = m_selectedPoint;
            }
            if (m_mode != 0 && !m_form->currentFixture() && m_form->currentChannel() && hasSpan()) {
                // Applied before the release is reported, so the screen's
                // answer computes the moved curve.
                releaseMoveSize(x, y);
                m_previewX = m_previewY = m_previewWidth = m_previewHeight = 0;
                renderBackgroundLocked();
                repaint = true;
            }
            // The selection always ends with the left release, whether it was a point or a box
            // part.
            m_selectedPoint = -1;
        }
        if (repaint)
            update();
        if (released != -1)
            emit pointReleased(released);
    } else if (event->button() == Qt::RightButton) {
        PointInfo info;
        qint16 point;
        {
            QMutexLocker locker(m_form->mutex());
            m_size = size();
            // A right release selects the point under the cursor and opens its menu, or reports a
            // plain click on empty space.
            m_selectedPoint = pointAt(x, y);
            point = m_selectedPoint;
            if (point != -1)
                info = pointInfo(point);
        }
        if (point != -1)
            emit pointClicked(point, info.transition, info.percent);
        else
            emit click(short(x), short(y));
    }
}

void GeneratorGraph::mousePressAndHoldEvent()
{
    // Runs on the hold timer. It is skipped once the press has been dragged, and it reads the
    // selection without the mutex.
    if (!m_form || m_moved)
        return;
    PointInfo info;
    const qint16 point = m_selectedPoint;
    if (point != -1) {
        {
            QMutexLocker locker(m_form->mutex());
            info = pointInfo(point);
        }
        emit pointClicked(point, info.transition, info.percent);
    } else if (m_pressedLeft) {
        emit click(m_pressX, m_pressY);
    }
}

void GeneratorGraph::hoverMoveEvent(QHoverEvent *event)
{
    event->accept();
    if (!m_form)
        return;
    const qint32 x = GeneratorItemMath::eventCoordinate(event->position().x());
    const qint32 y = GeneratorItemMath::eventCoordinate(event->position().y());
    ToolTip tip;
    Qt::CursorShape shape = Qt::ArrowCursor;
    {
        QMutexLocker locker(m_form->mutex());
        m_size = size();
        const GeneratorChannel *channel = m_form->currentChannel();
        if (!hasSpan())
            return;
        // Hovering chooses the drag kind: the box's inside (inset by 5 px) gives mode 1, and the 5
        // px band around its border gives mode 2 when the box has both width and height. Outside,
        // the mode is kept and the cursor becomes an arrow.
        if (m_mode != 0 && !m_form->currentFixture()) {
            if (!channel)
                return;
            const Box b = curveBox();
            if (b.left + 5 <= x && x <= b.right - 5 && b.top + 5 <= y && y <= b.bottom - 5) {
                m_mode = 1;
                shape = Qt::OpenHandCursor;
            } else if (b.left - 5 <= x && x <= b.right + 5 && b.top - 5 <= y && y <= b.bottom + 5) {
                m_mode = b.left != b.right && b.top != b.bottom ? 2 : 1;
                // Vertical shapes override horizontal ones at corners. On a single channel the
                // current cursor is kept.
                shape = cursor().shape();
                if (channel->Type != GeneratorChannel::TypeSingle) {
                    if (x <= b.left + 5 || x >= b.right - 5)
                        shape = Qt::SizeHorCursor;
                    if (y <= b.top + 5 || y >= b.bottom - 5)
                        shape = Qt::SizeVerCursor;
                }
            }
            locker.unlock();
            setCursor(shape);
            return;
        }
        const qint16 point = pointAt(x, y);
        if (point != -1)
            shape = Qt::OpenHandCursor;
        // Sent on every hover move; away from a point the tooltip is empty.
        tip = toolTipFor(point);
    }
    setCursor(shape);
    emit pointToolTip(tip.x, tip.y, tip.text);
}
