/*
 * A painted Qt Quick item showing the current channel's points as numbered markers on a horizontal
 * time scale. The user drags a point's time, drags the play position by pressing away from any
 * point, opens a point by right-click or press-and-hold, and links points of different channels so
 * their times move together. Every handler takes the form's mutex around its reads and writes of
 * the project. The helpers under the mutex heading expect the caller to hold it already. Painting
 * may run on the render thread, so it uses the size copied in updatePaintNode.
 */
#include "GeneratorScale.h"

#include "GeneratorForm.h"
#include "GeneratorItemMath.h"

#include <QCursor>
#include <QDateTime>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QThread>

#include <cstdlib>

using namespace GeneratorItemMath;

GeneratorScale::GeneratorScale(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // A child, so that tests can find it.
    m_holdTimer.setParent(this);
    // After 750 ms of holding without moving, the press opens the point just as a right-click
    // does.
    m_holdTimer.setInterval(750);
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &GeneratorScale::mousePressAndHoldEvent);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

// m_form can be null when the text resolves to no form; every handler checks it before doing
// anything.
void GeneratorScale::setGeneratorFormObject(const QString &text)
{
    m_formText = text;
    m_form = GeneratorForm::fromObjectText(text);
}

qint32 GeneratorScale::pixel(qint64 value) const
{
    return valueToPixel(width(), value);
}

QSizeF GeneratorScale::paintSize() const
{
    // Off the item's thread, painting uses the size copied during the last sync.
    return QThread::currentThread() == thread() ? size() : m_syncedSize;
}

QSGNode *GeneratorScale::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // The GUI thread waits during this call; the painting that follows on
    // the render thread must not read the item's geometry while it runs.
    m_syncedSize = size();
    return QQuickPaintedItem::updatePaintNode(node, data);
}

// ---- Under the handler's mutex ----

qint16 GeneratorScale::pointAt(qint32 x) const
{
    const GeneratorChannel *channel = m_form ? m_form->currentChannel() : nullptr;
    if (!channel)
        return -1;
    // A TypeSingle channel's last point has no marker, so it cannot be hit. The search starts at 1
    // because point 0 is pinned at time 0. The window is ±12 pixels, the marker's radius: a point
    // at pixel 100 is hit from 88 to 112.
    int n = channel->points.size();
    if (channel->Type == GeneratorChannel::TypeSingle)
        --n;
    if (n < 2)
        return -1;
    const qint16 x16 = qint16(x);
    for (int j = 1; j < n; ++j) {
        const qint16 px = qint16(pixel(channel->points.at(j).time));
        if (px - 12 <= x16 && x16 <= px + 12)
            return qint16(j);
    }
    return -1;
}

// A negative i means the selected point. The time is bounded by the next point's time minus the
// gap, or by 65535 minus the gap for the last point, then by the previous point's time plus the
// gap; the first point is forced to 0. For example, with a gap of 100 and neighbours at 1000 and
// 1150, a time of 2000 drops to 1050 and then rises to 1100.
void GeneratorScale::constrainPointTime(
    const GeneratorChannel &owner, QList<GeneratorPoint> &points, int i)
{
    if (i < 0)
        i = m_selectedPoint;
    if (i < 0 || i >= points.size())
        return;
    const qint32 g = gap(width());
    const int last = points.size() - 1;
    qint32 &t = points[i].time;
    if (i != last) {
        if (t >= points.at(i + 1).time - g)
            t = points.at(i + 1).time - g;
    } else if (t >= 65535 - g) {
        t = 65535 - g;
    }
    // The lower bound last, so it wins between neighbours closer than two
    // gaps.
    if (i == 0)
        t = 0;
    else if (t <= points.at(i - 1).time + g)
        t = points.at(i - 1).time + g;
    // For TypeSingle, x follows the time.
    if (owner.Type == GeneratorChannel::TypeSingle)
        points[i].x = t;
}

// A negative channelIndex means the current channel; a negative pointIndex means the selected
// point. Each fixture copy is set and then constrained against its own neighbours, so it can end
// at a different time from the channel's point.
void GeneratorScale::setPointTime(qint32 value, qint16 pointIndex, qint16 channelIndex)
{
    GeneratorProject *project = m_form->project();
    GeneratorChannel *channel = nullptr;
    if (channelIndex < 0)
        channel = m_form->currentChannel();
    else if (channelIndex < project->channels.size())
        channel = &project->channels[channelIndex];
    const int i = pointIndex < 0 ? m_selectedPoint : pointIndex;
    if (!channel || i < 0 || i >= channel->points.size())
        return;

    channel->points[i].time = value;
    constrainPointTime(*channel, channel->points, i);
    const qint32 time = channel->points.at(i).time;
    for (GeneratorFixture &fixture : project->fixtures) {
        if (channel->index < 0 || channel->index >= fixture.channels.size())
            continue;
        QList<GeneratorPoint> &copy = fixture.channels[channel->index].points;
        if (i >= copy.size())
            continue;
        copy[i].time = time;
        constrainPointTime(*channel, copy, i);
    }
}

