#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QQuickPaintedItem>
#include <QString>
#include <QTimer>

class TimeLineForm;
struct TimeLineItem;

// The timeline's tracks: the sound track and the light tracks with their
// items, the play marker and the shading past the project's end. In edit
// mode the mouse selects, moves and resizes items and opens menus through
// the signals.
//
// Tracks, items, waveforms, icons and texts go into a cached picture that
// only draw, setEdit, mouse changes, a new size and a moved view rebuild; a
// repaint at the playback tick copies it and adds the marker, the band and
// the shading.
// The project is read and written on the GUI thread, and read by paint while
// the GUI thread waits in the scene graph's sync.
class TimeLineLight : public QQuickPaintedItem
{
    Q_OBJECT
    // Written by the markup with the handler's getTimeLineFormObject().
    Q_PROPERTY(QString timeLineFormObject READ timeLineFormObject WRITE setTimeLineFormObject)
public:
    explicit TimeLineLight(QQuickItem *parent = nullptr);

    QString timeLineFormObject() const { return m_formText; }
    void setTimeLineFormObject(const QString &text);
    TimeLineForm *form() const { return m_form; }

    Q_INVOKABLE void draw();
    Q_INVOKABLE void setEdit(bool value, QColor materialColor);

    void paint(QPainter *painter) override;

    // How often the picture was rebuilt.
    int pictureRebuilds() const { return m_rebuilds; }
    const QImage &picture() const { return m_picture; }
    QTimer *holdTimer() { return &m_holdTimer; }

public slots:
    void mousePressAndHoldEvent();

signals:
    void click(int time, short trackIndex);
    void itemClicked(QString item, short type);
    void itemMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;

private:
    // What a left press caught.
    enum class Press { None, Empty, Item };

    // The window on the project a picture shows: the handler moves it on
    // its own too (paging to the play time, centring at a zoom, a new
    // project), so a picture drawn for another one is drawn again.
    struct View
    {
        int start = 0;
        int end = 0;
        qint16 zoomFactor = 0;
        qint16 vScrollBarState = 0;
        bool operator==(const View &other) const
        {
            return start == other.start && end == other.end && zoomFactor == other.zoomFactor
                && vScrollBarState == other.vScrollBarState;
        }
        bool operator!=(const View &other) const { return !(*this == other); }
    };
    View currentView() const;

    bool acceptsInput() const;
    void rebuild();
    void redraw();
    void drawTrack(QPainter &painter, int index);
    void drawItem(QPainter &painter, const TimeLineItem &item);
    void drawTextInBox(QPainter &painter, const QString &text, int x1, int y1, int x2, int y2);
    bool trackShown(int index) const;
    TimeLineItem *itemAt(qint16 x, qint16 y) const;
    bool inResizeZone(const TimeLineItem &item, qint16 x) const;
    // The drag's item while it is still in the project, else null.
    TimeLineItem *liveItem(TimeLineItem *item) const;
    void unselectAll();
    void bandSelect(QPoint a, QPoint b);
    // A drag that playing or the end of editing cut short ends without
    // acting, and its band is no longer drawn.
    void abandonDrag();

    TimeLineForm *m_form = nullptr;
    QString m_formText;
    bool m_edit = false;
    QColor m_accent;
    QImage m_picture;
    View m_pictureView;
    int m_rebuilds = 0;

    bool m_pressed = false;
    bool m_moved = false;
    Press m_press = Press::None;
    qint16 m_pressX = 0;
    qint16 m_pressY = 0;
    QTimer m_holdTimer;

    QImage m_fadeIn;
    QImage m_htp;
    QImage m_fadeOut;
};
