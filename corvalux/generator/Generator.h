#pragma once

#include "GeneratorFrame.h"
#include "GeneratorProject.h"

#include <QColor>
#include <QString>
#include <QStringList>

class FixturesContext;
class Fixture;
class Fixtures;
class QImage;

// The colour of the colour wheel at px, py (0..255 each): white in the
// centre, pure hues on the circle of radius 64, black at radius 128 and
// beyond; hue 0 to the right, 90 degrees towards smaller py.
QColor wheelColor(qint16 px, qint16 py);

// Builds and computes generator projects. The projects belong to their
// callers (the editor, the live engine, the timeline, the stand-alone
// renderer); nothing here locks a project.
class Generator
{
public:
    explicit Generator(FixturesContext *app, Fixtures *fixtures);

    // Sets the generator and projects folders of the current light show,
    // creating each when it is missing.
    void init();
    QString getPathProjects() const { return m_projectsPath; }
    QString getGeneratorPath() const { return m_generatorPath; }

    // Binds the record to the patch fixture with that Id; false (and no
    // fixture) when the patch has none.
    bool initFixture(GeneratorFixture &fixture, const QString &id) const;
    // Looks every fixture of the project up again by its Id and rebuilds
    // the channel mapping of those whose mode changed. A fixture that left
    // the patch keeps its place with no record. The caller holds the read
    // side of the patch lock unless it runs on the GUI thread.
    void refreshFixtures(GeneratorProject &project) const;
    // Adds the channels the project's fixtures need, keeps one dimmer
    // channel last and rebuilds the fixtures' channel mappings.
    void createChannels(GeneratorProject &project, bool loadIcons) const;

    QStringList getChannelsStringList(const GeneratorProject &project) const;
    QStringList getChannelPointsStringList(const GeneratorProject &project, qint16 channel) const;

    // Fills the frame for the project's time. currentChannel, a channel of
    // the project or null, receives the fixtures' `current` points. Returns
    // true when some fixture entered a segment for the first time.
    //
    // Reads the patch: with an App it takes the read side of App's patch
    // lock itself, so callers must not hold that lock (it is not
    // recursive); any lock of the caller's own is taken before it.
    bool computeFrame(GeneratorProject &project, GeneratorFrame &frame,
        const GeneratorChannel *currentChannel) const;

    // ---- Project files: projectsPath + name + ".xml" ----
    // Writes the project through a temporary file that replaces the old one
    // only when complete; false (and a log line) when it could not be
    // written.
    bool saveProject(const QString &name, const GeneratorProject &project) const;
    // Reads the file into the project, replacing its fixtures and channels
    // (time is kept, and Duration when the file gives none). A file that
    // cannot be opened or parsed gives false and leaves the project as it
    // was. Reads the patch like createChannels.
    bool loadProject(const QString &name, GeneratorProject &project, bool loadIcons) const;
    QString projectFilePath(const QString &name) const;
    // Where the project files go when there is no App to ask (tools, tests).
    void setProjectsPath(const QString &path) { m_projectsPath = path; }
    // ---- end project files ----

    static void rebuildModelChannels(const GeneratorProject &project, GeneratorFixture &fixture);

private:
    QImage *channelIcon(const QString &key) const;
    Fixture *lookUp(GeneratorFixture &fixture) const;
    bool computeFrameLocked(GeneratorProject &project, GeneratorFrame &frame,
        const GeneratorChannel *currentChannel) const;

    FixturesContext *m_context;
    Fixtures *m_fixturesModel;
    QString m_generatorPath;
    QString m_projectsPath;
};
