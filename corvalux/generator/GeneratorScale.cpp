#include "GeneratorScale.h"

GeneratorScale::GeneratorScale(QQuickItem *parent) : QQuickPaintedItem(parent) { }

void GeneratorScale::paint(QPainter *painter)
{
    Q_UNUSED(painter);
}
