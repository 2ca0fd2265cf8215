#pragma once

#include "FixtureTypes.h"

#include <QImage>
#include <QList>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QString>
#include <QTimer>

class GeneratorChannel;
class GeneratorFixture;
class GeneratorForm;
class GeneratorPoint;

// Curve editor of the generator's keyframes: the two-dimensional editor of
// the handler's current channel (or of the current fixture's copy of it),
// with its point menu gestures and the move/size mode of the whole curve.
//
// The item owns no project data; every read or change of the handler's
// project holds the handler's mutex, once per operation, and signals go out
// after it is released (the screen answers them with calls that take it).
// Painting may run on the scene graph's render thread: it takes the same
// mutex, and the item's own state that painting reads (mode, preview,
// numbers, the cached picture) is changed only under it too.
class GeneratorGraph : public QQuickPaintedItem
{
    Q_OBJECT
    // Written by the markup with the handler's getGeneratorFormObject().
    Q_PROPERTY(QString generatorFormObject READ generatorFormObject WRITE setGeneratorFormObject)
public:
    explicit GeneratorGraph(QQuickItem *parent = nullptr);

    QString generatorFormObject() const { return m_formText; }
    void setGeneratorFormObject(const QString &text);
    GeneratorForm *form() const { return m_form; }

    void paint(QPainter *painter) override;
    // Rebuilds `background` from the project; takes the handler's mutex.
    void renderBackground();

    // State for the screen's tests and tools.
    qint16 selectedPoint() const { return m_selectedPoint; }
    qint32 mode() const { return m_mode; }
    QRect previewRect() const;
    // How many times the background has been rendered.
    int renderCount() const { return m_renderCount; }

    Q_INVOKABLE void addPoint(short mouseX, short mouseY, short levelIndex = -1);
    Q_INVOKABLE void deletePoint(short pointIndex);
    Q_INVOKABLE void disablePoint(short pointIndex);
    Q_INVOKABLE void fanPoint(short pointIndex);
    Q_INVOKABLE QString getPointName(short pointIndex);
    Q_INVOKABLE void renamePoint(short pointIndex, QString name);
    Q_INVOKABLE void resetPoint(short pointIndex);
    Q_INVOKABLE void reversePointsOrder();
    Q_INVOKABLE void setPointPercent(short pointIndex, short percent);
    Q_INVOKABLE void setPointTransition(short pointIndex, short transition);
    Q_INVOKABLE void moveSizeCurve(bool value);
    Q_INVOKABLE void showFixturesNumber(bool value);
    Q_INVOKABLE void draw();

public slots:
    void mousePressAndHoldEvent();

signals:
    void click(short mouseX, short mouseY);
    void pointClicked(short point, short transition, int percent);
    void pointMoved(short point);
    void pointReleased(short point);
    void pointToolTip(short x, short y, QString text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    // The pointer may come in right over the curve's box: that first
    // position counts like any move.
    void hoverEnterEvent(QHoverEvent *event) override { hoverMoveEvent(event); }
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;

private:
    struct ToolTip
    {
        short x = 0;
        short y = 0;
        QString text;
    };
    struct PointInfo
    {
        short transition = 0;
        int percent = -1;
    };
    struct Box
    {
        qint16 left, right, top, bottom;
    };

    // ---- Under the handler's mutex (GeneratorGraph.cpp) ----
    bool hasSpan() const;
    qint32 X(qint64 v) const;
    qint32 Y(qint64 v) const;
    qint32 V(qint32 x) const;
    qint32 W(qint32 y) const;
    qint32 gap() const;
    // The list the user edits: the current fixture's copy or the channel's
    // own points; null when there is none.
    QList<GeneratorPoint> *editedList() const;
    // The fixture's copy of the current channel, or null.
    QList<GeneratorPoint> *copyOf(GeneratorFixture &fixture) const;
    qint16 pointAt(qint32 x, qint32 y) const;
    void constrainPointPosition(QList<GeneratorPoint> &points, int i);
    void setPointPosition(qint32 x, qint32 y, int index, bool skipRule);
    const FixtureLevel *levelOfPoint(const QList<FixtureLevel> &levels, qint32 value) const;
    PointInfo pointInfo(qint16 point) const;
    ToolTip toolTipFor(qint16 point) const;
    Box curveBox() const;
    void releaseMoveSize(qint32 x, qint32 y);

    // ---- Painting (GeneratorGraphPaint.cpp), under the handler's mutex ----
    void renderBackgroundLocked();
    void drawCurve(QPainter *painter, const QList<GeneratorPoint> &points, bool fixtureCopy);
    void drawPointMarker(QPainter *painter, const GeneratorPoint &point, const QString &label,
        const QList<FixtureLevel> &levels);
    // The size to paint at: the one taken at the last scene-graph sync when
    // painting off the GUI thread, else the item's own.
    QSizeF paintSize() const;

    GeneratorForm *m_form = nullptr;
    qint16 m_selectedPoint = -1;
    qint32 m_mode = 0;
    qint16 m_previewX = 0;
    qint16 m_previewY = 0;
    qint16 m_previewWidth = 0;
    qint16 m_previewHeight = 0;
    qint16 m_pressX = 0;
    qint16 m_pressY = 0;
    bool m_pressedLeft = false;
    bool m_moved = false;
    bool m_showNumbers = false;
    QImage m_wheelImage;
    QImage m_background;
    QImage m_disabledIcon;
    QTimer m_holdTimer;

    QString m_formText;
    // The item's size for the operation in progress, set with the handler's
    // mutex taken: paintSize() while painting, the item's own size on the GUI
    // thread. Every coordinate conversion reads it.
    QSizeF m_size;
    QSizeF m_syncedSize;
    int m_renderCount = 0;
};
