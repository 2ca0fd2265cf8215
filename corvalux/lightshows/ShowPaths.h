#pragma once

#include <QString>

// Where the light show in use keeps its files, as the modules that read and
// write them ask for it. The answers follow the show: a change of light show
// changes them, so they are asked for each time, never kept.
class ShowPaths
{
public:
    virtual ~ShowPaths() = default;

    // The user's settings file "param.ini".
    virtual QString paramIniPath() const = 0;
    virtual QString lightShowName() const = 0;
    // The show's folder, with a trailing "/".
    virtual QString lightShowPath() const = 0;
    virtual QString fixturesXmlPath() const = 0;
    virtual QString groupsXmlPath() const = 0;
    // The show's "fixtures/" folder of model files.
    virtual QString fixturesPath() const = 0;

    // Stored paths are relative to the light show. Both take a file URL
    // (read with its escapes) or a path. A path inside the show (the show's
    // folder is its prefix) loses the show's folder; a relative path gains
    // it back (as a file URL when asked). Absolute are the paths of this
    // system and drive paths ("C:/x.png") of shows made elsewhere, which
    // stay as they are; any other ":" is part of a name, a leading one too
    // (":x.png" in the show is "<show>/:x.png", never one of Qt's resources).
    virtual QString toLightShowRelativePath(QString path) const = 0;
    virtual QString toLightShowAbsolutePath(QString path, bool asUrl) const = 0;
};
