#pragma once

#include "BoardControl.h"

class BoardsForm;

// The boards as the control servers and MIDI drive them: the handler's own
// calls behind the narrow interface those modules are given.
class BoardsControl : public BoardControl
{
public:
    // The handler is set once it exists; nothing calls in before.
    void setForm(BoardsForm *form) { m_form = form; }

    QString findButtonIdByName(const QString &name) override;
    QString findFaderId(const QString &id) override;
    bool boardItem(const QString &id, Item *item) override;
    void pressButton(const QString &id, bool force) override;
    void releaseButton(const QString &id, bool force) override;
    void setFaderValue(const QString &id, qint16 value) override;
    void tapBeat(const QString &from) override;
    void setBPM(qint16 bpm) override;
    void midiTriggerItem(const MidiTrigger &trigger, quint8 data2) override;

private:
    BoardsForm *m_form = nullptr;
};
