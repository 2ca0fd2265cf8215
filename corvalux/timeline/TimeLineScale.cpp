#include "TimeLineScale.h"

TimeLineScale::TimeLineScale(QQuickItem *parent) : QQuickPaintedItem(parent) { }

void TimeLineScale::paint(QPainter *painter)
{
    Q_UNUSED(painter);
}
