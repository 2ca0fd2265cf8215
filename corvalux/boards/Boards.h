#pragma once

#include "BoardTypes.h"
#include "LiveTypes.h"

#include <QList>
#include <QSet>
#include <QString>

class BoardsContext;
class QDomElement;

// A boards project as read from its file, not yet handed to the open
// project, App's trigger table and the live engine. Items point at the fader
// entries of these lists; the lists are spliced into Live's, so the entries
// keep their addresses.
struct BoardsProjectData
{
    BoardsProject project;
    QList<MidiTrigger> triggers;
    LiveFaders dimmerFaders;
    LiveFaders channelFaders;
    QSet<QString> activeChannelFaders;
};

// The boards folders of the current light show and the boards project files.
class Boards
{
public:
    // Without a context (tools, tests) the projects folder comes from
    // setProjectsPath and a file is only read: no icon is looked up.
    explicit Boards(BoardsContext *context);

    // Points at the current light show's "boards/" and "boards/projects/"
    // folders and creates them when missing.
    void init();
    QString getPathProjects() const { return m_projectsPath; }
    QString getPathBoards() const { return m_boardsPath; }
    QString projectFilePath(const QString &name) const;
    void setProjectsPath(const QString &path) { m_projectsPath = path; }

    // Writes the project and its MIDI triggers from App's table; false when
    // the name is not a plain file name or the file could not be written
    // (the file on disk is then untouched).
    bool saveProject(const QString &name, const BoardsProject &project);

    // Reads a project file and appends it to project, App's trigger table
    // and Live's fader lists. A file that cannot be opened or parsed changes
    // nothing and gives false; so does an empty name (no project was ever
    // opened), without a word in the log.
    bool loadProject(const QString &name, BoardsProject &project);

    // The two halves of loadProject, for a caller that closes the open
    // project only once the new one has been read.
    bool readProject(const QString &name, BoardsProjectData &data);
    void applyProject(BoardsProjectData &&data, BoardsProject &project);

private:
    void readItemsElement(const QDomElement &element, BoardsProjectData &data);
    void readPagesElement(const QDomElement &element, BoardsProjectData &data);
    BoardItem readBoardItem(
        const QDomElement &element, const Board &board, BoardsProjectData &data);
    void storeItem(BoardItem item, BoardsProjectData &data);

    BoardsContext *m_context;
    QString m_boardsPath;
    QString m_projectsPath;
};
