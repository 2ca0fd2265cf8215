#pragma once

#include <QLatin1Char>
#include <QString>
#include <QStringList>

// Names that become paths below a folder of ours: a model, a light show, a
// gobo picture, a channel's icon, a project a board button plays. Shows are
// passed on and come from elsewhere, and a peer may send anything, so such a
// name must keep the path it makes inside its folder.
namespace PathNames {

// One plain file or folder name: not empty, not "." or "..", and free of
// "/", "\" and ":" (a separator here or where shows are also made).
inline bool isComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QLatin1Char(':'));
}

// Plain names joined by "/": a path that stays below the folder it is
// appended to.
inline bool isRelativeBelow(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (!isComponent(part))
            return false;
    }
    return true;
}

} // namespace PathNames
