#pragma once

#include "BoardTypes.h"
#include "PictureFile.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class BoardsPlayback;
class BoardsSession;
class Live;

// The board editor: the pages, boards and items of the session's open
// project, their settings, deleting and saving, and the lists the screens
// show of them. The boards handler owns it and forwards the markup's calls
// to it (each is described there); it works on the session's project and
// selection, and releases what it deletes through the playback controller. GUI thread: what the
// live engine's worker reads changes under the engine's lock.
class BoardsEditor
{
public:
    BoardsEditor(BoardsSession &session, BoardsPlayback &playback);

    // ---- Pages and boards, deleting items, saving ----
    void deleteItem(const QString &itemId);
    void delItemMidiTriggers(QString itemId);
    void delButton(QString buttonId);
    void delFader(QString buttonId);
    void delColor(QString buttonId);
    void delSpot(QString buttonId);
    void delPage(short page);
    QStringList getPagesList();
    short getPageMaxBoardsInLine(short page);
    void movePageUp(short page);
    void movePageDown(short page);
    void renamePage(short page, QString name);
    void setPageMaxBoardsInLine(short page, short value);
    short addBoard(short page, short type);
    void changeBoardPage(short page, short board, short destPage);
    void delBoard(short page, short board);
    QStringList getBoardsNameList(short page);
    void moveBoardDown(short page, short board);
    void moveBoardUp(short page, short board);
    void renameBoard(short page, short board, QString name);
    void setBoardChase(short page, short board, bool value);
    void setBoardRadio(short page, short board, bool value);
    void setBoardSolo(short page, short board, bool value);
    void setBoardFadeInTime(short page, short board, short value);
    void setBoardFadeOutTime(short page, short board, short value);
    void setBoardMaxItemsInLine(short page, short board, short value);
    void setBoardColor(short page, short board, QColor color);
    bool saveProject(QString path);

    // ---- Board items ----
    QString addGeneratorButton(short page, short board, QString path);
    QString addTimeLineButton(short page, short board, QString path);
    void addMacroButton(short page, short board);
    void addGeneratorPresetButtons(short page, short board, QString path, short channelIndex);
    static QColor iconPixelColour(const QImage *icon);
    void linkSelectedItems(BoardItem &button);
    void moveItem(short page, short board, short fromIndex, short destIndex);
    void moveItemToPageBoard(QString itemId, short page, short board);
    bool changeItemId(QString itemId, QString id);
    void setItemName(QString itemId, QString name);
    void setItemColor(QString itemId, QColor color);
    void setItemDuration(QString itemId, int value);
    PictureFile::Verdict setItemImage(QString itemId, QString image);
    // The URL a dialog's preview may draw for a picture's URL or path: empty
    // when the file is missing, is no picture a screen takes (its pixels
    // decoded) or is beyond the pictures' bounds.
    QString drawablePicture(const QString &url) const;
    void setItemsColor(QColor color);
    void setButtonAutoStart(QString buttonId, bool value);
    void setButtonFadeIn(QString buttonId, bool value);
    void setButtonFadeOut(QString buttonId, bool value);
    void setButtonFlash(QString buttonId, bool value);
    void setButtonHTP(QString buttonId, bool value);
    void setButtonRelative(QString buttonId, bool value);
    void setButtonKey(QString buttonId, short value);
    void setButtonMainChannel(QString buttonId, short channel);
    void setButtonNbLoops(QString buttonId, short value);
    void setButtonPriority(QString buttonId, short value);
    void setButtonSpeedMode(QString buttonId, short value);
    void setButtonSpeedStep(QString buttonId, float value);
    void setButtonSpeedTrigger(QString buttonId, short value);
    void setButtonFaderSlider(QString buttonId, bool value);
    void setButtonSpeedSlider(QString buttonId, bool value);
    void setButtonShiftSlider(QString buttonId, bool value);
    void updateMacroButton(QString buttonId);
    void selectItem(QString itemId, bool value);
    void unselectItems();
    QStringList getItemLinkedList(QString itemId);
    void delItemLinkedButton(QString itemId, short index);
    QStringList getButtonChannelsList(QString buttonId);
    QStringList getButtonPresetsList(QString buttonId, short channel);
    QStringList getGeneratorChannelsList(QString path);

    // ---- Board lists for the screens ----
    QVariantList getBoardsList(short page);
    QVariantList getButtonsList(short page, short board);
    QImage getButtonIcon(QString id);
    QVariantList getFadersList(short page, short board);
    QVariantList getColorsList(short page, short board);
    QVariantList getSpotsList(short page, short board);

private:
    Live *live() const;
    QString imageUrl(const QString &image) const;
    void addDrawablePictures(QVariantList *list);
    // The URL a board's tile may draw: judged once per file without
    // decoding it (a board draws many), empty when missing or beyond the
    // bounds.
    QString tilePicture(const QString &url) const;
    QList<const BoardItem *> listedItems(qint16 page, qint16 board);
    // Gives the items of the page's boards their page, board and position.
    void reindexPage(qint16 page);
    QStringList pressedButtons(const QStringList &ids);
    // Releases by force the pressed buttons among ids() with the lock let go
    // (held by locker on entry and on return).
    void releaseButtonsUnlocked(
        const std::function<QStringList()> &ids, QMutexLocker<QRecursiveMutex> &locker);
    // With the lock held: releases and deletes the board's items, then the
    // board.
    void removeBoard(qint16 page, qint16 board);
    void swapPages(qint16 first);
    void swapBoards(qint16 page, qint16 first);
    BoardItem *editedItem(const QString &id);
    QString addProjectButton(qint16 page, qint16 board, const QString &path, quint8 type);

    BoardsSession &m_session;
    BoardsPlayback &m_playback;
};
