#pragma once

#include <QQuickPaintedItem>

// Curve editor of the generator's keyframes.
class GeneratorGraph : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit GeneratorGraph(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
