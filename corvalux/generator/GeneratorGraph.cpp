#include "GeneratorGraph.h"

GeneratorGraph::GeneratorGraph(QQuickItem *parent) : QQuickPaintedItem(parent) { }

void GeneratorGraph::paint(QPainter *painter)
{
    Q_UNUSED(painter);
}
