/*
 * Draws the time ruler from the handler's project and lets a press or drag move the play time.
 * paint reads the view, the zoom factor, the play time and the duration, and turns times into
 * pixels through the handler. A press sets the play time and starts a marker drag. Moves keep the
 * marker inside the view while not playing, and a release ends the drag.
 */
#include "TimeLineScale.h"

#include "TimeLineForm.h"
#include "TimeLineItemMath.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>

#include <limits>

using namespace TimeLineItemMath;

TimeLineScale::TimeLineScale(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_marker(QStringLiteral(":/GFX/TimeLine/playtime_marker"))
{
    // Every button is accepted so that presses reach this item, though only the left button acts.
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

void TimeLineScale::setTimeLineFormObject(const QString &text)
{
    m_formText = text;
    m_form = TimeLineForm::fromObjectText(text);
    update();
}

void TimeLineScale::setEdit(bool value, QColor materialColor)
{
    m_edit = value;
    m_accent = materialColor;
    update();
}

void TimeLineScale::paint(QPainter *painter)
{
    if (!m_form)
        return;
    const TimeLineProject &p = m_form->project();
    const int w = int(width());
    const int h = int(height());
    // A zoom factor of zero or less is taken as 1 so that no step is zero.
    const int factor = p.zoomFactor > 0 ? p.zoomFactor : 1;
    painter->setRenderHint(QPainter::Antialiasing, true);

    const QColor pen = m_edit ? m_accent : QColor(Qt::white);
    painter->setPen(pen);
    painter->setBrush(Qt::black);
    painter->drawRect(0, 0, w, h);

    // A tick every 5 pixels; the loop may step once past the duration, which
    // may lie at the largest int.
    qint64 t = p.viewStart;
    int x = 0;
    const QFontMetrics metrics = painter->fontMetrics();
    // Each 5-pixel step adds one zoom factor of tenths. A long tick falls every 50 px and a label
    // every 100 px. Example: at factor 2, the labels are 40 tenths apart, which is 4 seconds.
    while (x <= w && t <= p.duration) {
        t += factor;
        x += 5;
        painter->drawLine(x, h, x, h - (x % 50 == 0 ? 10 : 5));
        if (x % 100 == 0) {
            const QString label = TimeLineForm::timeToText(
                int(qMin<qint64>(t, std::numeric_limits<int>::max())), false);
            painter->drawText(x - metrics.horizontalAdvance(label) / 2, h - 20, label);
        }
    }

    if (p.viewStart <= p.playTime && p.playTime < p.viewEnd) {
        // The marker image is drawn 7 pixels left of the play time's x.
        const int mx = m_form->timeToX(p.playTime) - 7;
        painter->drawImage(mx, h - 20, m_marker);
    }

    if (p.viewEnd > p.duration) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        painter->setOpacity(0.5);
        // The shading starts at the duration's x and reaches the right edge.
        const int from = m_form->timeToX(p.duration);
        painter->drawRect(from, 0, w - from, h);
        painter->setOpacity(1.0);
    }
}

void TimeLineScale::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form || event->button() != Qt::LeftButton)
        return;
    // A press during playback stops it, sets the new time and plays again. play rewinds the item
    // cursor and starts the items covering the new time.
    const bool wasPlaying = m_form->isPlaying();
    if (wasPlaying)
        m_form->stop();
    TimeLineProject &p = m_form->project();
    p.markerDrag = true;
    m_form->setPlayTime(m_form->xToTime(pointerPixel(event->position().x())));
    update();
    emit markerMoved();
    if (wasPlaying)
        m_form->play();
}

void TimeLineScale::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_form)
        return;
    TimeLineProject &p = m_form->project();
    // A drag is ignored while playing. qMax keeps the upper bound valid if the view's end lies
    // before its start.
    if (!p.markerDrag || m_form->isPlaying())
        return;
    const int t = m_form->xToTime(pointerPixel(event->position().x()));
    m_form->setPlayTime(qBound(p.viewStart, t, qMax(p.viewStart, p.viewEnd)));
    update();
    emit markerMoved();
}

void TimeLineScale::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only a left release ends the marker drag that the press began.
    if (m_form && event->button() == Qt::LeftButton)
        m_form->project().markerDrag = false;
}

void TimeLineScale::hoverMoveEvent(QHoverEvent *event)
{
    // Hover moves are accepted and nothing else is done.
    event->accept();
}
