#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

class QThread;

// A long-lived thread of the DMX engine that runs one job each time the tick
// wakes it, so that no thread is created or joined per tick. It runs one job
// at a time: while a job runs, the next is refused rather than queued, so a
// slow job never piles work up behind it.
//
// All members are called by one owner thread (the DMX thread); the job runs
// on the worker's own thread.
class DmxWorker
{
public:
    using Clock = std::chrono::steady_clock;

    explicit DmxWorker(const QString &name);
    // Waits for the thread: only for a worker that has ended (see ended()),
    // or that is known to end soon.
    ~DmxWorker();

    DmxWorker(const DmxWorker &) = delete;
    DmxWorker &operator=(const DmxWorker &) = delete;

    const QString &name() const { return m_name; }

    // Wakes the worker with a job. False, and the job dropped, while the
    // previous job still runs or once the worker was asked to stop.
    bool post(std::function<void()> job);
    // Waits until the job posted last has ended, at most until the
    // deadline; true when it has.
    bool waitUntil(Clock::time_point deadline);
    bool busy() const;

    // Asks the worker to end: the job that runs sees the request through
    // QThread::isInterruptionRequested, and the thread leaves its loop once
    // that job is over. No further job is taken.
    void requestStop();
    bool stopRequested() const;
    // The thread has left its loop (its job, if any, is over).
    bool ended() const;
    // Waits for the thread to finish, at most timeoutMs; true when it has.
    bool join(int timeoutMs);

private:
    void run();

    const QString m_name;
    QThread *m_thread = nullptr;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::function<void()> m_job;
    bool m_busy = false;
    // m_busy, for the owner's short spin before it sleeps.
    std::atomic<bool> m_running {false};
    bool m_stop = false;
    bool m_ended = false;
};
