/*
 * Sets up the boards folders of the current light show and turns a project name into its file
 * path. It also holds BoardsProject's helpers that renumber a board's items and find a free item
 * id.
 */
#include "Boards.h"

#include "BoardsContext.h"

#include <QDateTime>
#include <QDir>

Boards::Boards(BoardsContext *context)
    : m_context(context)
{
}

void Boards::init()
{
    // Both paths follow the light show of this moment; a folder that cannot
    // be created shows later as a save that fails.
    m_boardsPath = m_context->showPaths()->lightShowPath() + QLatin1String("boards/");
    m_projectsPath = m_boardsPath + QLatin1String("projects/");
    QDir dir;
    if (!dir.exists(m_boardsPath))
        dir.mkdir(m_boardsPath);
    if (!dir.exists(m_projectsPath))
        dir.mkdir(m_projectsPath);
}

QString Boards::projectFilePath(const QString &name) const
{
    // The name may hold "/" for a project in a subfolder: "a/b" gives "<projects>/a/b.xml".
    return m_projectsPath + name + QLatin1String(".xml");
}

void BoardsProject::renumberBoardItems(qint16 page, qint16 board)
{
    if (page < 0 || page >= pages.size() || board < 0 || board >= pages[page].boards.size())
        return;
    // position counts every listed id, including one with no item, so each item ends up with its
    // own index in itemIds. For example, [a, x, b] with no item x gives b position 2.
    qint16 position = 0;
    for (const QString &id : pages[page].boards[board].itemIds) {
        if (BoardItem *item = items.value(id))
            item->position = position;
        ++position;
    }
}

QString BoardsProject::newItemId() const
{
    // If two items are created within the same millisecond, the second gets the next free number.
    qint64 id = QDateTime::currentMSecsSinceEpoch();
    while (items.contains(QString::number(id)))
        ++id;
    return QString::number(id);
}
