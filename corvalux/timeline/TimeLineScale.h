#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>

class TimeLineForm;

// Time ruler above the timeline's tracks: ticks and time labels of the
// visible part of the project, the play marker and the shading past the
// project's end. A press or drag sets the play time.
//
// The item keeps no project data: it reads and writes the handler's project
// on the GUI thread, and paint reads it while the GUI thread waits in the
// scene graph's sync.
class TimeLineScale : public QQuickPaintedItem
{
    Q_OBJECT
    // Written by the markup with the handler's getTimeLineFormObject().
    Q_PROPERTY(QString timeLineFormObject READ timeLineFormObject WRITE setTimeLineFormObject)
public:
    explicit TimeLineScale(QQuickItem *parent = nullptr);

    QString timeLineFormObject() const { return m_formText; }
    void setTimeLineFormObject(const QString &text);
    TimeLineForm *form() const { return m_form; }

    Q_INVOKABLE void setEdit(bool value, QColor materialColor);

    void paint(QPainter *painter) override;

signals:
    void markerMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;

private:
    TimeLineForm *m_form = nullptr;
    QString m_formText;
    bool m_edit = false;
    QColor m_accent;
    QImage m_marker;
};
