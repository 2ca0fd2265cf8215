#pragma once

#include <QQuickPaintedItem>

// Time ruler of the timeline screen.
class TimeLineScale : public QQuickPaintedItem
{
    Q_OBJECT
public:
    explicit TimeLineScale(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;
};
