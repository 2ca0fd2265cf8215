#include "TimeLineLight.h"

TimeLineLight::TimeLineLight(QQuickItem *parent) : QQuickPaintedItem(parent) { }

void TimeLineLight::paint(QPainter *painter)
{
    Q_UNUSED(painter);
}
