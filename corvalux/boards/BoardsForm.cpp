#include "BoardsForm.h"

#include <QtDebug>

BoardsForm::BoardsForm(App *app, Boards *boards, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_boards(boards)
{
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
