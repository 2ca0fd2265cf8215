// The boards handler's calls that the board editor answers: the markup
// and the handler's other parts keep calling them on the handler.

#include "BoardsForm.h"

#include "BoardsEditor.h"
#include "BoardsSession.h"

// Each call in this file is passed unchanged to the board editor, except newItemId and
// iconPixelColour, so behaviour changes belong in BoardsEditor rather than here.
void BoardsForm::deleteItem(const QString &itemId)
{
    m_editor->deleteItem(itemId);
}

// BoardsForm::setItemLearntMidiTriggers calls this on the handler before adding learnt triggers,
// so that path also reaches the editor through this call.
void BoardsForm::delItemMidiTriggers(QString itemId)
{
    m_editor->delItemMidiTriggers(itemId);
}

void BoardsForm::delButton(QString buttonId)
{
    m_editor->delButton(buttonId);
}

void BoardsForm::delFader(QString buttonId)
{
    m_editor->delFader(buttonId);
}

void BoardsForm::delColor(QString buttonId)
{
    m_editor->delColor(buttonId);
}

void BoardsForm::delSpot(QString buttonId)
{
    m_editor->delSpot(buttonId);
}

// Pages and boards are addressed by short index throughout this file; the editor decides what an
// out-of-range index does.
void BoardsForm::delPage(short page)
{
    m_editor->delPage(page);
}

// Returns the editor's list as is, so its order is the editor's page order.
QStringList BoardsForm::getPagesList()
{
    return m_editor->getPagesList();
}

short BoardsForm::getPageMaxBoardsInLine(short page)
{
    return m_editor->getPageMaxBoardsInLine(page);
}

void BoardsForm::movePageUp(short page)
{
    m_editor->movePageUp(page);
}

void BoardsForm::movePageDown(short page)
{
    m_editor->movePageDown(page);
}

void BoardsForm::renamePage(short page, QString name)
{
    m_editor->renamePage(page, name);
}

void BoardsForm::setPageMaxBoardsInLine(short page, short value)
{
    m_editor->setPageMaxBoardsInLine(page, value);
}

// The short result is the editor's own return value, handed back to the caller untouched.
short BoardsForm::addBoard(short page, short type)
{
    return m_editor->addBoard(page, type);
}

// Both the source page and destPage are passed through; the editor moves the board between them.
void BoardsForm::changeBoardPage(short page, short board, short destPage)
{
    m_editor->changeBoardPage(page, board, destPage);
}

void BoardsForm::delBoard(short page, short board)
{
    m_editor->delBoard(page, board);
}

QStringList BoardsForm::getBoardsNameList(short page)
{
    return m_editor->getBoardsNameList(page);
}

void BoardsForm::moveBoardDown(short page, short board)
{
    m_editor->moveBoardDown(page, board);
}

void BoardsForm::moveBoardUp(short page, short board)
{
    m_editor->moveBoardUp(page, board);
}

void BoardsForm::renameBoard(short page, short board, QString name)
{
    m_editor->renameBoard(page, board, name);
}

void BoardsForm::setBoardChase(short page, short board, bool value)
{
    m_editor->setBoardChase(page, board, value);
}

void BoardsForm::setBoardRadio(short page, short board, bool value)
{
    m_editor->setBoardRadio(page, board, value);
}

void BoardsForm::setBoardSolo(short page, short board, bool value)
{
    m_editor->setBoardSolo(page, board, value);
}

void BoardsForm::setBoardFadeInTime(short page, short board, short value)
{
    m_editor->setBoardFadeInTime(page, board, value);
}

void BoardsForm::setBoardFadeOutTime(short page, short board, short value)
{
    m_editor->setBoardFadeOutTime(page, board, value);
}

void BoardsForm::setBoardMaxItemsInLine(short page, short board, short value)
{
    m_editor->setBoardMaxItemsInLine(page, board, value);
}

void BoardsForm::setBoardColor(short page, short board, QColor color)
{
    m_editor->setBoardColor(page, board, color);
}

// The bool is the editor's save result; a failed save reports false here with nothing retried.
bool BoardsForm::saveProject(QString path)
{
    return m_editor->saveProject(path);
}

// Ids come from the session rather than the editor, so the handler and editor draw new ids from
// the same shared session state.
QString BoardsForm::newItemId() const
{
    return m_session->newItemId();
}

// The returned string is whatever the editor returns for the new button, passed through unchanged.
QString BoardsForm::addGeneratorButton(short page, short board, QString path)
{
    return m_editor->addGeneratorButton(page, board, path);
}

QString BoardsForm::addTimeLineButton(short page, short board, QString path)
{
    return m_editor->addTimeLineButton(page, board, path);
}

void BoardsForm::addMacroButton(short page, short board)
{
    m_editor->addMacroButton(page, board);
}

void BoardsForm::addGeneratorPresetButtons(
    short page, short board, QString path, short channelIndex)
{
    m_editor->addGeneratorPresetButtons(page, board, path, channelIndex);
}

// A static call on BoardsEditor, so it works without touching m_editor; the icon pointer goes
// through as given.
QColor BoardsForm::iconPixelColour(const QImage *icon)
{
    return BoardsEditor::iconPixelColour(icon);
}

// The button is passed by reference, so any change the editor makes to it is seen by the caller.
void BoardsForm::linkSelectedItems(BoardItem &button)
{
    m_editor->linkSelectedItems(button);
}

// fromIndex and destIndex are positions within one page and board; the editor handles the
// reordering.
void BoardsForm::moveItem(short page, short board, short fromIndex, short destIndex)
{
    m_editor->moveItem(page, board, fromIndex, destIndex);
}

