#pragma once

#include <QList>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QTimer>

class GeneratorChannel;
class GeneratorForm;
class GeneratorPoint;

// Time scale above the generator's curve editor: one marker per point of the
// handler's current channel at the point's time, the fixtures' play
// positions, and drags of point times and of the play position.
//
// The item owns no project data; every read or change of the handler's
// project holds the handler's mutex, once per operation, and signals go out
// after it is released (the screen answers them with calls that take it).
class GeneratorScale : public QQuickPaintedItem
{
    Q_OBJECT
    // Written by the markup with the handler's getGeneratorFormObject().
    Q_PROPERTY(QString generatorFormObject READ generatorFormObject WRITE setGeneratorFormObject)
public:
    explicit GeneratorScale(QQuickItem *parent = nullptr);

    QString generatorFormObject() const { return m_formText; }
    void setGeneratorFormObject(const QString &text);
    GeneratorForm *form() const { return m_form; }
    qint16 selectedPoint() const { return m_selectedPoint; }

    void paint(QPainter *painter) override;

    Q_INVOKABLE void linkChannelPoint(short pointIndex, short extChannel, short extPoint);
    Q_INVOKABLE void unlinkChannelPoint(short pointIndex);

public slots:
    void mousePressAndHoldEvent();

signals:
    void pointClicked(short point);
    void pointMoved(short point);
    void pointToolTip(short x, QString text);
    void timeMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    // All of these run with the handler's mutex held.
    qint16 pointAt(qint32 x) const;
    void setPointTime(qint32 value, qint16 pointIndex, qint16 channelIndex);
    void constrainPointTime(const GeneratorChannel &owner, QList<GeneratorPoint> &points, int i);
    bool applyLinkedTimes();
    // The tooltip's position and text for a marker; (0, "") for none.
    QPair<short, QString> pointToolTipFor(qint16 point) const;
    qint32 pixel(qint64 value) const;
    // The size to paint at: the one taken at the last scene-graph sync when
    // painting off the GUI thread, else the item's own.
    QSizeF paintSize() const;

    GeneratorForm *m_form = nullptr;
    qint16 m_selectedPoint = -1;
    qint16 m_pressX = 0;
    qint16 m_pressY = 0;
    qint32 m_pressTime = 0;
    bool m_moved = false;
    QTimer m_holdTimer;
    QString m_formText;
    QSizeF m_syncedSize;
};
