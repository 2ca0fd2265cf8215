#pragma once

#include <QQuickPaintedItem>

// Tracks of the timeline screen.
class TimeLineLight : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit TimeLineLight(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