// Every point sharing the dragged point's linkedId is set to the dragged point's time, the dragged
// point included. Each goes through setPointTime, so its own neighbours may still shift it.
// Returns false when there is no selection or no link.
bool GeneratorScale::applyLinkedTimes()
{
    GeneratorChannel *current = m_form->currentChannel();
    if (!current || m_selectedPoint < 0 || m_selectedPoint >= current->points.size())
        return false;
    const GeneratorPoint &dragged = current->points.at(m_selectedPoint);
    if (dragged.linkedId.isEmpty())
        return false;
    const QString id = dragged.linkedId;
    const qint32 time = dragged.time;
    GeneratorProject *project = m_form->project();
    for (int c = 0; c < project->channels.size(); ++c) {
        const GeneratorChannel &channel = project->channels.at(c);
        for (int k = 0; k < channel.points.size(); ++k) {
            if (channel.points.at(k).linkedId == id)
                setPointTime(time, qint16(k), qint16(c));
        }
    }
    return true;
}

// Uses the current fixture's copy when a fixture is current, otherwise the channel's point.
// Returns the marker's pixel and the time as seconds text.
QPair<short, QString> GeneratorScale::pointToolTipFor(qint16 point) const
{
    const GeneratorChannel *channel = m_form ? m_form->currentChannel() : nullptr;
    if (point < 0 || !channel)
        return {0, QString()};
    const GeneratorFixture *fixture = m_form->currentFixture();
    const QList<GeneratorPoint> *points = &channel->points;
    if (fixture) {
        if (channel->index < 0 || channel->index >= fixture->channels.size())
            return {0, QString()};
        points = &fixture->channels.at(channel->index).points;
    }
    if (point >= points->size())
        return {0, QString()};
    const qint32 time = points->at(point).time;
    return {short(pixel(time)), secondsText(m_form->project()->Duration, time)};
}

// ---- Invokables ----

void GeneratorScale::linkChannelPoint(short pointIndex, short extChannel, short extPoint)
{
    if (!m_form || !hasSpan(width()))
        return;
    {
        QMutexLocker locker(m_form->mutex());
        GeneratorChannel *current = m_form->currentChannel();
        GeneratorProject *project = m_form->project();
        if (!current || pointIndex < 0 || pointIndex >= current->points.size() || extChannel < 0
            || extChannel >= project->channels.size())
            return;
        GeneratorChannel &other = project->channels[extChannel];
        if (extPoint < 0 || extPoint >= other.points.size())
            return;
        // An existing id is reused, the current point's first. If both points already had
        // different ids, the other point leaves its old group. Otherwise a new id is made from the
        // clock in milliseconds.
        QString id = current->points.at(pointIndex).linkedId;
        if (id.isEmpty())
            id = other.points.at(extPoint).linkedId;
        if (id.isEmpty())
            id = QString::number(QDateTime::currentMSecsSinceEpoch());
        other.points[extPoint].linkedId = id;
        current->points[pointIndex].linkedId = id;
        // The current point moves to its partner's time, not the other way round.
        setPointTime(other.points.at(extPoint).time, pointIndex, -1);
    }
    update();
}

void GeneratorScale::unlinkChannelPoint(short pointIndex)
{
    if (!m_form)
        return;
    QMutexLocker locker(m_form->mutex());
    GeneratorChannel *current = m_form->currentChannel();
    if (!current || pointIndex < 0 || pointIndex >= current->points.size())
        return;
    const QString id = current->points.at(pointIndex).linkedId;
    if (id.isEmpty())
        return;
    // Only this point is unlinked; the rest of a group of three or more stays linked.
    current->points[pointIndex].linkedId.clear();
    // A link needs two points: a lone partner left behind is freed too.
    GeneratorPoint *alone = nullptr;
    int count = 0;
    for (GeneratorChannel &channel : m_form->project()->channels) {
        for (GeneratorPoint &point : channel.points) {
            if (point.linkedId == id) {
                alone = &point;
                ++count;
            }
        }
    }
    // A link needs two points, so a lone partner left behind is freed too.
    if (count == 1)
        alone->linkedId.clear();
}

// ---- Mouse ----

void GeneratorScale::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form || !hasSpan(width()))
        return;
    // Any other button drops the selection, so a later drag does nothing.
    if (event->button() != Qt::LeftButton) {
        m_selectedPoint = -1;
        return;
    }
    const qint32 x = eventCoordinate(event->position().x());
    const qint32 y = eventCoordinate(event->position().y());
    {
        QMutexLocker locker(m_form->mutex());
        m_selectedPoint = pointAt(x);
        // The play position at press time is the base for dragging it.
        m_pressTime = qint32(m_form->project()->time);
    }
    m_pressX = qint16(x);
    m_pressY = qint16(y);
    m_moved = false;
    m_holdTimer.start();
}

