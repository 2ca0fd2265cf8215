#include "BoardsForm.h"

#include "App.h"
#include "Boards.h"

#include <QtDebug>

BoardsForm::BoardsForm(App *app, Boards *boards, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_boards(boards)
{
    m_boards->init();
}

void BoardsForm::closeProject() { }

void BoardsForm::setBPM(qint16 bpm)
{
    if (bpm < 10 || bpm > 500)
        return;
    emit bpmChanged(bpm);
}

void BoardsForm::tapBeat(QString from)
{
    emit beatTic(from);
}

void BoardsForm::midiTriggerItem(MidiTrigger trigger, quint8 data2)
{
    // What a trigger does to its item comes with the boards model.
    qDebug().noquote() << "BoardsForm::midiTriggerItem :" << trigger.itemId << int(data2);
}

QString BoardsForm::findButtonIdByName(QString name)
{
    for (const auto &[id, item] : m_project.items) {
        if (item.name == name)
            return id;
    }
    return QString();
}

QString BoardsForm::findFaderId(QString id)
{
    return m_project.items.contains(id) ? id : QString();
}

void BoardsForm::pressButton(QString buttonId, bool forcePress)
{
    Q_UNUSED(forcePress)
    const auto found = m_project.items.find(buttonId);
    if (found == m_project.items.end())
        return;
    // The feedback reads the state before the change.
    m_app->os2lSendFeedback("BUTTON_CHANGE", buttonId);
    found->second.pressed = true;
}

void BoardsForm::releaseButton(QString buttonId, bool forceRelease)
{
    Q_UNUSED(forceRelease)
    const auto found = m_project.items.find(buttonId);
    if (found == m_project.items.end())
        return;
    m_app->os2lSendFeedback("BUTTON_CHANGE", buttonId);
    found->second.pressed = false;
}

void BoardsForm::setFaderValue(QString faderId, qint16 value)
{
    const auto found = m_project.items.find(faderId);
    if (found == m_project.items.end())
        return;
    BoardItem &fader = found->second;
    fader.value = value;
    // An empty range has no percent; it reports 0 instead of dividing by zero.
    const int range = int(fader.to) - int(fader.from);
    const int percent = range == 0 ? 0 : (int(value) - int(fader.from)) * 100 / range;
    m_app->os2lSendFeedback("FADER_CHANGE|" + QString::number(percent), faderId);
}

void BoardsForm::setAbletonLink(bool value)
{
    m_app->setAbletonLink(value);
}
