#include "DmxWorker.h"

#include "ThreadJoin.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {
// How long the owner watches a job before it sleeps until the job ends.
constexpr std::chrono::microseconds kSpin(1500);
} // namespace

DmxWorker::DmxWorker(const QString &name)
    : m_name(name)
{
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(name);
    m_thread->start(QThread::InheritPriority);
}

DmxWorker::~DmxWorker()
{
    requestStop();
    m_thread->wait();
    ThreadJoin::joined(this);
    ThreadJoin::deleteJoined(m_thread);
}

bool DmxWorker::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_busy || m_stop)
            return false;
        m_job = std::move(job);
        m_busy = true;
        m_running.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_one();
    return true;
}

bool DmxWorker::waitUntil(Clock::time_point deadline)
{
    // A job usually ends within a fraction of a millisecond: watching for
    // that a little while spares the owner being woken up again, which on a
    // busy machine can take longer than the job.
    const Clock::time_point spinEnd = std::min(deadline, Clock::now() + kSpin);
    while (m_running.load(std::memory_order_acquire) && Clock::now() < spinEnd) { }
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_done.wait_until(lock, deadline, [this] { return !m_busy; });
}

bool DmxWorker::busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_busy;
}

void DmxWorker::requestStop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_thread->requestInterruption();
    m_wake.notify_one();
}

bool DmxWorker::stopRequested() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

bool DmxWorker::ended() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

bool DmxWorker::join(int timeoutMs)
{
    if (!m_thread->wait(QDeadlineTimer(timeoutMs)))
        return false;
    ThreadJoin::joined(this);
    return true;
}

void DmxWorker::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_busy || m_stop; });
        if (m_busy) {
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            lock.unlock();
            job();
            lock.lock();
            m_busy = false;
            m_running.store(false, std::memory_order_release);
            m_done.notify_all();
            continue;
        }
        break; // asked to stop, and idle
    }
    m_ended = true;
    m_done.notify_all();
    lock.unlock();
    ThreadJoin::leaving(this);
}
