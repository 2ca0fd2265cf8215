#include "PendingBytes.h"

PendingBytes::PendingBytes(char end, char start, qsizetype limit)
    : m_end(end)
    , m_start(start)
    , m_limit(limit)
{
}

void PendingBytes::append(const QByteArray &bytes)
{
    // Whole messages the reader left waiting count too: a client that keeps
    // sending while they wait is held to the same bound.
    if (pending() > m_limit)
        drop(!m_bytes.endsWith(m_end));
    qsizetype from = 0;
    if (m_skipping) {
        if (m_start) {
            from = bytes.indexOf(m_start);
            if (from < 0)
                return;
        } else {
            from = bytes.indexOf(m_end);
            if (from < 0)
                return;
            ++from;
        }
        m_skipping = false;
    }
    m_bytes.append(bytes.constData() + from, bytes.size() - from);
}

bool PendingBytes::takeMessage(QByteArray *message)
{
    const qsizetype end = m_bytes.indexOf(m_end, m_begin + m_scanned);
    if (end < 0) {
        m_scanned = m_bytes.size() - m_begin;
        if (m_scanned > m_limit)
            drop(true);
        compact();
        return false;
    }
    *message = m_bytes.mid(m_begin, end + 1 - m_begin);
    m_begin = end + 1;
    m_scanned = 0;
    return true;
}

bool PendingBytes::takeDropped()
{
    const bool dropped = m_dropped;
    m_dropped = false;
    return dropped;
}

void PendingBytes::drop(bool inMessage)
{
    m_bytes.clear();
    m_begin = 0;
    m_scanned = 0;
    // Dropped whole messages leave the next one whole.
    m_skipping = inMessage;
    m_dropped = true;
}

void PendingBytes::compact()
{
    // Once per read, when the messages it completed have been taken.
    if (m_begin == 0)
        return;
    m_bytes.remove(0, m_begin);
    m_begin = 0;
    if (m_bytes.isEmpty())
        m_bytes.squeeze();
}
