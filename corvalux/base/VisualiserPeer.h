#pragma once

#include <QHostAddress>

// The visualiser that greeted the controller, as the engine's frame sender
// asks for it. Any thread.
class VisualiserPeer
{
public:
    struct Address
    {
        QHostAddress address;
        quint16 port = 0;
        // The peer names fixtures by id (and takes the first scrambled order).
        bool usesIds = false;
    };

    virtual ~VisualiserPeer() = default;

    virtual bool stagescopeConnected() const = 0;
    // False, with address untouched, when no visualiser has greeted.
    virtual bool stagescopePeer(Address *address) const = 0;
};
