/*
 * Forwards each BoardControl call to the boards handler given by setForm. Only boardItem does work
 * of its own: it copies an item's name, flash, pressed state and fader range out for the caller.
 */
#include "BoardsControl.h"

#include "BoardsForm.h"
#include "BoardsSession.h"
#include "Live.h"

#include <QMutexLocker>

QString BoardsControl::findButtonIdByName(const QString &name)
{
    return m_form->findButtonIdByName(name);
}

QString BoardsControl::findFaderId(const QString &id)
{
    return m_form->findFaderId(id);
}

bool BoardsControl::boardItem(const QString &id, Item *item)
{
    // A chase presses and releases its buttons on the DMX worker, under the
    // live engine's lock.
    Live *live = m_form->session().live();
    // With no engine the locker gets null and locks nothing. Otherwise the copy below is made
    // while the lock is held, so a chase on the worker cannot change pressed midway through the
    // copy.
    QMutexLocker locker(live ? &live->mutex() : nullptr);
    const BoardItem *found = m_form->items().value(id);
    // An unknown id gives false and leaves item untouched.
    if (!found)
        return false;
    item->name = found->name;
    item->flash = found->flash;
    item->pressed = found->pressed;
    item->from = found->from;
    item->to = found->to;
    return true;
}

void BoardsControl::pressButton(const QString &id, bool force)
{
    m_form->pressButton(id, force);
}

void BoardsControl::releaseButton(const QString &id, bool force)
{
    m_form->releaseButton(id, force);
}

void BoardsControl::setFaderValue(const QString &id, qint16 value)
{
    m_form->setFaderValue(id, value);
}

void BoardsControl::tapBeat(const QString &from)
{
    m_form->tapBeat(from);
}

void BoardsControl::setBPM(qint16 bpm)
{
    m_form->setBPM(bpm);
}

void BoardsControl::midiTriggerItem(const MidiTrigger &trigger, quint8 data2)
{
    m_form->midiTriggerItem(trigger, data2);
}
