#pragma once

#include <QByteArray>

// The bytes a stream client sent that wait for the byte ending their
// message. A client that sends more than the bound without that byte is not
// sending messages: what waits is dropped, the drop is reported once to the
// caller (who logs it) and reading starts again at the next message, with
// the connection kept. The bytes are appended and cut in place, so a read
// costs what it brings, however much is pending.
class PendingBytes
{
public:
    static constexpr qsizetype kDefaultLimit = 64 * 1024;

    // end: the byte that ends a message (it stays part of the message).
    // start: after a drop, the bytes before the next start byte are skipped
    // and that byte begins the next message; with no start byte (0) the rest
    // of the dropped message is skipped up to and including its end byte.
    explicit PendingBytes(char end, char start = 0, qsizetype limit = kDefaultLimit);

    void append(const QByteArray &bytes);
    // The next whole message, end byte included; false when none is complete.
    bool takeMessage(QByteArray *message);
    // Whether bytes were dropped since the last call.
    bool takeDropped();

    // Whether a whole message waits to be taken.
    bool hasMessage() const { return m_bytes.indexOf(m_end, m_begin + m_scanned) >= 0; }
    // What waits: whole messages not yet taken, then the start of the next.
    qsizetype pending() const { return m_bytes.size() - m_begin; }
    qsizetype limit() const { return m_limit; }
    bool skipping() const { return m_skipping; }

private:
    void drop(bool inMessage);
    void compact();

    char m_end;
    char m_start;
    qsizetype m_limit;
    QByteArray m_bytes;
    qsizetype m_begin = 0; // the first byte not yet handed out
    qsizetype m_scanned = 0; // bytes from m_begin known to hold no end byte
    bool m_skipping = false; // after a drop, until the next message begins
    bool m_dropped = false;
};