void BoardsForm::moveItemToPageBoard(QString itemId, short page, short board)
{
    m_editor->moveItemToPageBoard(itemId, page, board);
}

// The bool result of the id change comes straight from the editor; the handler keeps no copy of
// the old id.
bool BoardsForm::changeItemId(QString itemId, QString id)
{
    return m_editor->changeItemId(itemId, id);
}

void BoardsForm::setItemName(QString itemId, QString name)
{
    m_editor->setItemName(itemId, name);
}

void BoardsForm::setItemColor(QString itemId, QColor color)
{
    m_editor->setItemColor(itemId, color);
}

void BoardsForm::setItemDuration(QString itemId, int value)
{
    m_editor->setItemDuration(itemId, value);
}

// The verdict on the picture is decided by the editor and returned without inspection.
PictureFile::Verdict BoardsForm::setItemImage(QString itemId, QString image)
{
    return m_editor->setItemImage(itemId, image);
}

QString BoardsForm::drawablePicture(QString url) const
{
    return m_editor->drawablePicture(url);
}

// Takes no item id; the editor chooses which items the colour applies to.
void BoardsForm::setItemsColor(QColor color)
{
    m_editor->setItemsColor(color);
}

void BoardsForm::setButtonAutoStart(QString buttonId, bool value)
{
    m_editor->setButtonAutoStart(buttonId, value);
}

void BoardsForm::setButtonFadeIn(QString buttonId, bool value)
{
    m_editor->setButtonFadeIn(buttonId, value);
}

void BoardsForm::setButtonFadeOut(QString buttonId, bool value)
{
    m_editor->setButtonFadeOut(buttonId, value);
}

void BoardsForm::setButtonFlash(QString buttonId, bool value)
{
    m_editor->setButtonFlash(buttonId, value);
}

void BoardsForm::setButtonHTP(QString buttonId, bool value)
{
    m_editor->setButtonHTP(buttonId, value);
}

void BoardsForm::setButtonRelative(QString buttonId, bool value)
{
    m_editor->setButtonRelative(buttonId, value);
}

void BoardsForm::setButtonKey(QString buttonId, short value)
{
    m_editor->setButtonKey(buttonId, value);
}

void BoardsForm::setButtonMainChannel(QString buttonId, short channel)
{
    m_editor->setButtonMainChannel(buttonId, channel);
}

void BoardsForm::setButtonNbLoops(QString buttonId, short value)
{
    m_editor->setButtonNbLoops(buttonId, value);
}

void BoardsForm::setButtonPriority(QString buttonId, short value)
{
    m_editor->setButtonPriority(buttonId, value);
}

void BoardsForm::setButtonSpeedMode(QString buttonId, short value)
{
    m_editor->setButtonSpeedMode(buttonId, value);
}

// The speed step is the only float setting on buttons here; the others pass bools or shorts.
void BoardsForm::setButtonSpeedStep(QString buttonId, float value)
{
    m_editor->setButtonSpeedStep(buttonId, value);
}

void BoardsForm::setButtonSpeedTrigger(QString buttonId, short value)
{
    m_editor->setButtonSpeedTrigger(buttonId, value);
}

void BoardsForm::setButtonFaderSlider(QString buttonId, bool value)
{
    m_editor->setButtonFaderSlider(buttonId, value);
}

void BoardsForm::setButtonSpeedSlider(QString buttonId, bool value)
{
    m_editor->setButtonSpeedSlider(buttonId, value);
}

void BoardsForm::setButtonShiftSlider(QString buttonId, bool value)
{
    m_editor->setButtonShiftSlider(buttonId, value);
}

void BoardsForm::updateMacroButton(QString buttonId)
{
    m_editor->updateMacroButton(buttonId);
}

void BoardsForm::selectItem(QString itemId, bool value)
{
    m_editor->selectItem(itemId, value);
}

void BoardsForm::unselectItems()
{
    m_editor->unselectItems();
}

QStringList BoardsForm::getItemLinkedList(QString itemId)
{
    return m_editor->getItemLinkedList(itemId);
}

// index picks an entry in the item's linked list as returned by getItemLinkedList.
void BoardsForm::delItemLinkedButton(QString itemId, short index)
{
    m_editor->delItemLinkedButton(itemId, index);
}

QStringList BoardsForm::getButtonChannelsList(QString buttonId)
{
    return m_editor->getButtonChannelsList(buttonId);
}

// The channel argument selects whose presets to list; it matches an entry of
// getButtonChannelsList.
QStringList BoardsForm::getButtonPresetsList(QString buttonId, short channel)
{
    return m_editor->getButtonPresetsList(buttonId, channel);
}

QStringList BoardsForm::getGeneratorChannelsList(QString path)
{
    return m_editor->getGeneratorChannelsList(path);
}

// These QVariantList getters hand the editor's lists on for display without reshaping them.
QVariantList BoardsForm::getBoardsList(short page)
{
    return m_editor->getBoardsList(page);
}

QVariantList BoardsForm::getButtonsList(short page, short board)
{
    return m_editor->getButtonsList(page, board);
}

// The icon is returned by value as a QImage from the editor.
QImage BoardsForm::getButtonIcon(QString id)
{
    return m_editor->getButtonIcon(id);
}

QVariantList BoardsForm::getFadersList(short page, short board)
{
    return m_editor->getFadersList(page, board);
}

QVariantList BoardsForm::getColorsList(short page, short board)
{
    return m_editor->getColorsList(page, board);
}

QVariantList BoardsForm::getSpotsList(short page, short board)
{
    return m_editor->getSpotsList(page, board);
}
