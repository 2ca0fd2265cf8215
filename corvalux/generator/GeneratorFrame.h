#pragma once

#include "DmxTypes.h"

#include <QList>

#include <array>

// One computed generator frame: per absolute DMX channel (0..5119) either
// no entry or the level, the fade flag (the segment is a line or a curve)
// and the level the channel's curve ends on. A flat table with set flags,
// so that lookups and writes cost the same for every channel.
class GeneratorFrame
{
public:
    struct Entry
    {
        quint8 level = 0;
        quint8 fade = 0;
        quint8 endLevel = 0;
    };

    static bool isValidChannel(int channel) { return channel >= 0 && channel < kMaxChannels; }

    void clear()
    {
        if (m_count == 0)
            return;
        m_set.fill(0);
        m_count = 0;
    }
    bool isEmpty() const { return m_count == 0; }
    int count() const { return m_count; }

    bool contains(int channel) const { return isValidChannel(channel) && m_set[channel]; }
    // The entry of a channel, or null when it has none.
    const Entry *value(int channel) const
    {
        return contains(channel) ? &m_entries[std::size_t(channel)] : nullptr;
    }
    Entry *value(int channel)
    {
        return contains(channel) ? &m_entries[std::size_t(channel)] : nullptr;
    }
    // The entry of a channel, created empty when it has none; null for a
    // channel outside 0..5119.
    Entry *entry(int channel)
    {
        if (!isValidChannel(channel))
            return nullptr;
        if (!m_set[channel]) {
            m_set[channel] = 1;
            ++m_count;
            m_entries[std::size_t(channel)] = Entry();
        }
        return &m_entries[std::size_t(channel)];
    }
    // Creates or replaces the entry; a channel outside 0..5119 is ignored.
    void insert(int channel, quint8 level, quint8 fade, quint8 endLevel)
    {
        if (Entry *e = entry(channel))
            *e = Entry {level, fade, endLevel};
    }

    // The channels that have an entry, ascending.
    QList<int> keys() const
    {
        QList<int> list;
        list.reserve(m_count);
        for (int i = 0; i < kMaxChannels && list.size() < m_count; ++i) {
            if (m_set[i])
                list.append(i);
        }
        return list;
    }
    // Calls f(channel, entry) for every entry, ascending by channel.
    template <typename F> void forEach(F f) const
    {
        int seen = 0;
        for (int i = 0; i < kMaxChannels && seen < m_count; ++i) {
            if (m_set[i]) {
                ++seen;
                f(i, m_entries[std::size_t(i)]);
            }
        }
    }

private:
    std::array<quint8, kMaxChannels> m_set {};
    std::array<Entry, kMaxChannels> m_entries {};
    int m_count = 0;
};
