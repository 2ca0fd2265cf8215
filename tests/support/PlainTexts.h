#pragma once

// Finds the text items of a screen that would run their text as markup: every
// text item under a root object (its children, the items it shows, its
// popups and the delegates of its views) whose text is not shown as plain
// text. The message requester's label alone may carry markup (objectName
// "styledMessage"); the style's placeholders show only the screens' fixed
// texts.

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>

namespace PlainTexts {

// Calls visit once for root and for every object under it: its children, the
// items it shows, its popups and the delegates of its views (which are items
// of their view, not children of it).
template <typename Visit> void forEachObject(QObject *root, Visit visit)
{
    QSet<QObject *> seen;
    QList<QObject *> pending {root};
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        visit(object);
        pending += object->children();
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            for (QQuickItem *child : item->childItems())
                pending << child;
        }
    }
}

// One line per text item not shown as plain text: its class, its owner, its
// format and its text. Empty when every text is plain.
inline QStringList notPlain(QObject *root)
{
    QStringList found;
    forEachObject(root, [&found](QObject *object) {
        if (!object->inherits("QQuickText") || object->inherits("QQuickPlaceholderText"))
            return;
        const QString text = object->property("text").toString();
        const int format = object->property("textFormat").toInt();
        const bool allowedMarkup = object->objectName() == QLatin1String("styledMessage")
            && format == 4; // Text.StyledText
        if (text.isEmpty() || format == Qt::PlainText || allowedMarkup)
            return;
        QObject *owner = object->parent();
        found << QStringLiteral("%1 (in %2, format %3): %4")
                     .arg(QString::fromLatin1(object->metaObject()->className()),
                         owner ? QString::fromLatin1(owner->metaObject()->className())
                               : QStringLiteral("nothing"))
                     .arg(format)
                     .arg(text);
    });
    return found;
}

} // namespace PlainTexts
