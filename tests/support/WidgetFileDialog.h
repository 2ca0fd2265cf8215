#pragma once

// The file dialog that stands in for the platform's own where there is none
// (the toolkit's widget dialog, which both programs' file and folder dialogs
// fall back to), driven as a user drives it: a path typed into its name
// field and Enter, a double click on a row of its list, its accept button.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace WidgetFileDialog {

// The file dialog on screen, or null.
inline QFileDialog *shown()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The view that shows the folder's entries: the list or the detail view,
// whichever the dialog shows.
inline QAbstractItemView *list(QFileDialog *dialog)
{
    if (!dialog)
        return nullptr;
    for (const char *name : {"treeView", "listView"}) {
        auto *view = dialog->findChild<QAbstractItemView *>(QLatin1String(name));
        if (view && view->isVisible())
            return view;
    }
    return nullptr;
}

// The names the list shows of the folder the dialog is in, in its order.
inline QStringList listedNames(QFileDialog *dialog)
{
    QStringList names;
    QAbstractItemView *view = list(dialog);
    if (!view || !view->model())
        return names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
        names << model->index(row, 0, view->rootIndex()).data().toString();
    return names;
}

// Where a key goes, as the system delivers it: to the popup that holds the
// keyboard while one shows (its completion list's filter sees it first),
// else to the widget given.
inline QWidget *keyReceiver(QWidget *widget)
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return widget;
}

// The completion list of the dialog's name field while it shows, else null.
inline QWidget *completionList(QFileDialog *dialog)
{
    auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!field || !field->completer() || !field->completer()->popup())
        return nullptr;
    QWidget *popup = field->completer()->popup();
    return popup->isVisible() ? popup : nullptr;
}

// Types the text into the name field in place of what it holds and presses
// Enter, as a user does: the completion list that typing opens stays open
// and takes the keys while it shows. In a file dialog a folder's path enters
// the folder and a file's path or name chooses the file; in a folder dialog
// a folder's path chooses it. completionShown tells whether the list showed
// when Enter was pressed. The field reads a double quote as the start or
// end of one of several names, so a name holding one cannot be typed.
inline bool typeAndEnter(QFileDialog *dialog, const QString &text, bool *completionShown = nullptr)
{
    auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!field)
        return false;
    // Typed into, the field follows the text with the list's selection,
    // which it keeps to the last typed name only while it has the focus.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return false;
    field->setFocus();
    field->clear();
    // At a typing pace, so that the list of completions is read from the
    // disk as the path grows and shows.
    const int pace = 20;
    for (const QChar character : text)
        QTest::keyClick(keyReceiver(field), character.toLatin1(), Qt::NoModifier, pace);
    if (completionShown)
        *completionShown = completionList(dialog) != nullptr;
    QTest::keyClick(keyReceiver(field), Qt::Key_Return);
    return true;
}

// The application's windows on screen.
inline QList<QWindow *> visibleWindows()
{
    QList<QWindow *> windows;
    const QWindowList all = QGuiApplication::topLevelWindows();
    for (QWindow *window : all) {
        if (window->isVisible())
            windows << window;
    }
    return windows;
}

// Presses a key as the keyboard gives it: to the popup that holds it while
// one shows, else to the window with the focus. False when no window has
// the focus and the key goes nowhere.
inline bool pressKey(Qt::Key key)
{
    if (QApplication::activePopupWidget()) {
        QTest::keyClick(keyReceiver(nullptr), key);
        return true;
    }
    QWindow *focus = QGuiApplication::focusWindow();
    if (!focus)
        return false;
    QTest::keyClick(focus, key);
    return true;
}

// A click, or a double click, on the list's row of that name: a click
// selects it, a double click enters a folder or chooses a file. False while
// the list does not show the name.
inline bool clickRow(QFileDialog *dialog, const QString &name, bool twice)
{
    QAbstractItemView *view = list(dialog);
    if (!view || !view->model())
        return false;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() != name)
            continue;
        view->scrollTo(index);
        const QPoint centre = view->visualRect(index).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        if (twice)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        return true;
    }
    return false;
}

// A click on the dialog's accept button ("Open", "Choose").
inline bool accept(QFileDialog *dialog)
{
    auto *buttons = dialog ? dialog->findChild<QDialogButtonBox *>() : nullptr;
    if (!buttons)
        return false;
    const QList<QAbstractButton *> all = buttons->buttons();
    for (QAbstractButton *button : all) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

} // namespace WidgetFileDialog
