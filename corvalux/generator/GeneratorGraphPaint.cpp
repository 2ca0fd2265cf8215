// What the curve editor paints. Background and curves go into the cached
// picture `background`, rebuilt only on demand; a repaint copies it and draws
// the live overlays (preview rectangle, fixture squares) over it, so the play
// position can follow the frame rate without rendering the curves again.

#include "GeneratorForm.h"
#include "GeneratorGraph.h"
#include "GeneratorItemMath.h"

#include <QFontMetrics>
#include <QMutexLocker>
#include <QPainter>

namespace {
// Pens for the channel's own curve use yellow and red; pens for a fixture's copy use white and
// magenta, so the two kinds of curve stay apart where they overlap.
const QColor kYellow(0xff, 0xff, 0x00);
const QColor kRed(0xff, 0x00, 0x00);
const QColor kMagenta(0xff, 0x00, 0xff);

// Every curve pen is 2 px wide. The dash pattern is counted in pen widths, so {1, 20} gives a 2 px
// dash followed by a 40 px gap, which marks jump segments without hiding what lies behind them.
QPen curvePen(const QColor &colour, bool dashed)
{
    QPen pen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    if (dashed)
        pen.setDashPattern({1, 20});
    return pen;
}

// Equal only when every point matches on position, time, value and transition; name and disabled
// state are not compared. A fixture copy that differs only by a rename therefore counts as
// unchanged.
bool samePoints(const QList<GeneratorPoint> &a, const QList<GeneratorPoint> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        const GeneratorPoint &p = a.at(i);
        const GeneratorPoint &q = b.at(i);
        if (p.x != q.x || p.y != q.y || p.time != q.time || p.value != q.value
            || p.transition != q.transition)
            return false;
    }
    return true;
}

// A level's name without the icon set it is filed under.
QString levelName(const FixtureLevel &level)
{
    // "set/strobe" gives "strobe"; a name with no slash is returned whole.
    const int slash = level.name.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? level.name.mid(slash + 1) : level.name;
}

// Clamps a screen coordinate into qint16 so that a point far outside the item is pinned to an edge
// value instead of wrapping, e.g. 40000 gives 32767.
qint16 saturate16(qint32 v)
{
    return qint16(qBound(qint32(-32768), v, qint32(32767)));
}
} // namespace

// GUI-thread entry point: it takes the item's own size, while paint() takes the synced one.
void GeneratorGraph::renderBackground()
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    m_size = size();
    renderBackgroundLocked();
}

// Repaints start from the cached picture and only add the overlays; the curves are rendered again
// only when the picture is missing or its whole-pixel size no longer matches.
void GeneratorGraph::paint(QPainter *painter)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    m_size = paintSize();
    const double w = m_size.width();
    const double h = m_size.height();
    painter->setRenderHint(QPainter::Antialiasing, true);

    // The picture is whole pixels: compared by whole pixels, so a fractional
    // size does not render the curves again on every repaint.
    if (m_background.isNull() || m_background.width() != GeneratorItemMath::truncate32(w)
        || m_background.height() != GeneratorItemMath::truncate32(h))
        renderBackgroundLocked();
    painter->drawImage(0, 0, m_background);

    const GeneratorChannel *channel = m_form->currentChannel();
    // The preview rectangle is shown only in move/size mode and only when no fixture is current.
    // The corner points are inclusive, hence the -1, and normalized() keeps a drag that runs left
    // or up valid.
    if (m_mode != 0 && !m_form->currentFixture()) {
        painter->setPen(QPen(Qt::white, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(QPoint(m_previewX, m_previewY),
            QPoint(m_previewX + m_previewWidth - 1, m_previewY + m_previewHeight - 1))
                              .normalized());
    }

    // One 10 px square per fixture, centred on its current position, because the corners fx-5 and
    // fx+4 are inclusive. The number is the fixture index plus one.
    if (channel && channel->Selected && !channel->points.isEmpty()) {
        painter->setPen(Qt::white);
        painter->setBrush(Qt::black);
        for (const GeneratorFixture &fixture : m_form->project()->fixtures) {
            const qint32 fx = X(fixture.current.x);
            const qint32 fy = Y(fixture.current.y);
            painter->drawRect(QRect(QPoint(fx - 5, fy - 5), QPoint(fx + 4, fy + 4)));
            if (m_showNumbers)
                painter->drawText(
                    fx - 8, fy - 7, QLatin1Char('#') + QString::number(fixture.index + 1));
        }
    }
}