void GeneratorScale::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form || !hasSpan(width()) || !(event->buttons() & Qt::LeftButton))
        return;
    qint32 x = eventCoordinate(event->position().x());
    const qint32 y = eventCoordinate(event->position().y());
    const double w = width();

    if (m_selectedPoint == -1) {
        // Dragging the play position.
        const qint16 dx = qint16(qint16(x) - m_pressX);
        const qint64 dv = truncate32(double(dx) * 65535 / (w - 30));
        {
            QMutexLocker locker(m_form->mutex());
            GeneratorProject *project = m_form->project();
            const qint64 time = qint64(m_pressTime) + dv * project->Duration / 65535 + 1;
            project->time = time > 0 ? time : 0;
        }
        emit timeMoved();
        return;
    }

    // Moving more than 5 pixels on either axis counts as a drag. Below that, the hold timer can
    // still open the point and the release applies no links.
    if (std::abs(m_pressX - qint16(x)) > 5 || std::abs(m_pressY - qint16(y)) > 5)
        m_moved = true;
    // Kept inside the 15-pixel margins at both ends.
    if (x < 16)
        x = 15;
    else if (x > w - 15)
        x = truncate32(w - 15);
    const qint16 point = m_selectedPoint;
    QPair<short, QString> tip;
    {
        QMutexLocker locker(m_form->mutex());
        setPointTime(pixelToValue(w, x), point, -1);
        tip = pointToolTipFor(point);
    }
    update();
    emit pointToolTip(tip.first, tip.second);
    emit pointMoved(point);
}

void GeneratorScale::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form || !hasSpan(width()))
        return;
    if (event->button() == Qt::LeftButton) {
        m_holdTimer.stop();
        // Linked points follow only once, at the release of a real drag.
        if (m_moved) {
            m_moved = false;
            bool linked;
            {
                QMutexLocker locker(m_form->mutex());
                linked = applyLinkedTimes();
            }
            if (linked)
                update();
        }
        m_selectedPoint = -1;
    } else if (event->button() == Qt::RightButton) {
        // A right-click opens the point under the cursor straight away.
        const qint32 x = eventCoordinate(event->position().x());
        {
            QMutexLocker locker(m_form->mutex());
            m_selectedPoint = pointAt(x);
        }
        if (m_selectedPoint != -1)
            emit pointClicked(m_selectedPoint);
    }
}

void GeneratorScale::mousePressAndHoldEvent()
{
    // Fires only if the press found a point and the cursor has not moved.
    if (!m_moved && m_selectedPoint != -1)
        emit pointClicked(m_selectedPoint);
}

void GeneratorScale::hoverMoveEvent(QHoverEvent *event)
{
    event->accept();
    if (!m_form || !hasSpan(width()))
        return;
    const qint32 x = eventCoordinate(event->position().x());
    QPair<short, QString> tip;
    qint16 point;
    {
        QMutexLocker locker(m_form->mutex());
        point = pointAt(x);
        tip = pointToolTipFor(point);
    }
    // An open hand over a draggable point, an arrow elsewhere.
    setCursor(point != -1 ? Qt::OpenHandCursor : Qt::ArrowCursor);
    emit pointToolTip(tip.first, tip.second);
}

// ---- Painting ----

void GeneratorScale::paint(QPainter *painter)
{
    if (!m_form)
        return;
    const QSizeF size = paintSize();
    const double w = size.width();
    const double h = size.height();
    const auto x = [w](qint64 v) { return qint16(valueToPixel(w, v)); };

    // Held for all the drawing, so the points cannot change while they are painted.
    QMutexLocker locker(m_form->mutex());
    const GeneratorChannel *channel = m_form->currentChannel();
    if (!channel)
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);

    const int middle = truncate32(h / 2);
    painter->setPen(QColor(0x88, 0x88, 0x88));
    painter->drawLine(0, middle, truncate32(w), middle);
    if (channel->points.isEmpty())
        return;

    const int top = truncate32(h / 2 - 12);
    const int textY = truncate32(h / 2 + 5);
    const int linkY = truncate32(h / 2 - 5);
    const auto marker = [&](qint16 px, const QString &label, bool linked) {
        painter->drawEllipse(QRect(QPoint(px - 12, top), QPoint(px + 12, top + 24)));
        painter->drawText(px - 4, textY, label);
        if (linked)
            painter->drawText(px + 10, linkY, QStringLiteral("\u221e"));
    };

    painter->setBrush(QColor(0x55, 0x55, 0x55));
    painter->setPen(Qt::white);
    // The return to the first point.
    marker(x(65535), QStringLiteral("1"), false);
    int n = channel->points.size();
    // A TypeSingle channel's last point gets no marker, matching pointAt.
    if (channel->Type == GeneratorChannel::TypeSingle)
        --n;
    for (int i = 0; i < n; ++i) {
        const GeneratorPoint &point = channel->points.at(i);
        marker(x(point.time), QString::number(i + 1), !point.linkedId.isEmpty());
    }

    // For a selected channel, a small square marks each fixture's current time.
    if (channel->Selected) {
        painter->setPen(Qt::white);
        painter->setBrush(Qt::black);
        for (const GeneratorFixture &fixture : m_form->project()->fixtures) {
            const qint32 f = valueToPixel(w, fixture.current.time);
            painter->drawRect(QRect(QPoint(f - 5, 15), QPoint(f + 4, 24)));
        }
    }
}
