#pragma once

#include <QQuickPaintedItem>

// Time scale above the generator's curve editor.
class GeneratorScale : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit GeneratorScale(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
