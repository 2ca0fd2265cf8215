#pragma once

// Finds the text items of a screen that would run their text as markup: every
// text item under a root object (its children, the items it shows, its
// popups and the delegates of its views) whose text is not shown as plain
// text. The message requester's label alone may carry markup (objectName
// "styledMessage"); the style's placeholders show only the screens' fixed
// texts.

#include <QObject>
#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>

namespace PlainTexts {

inline void collect(QObject *object, QSet<QObject *> &seen, QStringList &found)
{
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (object->inherits("QQuickText") && !object->inherits("QQuickPlaceholderText")) {
        const QString text = object->property("text").toString();
        const int format = object->property("textFormat").toInt();
        const bool allowedMarkup = object->objectName() == QLatin1String("styledMessage")
            && format == 4; // Text.StyledText
        if (!text.isEmpty() && format != Qt::PlainText && !allowedMarkup) {
            QObject *owner = object->parent();
            found << QStringLiteral("%1 (in %2, format %3): %4")
                         .arg(QString::fromLatin1(object->metaObject()->className()),
                             owner ? QString::fromLatin1(owner->metaObject()->className())
                                   : QStringLiteral("nothing"))
                         .arg(format)
                         .arg(text);
        }
    }
    for (QObject *child : object->children())
        collect(child, seen, found);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems())
            collect(child, seen, found);
    }
}

// One line per text item not shown as plain text: its class, its owner, its
// format and its text. Empty when every text is plain.
inline QStringList notPlain(QObject *root)
{
    QSet<QObject *> seen;
    QStringList found;
    collect(root, seen, found);
    return found;
}

} // namespace PlainTexts
