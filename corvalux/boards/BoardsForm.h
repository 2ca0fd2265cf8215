#pragma once

#include "BoardTypes.h"
#include "MidiTrigger.h"

#include <QObject>
#include <QString>

class App;
class Boards;

// Boards handler: pages, boards, buttons, faders, colours and spots.
class BoardsForm : public QObject
{
    Q_OBJECT
public:
    explicit BoardsForm(App *app, Boards *boards, QObject *parent = nullptr);

    void closeProject();

    // Tempo and the inputs from MIDI; all on the GUI thread.
    Q_INVOKABLE void setBPM(qint16 bpm);
    Q_INVOKABLE void tapBeat(QString from);
    void midiTriggerItem(MidiTrigger trigger, quint8 data2);

    // Buttons and faders as the network servers play them; empty when none.
    QString findButtonIdByName(QString name);
    QString findFaderId(QString id);
    void pressButton(QString buttonId, bool forcePress);
    void releaseButton(QString buttonId, bool forceRelease);
    void setFaderValue(QString faderId, qint16 value);
    Q_INVOKABLE void setAbletonLink(bool value);

    // The open project; items never move while they are stored.
    BoardsProject &getBoardsProject() { return m_project; }
    BoardItems &items() { return m_project.items; }

signals:
    void bpmChanged(qint16 value);

    // ---- emitted by the live engine's tempo counters ----
    // The beat counter was snapped by a tap (from: the tempo source).
    void beatTic(QString from);
    // The BPM counter reached a beat (empty from) or was snapped.
    void bpmTic(QString from);
    // ---- end live engine ----

private:
    App *m_app;
    Boards *m_boards;
    BoardsProject m_project;
};