// m_syncedSize is what paintSize() gives back later on the render thread, so it must be set on
// every sync, even without a form.
QSGNode *GeneratorGraph::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // The GUI thread waits during this call. The curves are rendered here
    // when the size changed, since rendering reads the patch (the current
    // fixture's levels), which the painting that follows on the render thread
    // must not do while the GUI thread runs again.
    m_syncedSize = size();
    if (m_form) {
        QMutexLocker locker(m_form->mutex());
        m_size = m_syncedSize;
        if (m_background.isNull()
            || m_background.width() != GeneratorItemMath::truncate32(m_size.width())
            || m_background.height() != GeneratorItemMath::truncate32(m_size.height()))
            renderBackgroundLocked();
    }
    return QQuickPaintedItem::updatePaintNode(node, data);
}

// A zero or negative size returns early, leaving the previous picture and the render count as they
// were. Without a current channel the picture stays plain black.
void GeneratorGraph::renderBackgroundLocked()
{
    const int iw = GeneratorItemMath::truncate32(m_size.width());
    const int ih = GeneratorItemMath::truncate32(m_size.height());
    if (iw <= 0 || ih <= 0)
        return;
    ++m_renderCount;
    m_background = QImage(iw, ih, QImage::Format_RGB32);
    m_background.fill(Qt::black);
    GeneratorChannel *channel = m_form ? m_form->currentChannel() : nullptr;
    if (!channel)
        return;

    QPainter painter(&m_background);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x88, 0x88, 0x88), 1));
    const QList<FixtureLevel> levels = m_form->currentLevelsLocked();

    // Only RGB/CMY (the wheel stretched to fill the item), Single (axes 15 px in from the bottom
    // and left, plus level bands) and Pan/Tilt (a centre cross) get a backdrop; every other type
    // keeps the black fill.
    switch (channel->Type) {
    case GeneratorChannel::TypeRgb:
    case GeneratorChannel::TypeCmy:
        painter.drawImage(
            0, 0, m_wheelImage.scaled(iw, ih, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        break;
    case GeneratorChannel::TypeSingle: {
        const int axis = GeneratorItemMath::truncate32(m_size.height() - 15);
        painter.drawLine(0, axis, iw, axis);
        painter.drawLine(15, 0, 15, ih);
        painter.setBrush(QColor(0x22, 0x22, 0x22));
        for (const FixtureLevel &level : levels) {
            // Level bounds are bytes, and multiplying by 257 maps 0..255 onto 0..65535, e.g. 255
            // gives 65535 and 128 gives 32896.
            const qint16 ys = qint16(Y(level.start * 257));
            const qint16 ye = qint16(Y(level.end * 257));
            painter.setPen(QColor(0x44, 0x44, 0x44));
            painter.drawRect(QRect(QPoint(16, ys), QPoint(iw + 15, ye - 1)).normalized());
            painter.setPen(QColor(0x99, 0x99, 0x99));
            painter.drawLine(16, ys, iw, ys);
            painter.drawLine(16, ye, iw, ye);
            // The level's 32 px icon and its name are centred vertically on the middle of the
            // band.
            const int m = (ys + ye) / 2;
            if (level.icon)
                painter.drawImage(QRect(50, m - 16, 32, 32), *level.icon);
            painter.drawText(85, m + 15, QLatin1Char(' ') + levelName(level) + QLatin1Char(' '));
        }
        break;
    }
    case GeneratorChannel::TypePanTilt:
        painter.drawLine(0, ih / 2, iw, ih / 2);
        painter.drawLine(iw / 2, 0, iw / 2, ih);
        break;
    default:
        break;
    }

    // Without points there is nothing to draw, and the move/size box is skipped too.
    if (channel->points.isEmpty())
        return;
    const GeneratorFixture *current = m_form->currentFixture();
    // drawCurve() resets and widens channel->box* on every call. The channel's own curve is
    // therefore drawn last, so the box below surrounds its points and not those of a fixture copy.
    // A copy is drawn only when it differs from the channel or belongs to the current fixture: the
    // current one at full opacity, the others at 0.3.
    for (GeneratorFixture &fixture : m_form->project()->fixtures) {
        const QList<GeneratorPoint> *copy = copyOf(fixture);
        if (!copy)
            continue;
        const bool isCurrent = current && current->index == fixture.index;
        if (!samePoints(*copy, channel->points)) {
            painter.setOpacity(isCurrent ? 1.0 : 0.3);
            drawCurve(&painter, *copy, true);
        } else if (isCurrent) {
            painter.setOpacity(1.0);
            drawCurve(&painter, *copy, true);
        }
    }
    painter.setOpacity(current ? 0.3 : 1.0);
    drawCurve(&painter, channel->points, false);

    // The box around the channel's curve, with a 20 px cross at its centre, is shown only in
    // move/size mode without a current fixture.
    if (!current && m_mode != 0) {
        painter.setBrush(Qt::NoBrush);
        const qint16 left = qint16(X(channel->boxMinX));
        const qint16 right = qint16(X(channel->boxMaxX));
        const qint16 bottom = qint16(Y(channel->boxMinY));
        const qint16 top = qint16(Y(channel->boxMaxY));
        painter.drawRect(QRect(QPoint(left, bottom), QPoint(right - 1, top - 1)).normalized());
        const qint16 cx = qint16((left + right) / 2);
        const qint16 cy = qint16((bottom + top) / 2);
        painter.drawLine(cx - 10, cy, cx + 10, cy);
        painter.drawLine(cx, cy - 10, cx, cy + 10);
    }
}

void GeneratorGraph::drawCurve(
    QPainter *painter, const QList<GeneratorPoint> &points, bool fixtureCopy)
{
    GeneratorChannel *channel = m_form->currentChannel();
    const QPen normal = curvePen(fixtureCopy ? Qt::white : kYellow, false);
    const QPen disabled = curvePen(fixtureCopy ? kMagenta : kRed, false);
    const QPen normalDashed = curvePen(fixtureCopy ? Qt::white : kYellow, true);
    const QPen disabledDashed = curvePen(fixtureCopy ? kMagenta : kRed, true);
    // The box starts empty (min at 65535, max at 0) so that the first widen() sets it to the first
    // point.
    channel->boxMinX = 65535;
    channel->boxMaxX = 0;
    channel->boxMinY = 65535;
    channel->boxMaxY = 0;
    if (points.isEmpty())
        return;

    // Levels are needed only by the level markers of TypeSingleLevels.
    const QList<FixtureLevel> levels = channel->Type == GeneratorChannel::TypeSingleLevels
        ? m_form->currentLevelsLocked()
        : QList<FixtureLevel>();
    const auto widen = [channel](const GeneratorPoint &p) {
        channel->boxMinX = qMin(channel->boxMinX, p.x);
        channel->boxMaxX = qMax(channel->boxMaxX, p.x);
        channel->boxMinY = qMin(channel->boxMinY, p.y);
        channel->boxMaxY = qMax(channel->boxMaxY, p.y);
    };
    const bool single = channel->Type == GeneratorChannel::TypeSingle;
    const int count = points.size();
    // A Single curve leaves its last point out of the loop and joins it separately below.
    const int n = single ? count - 1 : count;
    QPoint position(X(points.at(0).x), Y(points.at(0).y));
    GeneratorPoint on;
    for (int o = 0; o < n; ++o) {
        const GeneratorPoint &p = points.at(o);
        widen(p);
        // A point with TransitionPoint is drawn as a dashed straight line to the next point,
        // wrapping to the first after the last. Any other point is drawn as 30 short segments,
        // each position produced by channel->interpolate for step k of 30 after point o.
        if (!single && p.transition == GeneratorPoint::TransitionPoint) {
            painter->setPen(p.disabled ? disabledDashed : normalDashed);
            const GeneratorPoint &next = points.at(o + 1 < count ? o + 1 : 0);
            const QPoint to(X(next.x), Y(next.y));
            painter->drawLine(position, to);
            position = to;
        } else {
            painter->setPen(p.disabled ? disabled : normal);
            for (int k = 0; k < 30; ++k) {
                channel->interpolate(points, qint16(o), float(k), 30.0f, on);
                const QPoint to(X(on.x), Y(on.y));
                painter->drawLine(position, to);
                position = to;
            }
        }
        // Markers always use the normal pen, whatever colour the segment before them used.
        painter->setPen(normal);
        drawPointMarker(painter, p, QString::number(o + 1), levels);
    }
    // With three points, the loop draws the segments from points 1 and 2 and labels them "1" and
    // "2"; this block then draws a straight line to the third point and labels it "1".
    if (single) {
        // The last point of a single curve stands for the return to the first.
        const GeneratorPoint &last = points.at(count - 1);
        widen(last);
        painter->setPen(last.disabled ? disabled : normal);
        painter->drawLine(position, QPoint(X(last.x), Y(last.y)));
        drawPointMarker(painter, last, QStringLiteral("1"), levels);
    }
}

void GeneratorGraph::drawPointMarker(QPainter *painter, const GeneratorPoint &point,
    const QString &label, const QList<FixtureLevel> &levels)
{
    const GeneratorChannel *channel = m_form->currentChannel();
    const qint16 px = saturate16(X(point.x));
    const qint16 py = saturate16(Y(point.y));
    const QString percentSign = QStringLiteral("%");
    // A level point with no matching level shows its value as a percentage of 65535 (32768 gives
    // 50) inside a 32 px square.
    if (channel->Type == GeneratorChannel::TypeSingleLevels) {
        const FixtureLevel *level = levelOfPoint(levels, point.value);
        if (!level) {
            painter->drawText(
                px - 15, py - 27, QString::number(qint64(point.value) * 100 / 65535) + percentSign);
            painter->drawRect(QRect(QPoint(px - 16, py - 16), QPoint(px + 15, py + 15)));
        } else {
            // The percentage uses the value's high byte within the level. For value 0x8000 in a
            // level running from 100 to 199: (128 - 100) * 100 / 99 = 28. Fixed levels and
            // one-value levels show no percentage.
            if (level->start != level->end && !level->fixed) {
                const int percent
                    = (((point.value >> 8) - level->start) * 100) / (level->end - level->start);
                painter->drawText(px - 15, py - 27, QString::number(percent) + percentSign);
            }
            if (level->icon)
                painter->drawImage(QRect(px - 16, py - 16, 32, 32), *level->icon);
        }
        painter->drawText(px - 4, py + 37, label);
    } else {
        // All other channel types get a 25 px circle with the number inside it.
        painter->drawEllipse(QRect(QPoint(px - 12, py - 12), QPoint(px + 12, py + 12)));
        painter->drawText(px - 4, py + 5, label);
    }
    if (point.disabled && !m_disabledIcon.isNull())
        painter->drawImage(QRect(px - 16, py - 16, 32, 32), m_disabledIcon);
    // The name sits right of the point in the left half of the item and left of it in the right
    // half, measured with the font's advance. It goes below the point in the upper half and above
    // it in the lower half, so it leans toward the centre.
    if (!point.name.isEmpty()) {
        const double w = m_size.width();
        const double h = m_size.height();
        const int tx
            = px <= w / 2 ? px + 10 : px - painter->fontMetrics().horizontalAdvance(point.name) - 5;
        const int ty = py <= h / 2 ? py + 25 : py - 15;
        painter->drawText(tx, ty, point.name);
    }
}
