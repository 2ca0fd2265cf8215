#pragma once

#include <QtGlobal>

class Fixture;

// Up to 10 universes of 512 channels; an absolute channel is
// universe * 512 + channel, both from 0.
inline constexpr int kMaxUniverses = 10;
inline constexpr int kUniverseSize = 512;
inline constexpr int kMaxChannels = kMaxUniverses * kUniverseSize;

// One DMX source layer, indexed by absolute channel: set is 1 where the
// source drives the channel, value is its level there.
struct PageBuffer
{
    quint8 set[kMaxChannels];
    quint8 value[kMaxChannels];
};

// The patch table, one entry per absolute channel, as parallel arrays.
struct ChannelPatch
{
    Fixture *fixture[kMaxChannels];
    bool limited[kMaxChannels];
    quint16 limitLow[kMaxChannels];
    quint16 limitHigh[kMaxChannels];
    qint16 offset[kMaxChannels];
    qint16 zoom[kMaxChannels];

    void clear();
};
