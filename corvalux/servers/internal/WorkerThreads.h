#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A few threads of our own that run tasks in the order given. The queue is
// a plain lock and condition rather than the toolkit's thread pool, whose
// hand-offs happen inside the toolkit, out of the thread checker's sight.
// Each task is queued for a key (whom it is for): the key's tasks that have
// not started can be dropped, so that nothing is worked out for someone who
// has gone.
class WorkerThreads
{
public:
    using Key = const void *;

    explicit WorkerThreads(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    // Drops what has not started and waits for what has.
    ~WorkerThreads()
    {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            m_tasks.clear();
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    WorkerThreads(const WorkerThreads &) = delete;
    WorkerThreads &operator=(const WorkerThreads &) = delete;

    int count() const { return int(m_threads.size()); }

    void run(Key key, std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> locker(m_lock);
            m_tasks.emplace_back(key, std::move(task));
        }
        m_wake.notify_one();
    }

    // The key's tasks that have not started never will; one under way ends
    // as it would.
    void drop(Key key)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                          [key](const Task &task) { return task.first == key; }),
            m_tasks.end());
    }

    void dropAll()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_tasks.clear();
    }

    // Tasks queued that have not started.
    int waiting() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return int(m_tasks.size());
    }

private:
    using Task = std::pair<Key, std::function<void()>>;

    void work()
    {
        std::unique_lock<std::mutex> locker(m_lock);
        for (;;) {
            m_wake.wait(locker, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                return;
            std::function<void()> task = std::move(m_tasks.front().second);
            m_tasks.pop_front();
            locker.unlock();
            task();
            locker.lock();
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
