#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QQuickWindow;

namespace stagescope {

// Writes a picture of the main window, 3D view and controls included, as a
// PNG file into the user's Pictures folder, named after the date and time
// to the second (a second capture within the same second replaces the
// first). Every capture ends with one finish, true only when the file was
// written.
class ScreenCapture : public QObject
{
    Q_OBJECT
public:
    explicit ScreenCapture(const QString &picturesFolder, QObject *parent = nullptr);

    // The window to grab; not owned.
    void setWindow(QQuickWindow *window);
    QString picturesFolder() const { return m_pictures; }

public slots:
    void capturer();

signals:
    void finish(bool written);

private:
    QPointer<QQuickWindow> m_window;
    QString m_pictures;
};

} // namespace stagescope
