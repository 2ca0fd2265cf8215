#pragma once

#include <QString>

// A project is saved under its name: its path below its module's projects
// folder, without ".xml". A name whose last part is empty ("" or "sub/")
// would be saved as the hidden file ".xml", which no listing shows: no
// project is saved under it.
inline bool isSavableProjectName(const QString &name)
{
    return !name.isEmpty() && !name.endsWith(QLatin1Char('/'));
}
