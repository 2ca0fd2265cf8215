#pragma once

#include <QMutex>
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

// A source layer as the merges read it. The owner computes or edits its own
// layer and publishes it whole; every merge copies out what it needs. The
// lock is held for one copy only, so a merge never waits for a computation
// and never sees a layer half cleared or half written.
class PublishedLayer
{
public:
    PublishedLayer() = default;
    PublishedLayer(const PublishedLayer &) = delete;
    PublishedLayer &operator=(const PublishedLayer &) = delete;

    void publish(const PageBuffer &layer);
    // The first count channels (set and value) of the layer last published.
    void read(PageBuffer &out, int count = kMaxChannels) const;

private:
    mutable QMutex m_lock;
    PageBuffer m_layer {};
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
