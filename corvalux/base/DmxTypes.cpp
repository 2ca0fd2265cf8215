/*
 * Guards a shared copy of a source layer with a mutex and clears the patch table. publish copies a
 * whole layer in under the lock, read copies out the first count entries of both arrays, and clear
 * resets every patch entry to unpatched.
 */
#include "DmxTypes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

void PublishedLayer::publish(const PageBuffer &layer)
{
    QMutexLocker locker(&m_lock);
    std::memcpy(&m_layer, &layer, sizeof(m_layer));
}

void PublishedLayer::read(PageBuffer &out, int count) const
{
    // Clamped before locking: a count of -5 copies nothing, and 6000 copies 5120 entries.
    const auto n = std::size_t(std::clamp(count, 0, kMaxChannels));
    QMutexLocker locker(&m_lock);
    std::memcpy(out.set, m_layer.set, n);
    std::memcpy(out.value, m_layer.value, n);
}

void ChannelPatch::clear()
{
    std::fill(std::begin(fixture), std::end(fixture), nullptr);
    std::memset(limited, 0, sizeof(limited));
    std::memset(limitLow, 0, sizeof(limitLow));
    std::memset(limitHigh, 0, sizeof(limitHigh));
    std::memset(offset, 0, sizeof(offset));
    std::memset(zoom, 0, sizeof(zoom));
}
