#pragma once

#include <QElapsedTimer>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>

// Texts that go out one datagram each, in slices. A selection of a whole rig
// is one datagram per fixture, all written in one go; the receiver's socket
// buffer holds a few hundred short datagrams when the system caps it (each
// is charged the kernel's whole packet buffer, about a kilobyte, whatever
// its length), and drops the rest. So at most one slice leaves per period:
// a lone text, or the start of a burst, goes at once; the rest waits in
// order and follows from the event loop, never blocking it. Everything sent
// through the pacer keeps its order. The thread that creates the pacer is
// the one that uses it.
class DatagramPacer
{
public:
    // A slice of texts per period: a few thousand a second, so that the
    // largest rig's selection takes a second or two, while the thread that
    // empties the receiver's buffer may go unscheduled for a hundred
    // milliseconds without any being lost.
    static constexpr int kSliceTexts = 64;
    static constexpr int kSliceMs = 20;
    // Runs once the text has been written, wherever the writer runs it.
    using AfterWrite = std::function<void()>;
    using Writer = std::function<void(const QString &text, AfterWrite afterWrite)>;

    explicit DatagramPacer(Writer writer)
        : m_writer(std::move(writer))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { sendSlice(); });
    }

    DatagramPacer(const DatagramPacer &) = delete;
    DatagramPacer &operator=(const DatagramPacer &) = delete;

    // Sends the text now when nothing waits and this period's slice has
    // room, else after what waits. `afterWrite` goes to the writer with it,
    // for what must follow the text and not overtake it; it is dropped with
    // the text.
    void send(const QString &text, AfterWrite afterWrite = {})
    {
        m_waiting.enqueue({text, std::move(afterWrite)});
        if (!m_timer.isActive())
            sendSlice();
    }

    // Sends everything that waits at once.
    void flush()
    {
        m_timer.stop();
        while (!m_waiting.isEmpty())
            write(m_waiting.dequeue());
    }

    // Forgets everything that waits.
    void clear()
    {
        m_timer.stop();
        m_waiting.clear();
    }

    qsizetype waiting() const { return m_waiting.size(); }

private:
    void sendSlice()
    {
        if (!m_period.isValid() || m_period.elapsed() >= kSliceMs) {
            m_period.start();
            m_sent = 0;
        }
        while (!m_waiting.isEmpty() && m_sent < kSliceTexts) {
            ++m_sent;
            write(m_waiting.dequeue());
        }
        if (!m_waiting.isEmpty())
            m_timer.start(int(qMax<qint64>(1, kSliceMs - m_period.elapsed())));
    }

    struct Text
    {
        QString text;
        AfterWrite afterWrite;
    };

    void write(Text text) { m_writer(text.text, std::move(text.afterWrite)); }

    Writer m_writer;
    QQueue<Text> m_waiting;
    QTimer m_timer;
    // The current period and what it has sent.
    QElapsedTimer m_period;
    int m_sent = 0;
};
