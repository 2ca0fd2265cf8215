#include "FileDialogWatch.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QEvent>
#include <QFileDialog>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QWindow>

namespace {

const char *const kWatcherName = "fileDialogWatch";

// True when widget is part of dialog: one of its controls, or a popup one
// of them opened. A completion list has no parent; it hands its focus to the
// field it completes.
bool belongsTo(const QWidget *widget, const QWidget *dialog)
{
    // Deep enough for any dialog; a bound in case of a loop.
    for (int depth = 0; widget && depth < 100; ++depth) {
        if (widget == dialog)
            return true;
        widget = widget->parentWidget() ? widget->parentWidget() : widget->focusProxy();
    }
    return false;
}

class Watcher : public QObject
{
public:
    explicit Watcher(QObject *parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kWatcherName));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A dialog minimised or brought back by the window manager is left
        // as it is.
        if ((type != QEvent::Show && type != QEvent::Hide) || event->spontaneous())
            return false;
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        if (type == QEvent::Show)
            shown(dialog);
        else
            hidden(dialog);
        return false;
    }

private:
    void shown(QFileDialog *dialog)
    {
        // The dialog is not on screen yet: the window with the focus is the
        // one the user opened it from.
        QWindow *opener = QGuiApplication::focusWindow();
        if (!opener || opener == dialog->windowHandle())
            opener = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        if (!m_openers.contains(dialog)) {
            connect(dialog, &QObject::destroyed, this,
                [this](QObject *gone) { m_openers.remove(gone); });
            watchNameField(dialog);
        }
        m_openers.insert(dialog, opener);
    }

    // A path typed into the name field and taken with Enter enters its
    // folder and empties the field, but leaves the completion list of the
    // text that was there on screen, where it takes the next click or key.
    // It goes once the field is empty, as it does when the user empties it.
    static void watchNameField(QFileDialog *dialog)
    {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!field)
            return;
        connect(field, &QLineEdit::textChanged, dialog, [field](const QString &text) {
            QCompleter *completer = field->completer();
            if (text.isEmpty() && completer && completer->popup()
                && completer->popup()->isVisible())
                completer->popup()->hide();
        });
    }

    void hidden(QFileDialog *dialog)
    {
        // Hiding a window does not hide the popups its controls opened: the
        // completion list stays drawn after Enter in the name field and
        // keeps the keyboard and the mouse.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->windowType() == Qt::Popup && window->isVisible()
                && belongsTo(window, dialog))
                window->hide();
        }

        // The rest waits until the dialog's closing is over: the screen reads
        // the choice from the name field and the list once it has hidden.
        const QPointer<QWindow> opener = m_openers.value(dialog);
        const QPointer<QFileDialog> guard(dialog);
        QMetaObject::invokeMethod(
            this,
            [opener, guard] {
                if (guard && !guard->isVisible())
                    startEmpty(guard);
                activate(opener, guard ? guard->windowHandle() : nullptr);
            },
            Qt::QueuedConnection);
    }

    // The dialog object lives on between openings and would keep the name
    // typed or the entry picked the last time, which its accept button would
    // take again. The field is emptied without telling the dialog, which
    // would take an empty name for the folder on view and pick that folder,
    // writing its name back into the field; it sets its accept button anew
    // as it shows. The list and the detail view share one selection.
    static void startEmpty(QFileDialog *dialog)
    {
        if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            const QSignalBlocker quiet(field);
            field->clear();
        }
        for (const char *name : {"listView", "treeView"}) {
            auto *view = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
            if (view && view->selectionModel())
                view->selectionModel()->clear();
        }
    }

    // Without a window manager nobody gives the keyboard back: the window
    // the dialog was opened from takes it, unless the user is already
    // elsewhere (another dialog, another window).
    static void activate(QWindow *opener, QWindow *dialog)
    {
        if (!opener || !opener->isVisible() || QApplication::activeModalWidget())
            return;
        QWindow *focus = QGuiApplication::focusWindow();
        if (focus == opener || (focus && focus != dialog && focus->isVisible()))
            return;
        opener->requestActivate();
    }

    // Keyed by the dialog as an object: a dialog being destroyed is one no
    // longer.
    QHash<const QObject *, QPointer<QWindow>> m_openers;
};

} // namespace

namespace FileDialogWatch {

void install(QApplication &application)
{
    if (application.findChild<QObject *>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new Watcher(&application));
}

} // namespace FileDialogWatch
