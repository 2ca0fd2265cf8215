#pragma once

#include <QString>

// What the boards tell the control servers: the OS2L feedback of buttons
// and faders, and whether the tempo link is followed. GUI thread only.
class BoardFeedback
{
public:
    virtual ~BoardFeedback() = default;

    // "BUTTON_CHANGE" (called before the item's pressed flag changes) or
    // "FADER_CHANGE|<percent>".
    virtual void os2lSendFeedback(const QString &notice, const QString &itemId) = 0;
    // A button change whose state was read before its pressed flag changed
    // (on: it was not pressed); what a worker posts instead of the above.
    virtual void os2lSendButtonChange(const QString &itemId, bool on) = 0;
    virtual void setAbletonLink(bool value) = 0;
};
