#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// A few threads of our own that run tasks in the order given. The queue is
// a plain lock and condition rather than the toolkit's thread pool, whose
// hand-offs happen inside the toolkit, out of the thread checker's sight.
// Each task is queued for a key (whom it is for): the key's tasks that have
// not started can be put behind every other key's, or dropped, so that
// nothing is worked out for someone who has gone before it is for those
// still there.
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
            m_behind.clear();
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

    // From now on the key's tasks that have not started wait until no task
    // queued with run() waits; among themselves they keep the order in
    // which they were put behind.
    void putBehind(Key key)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const auto mine = std::stable_partition(
            m_tasks.begin(), m_tasks.end(), [key](const Task &task) { return task.first != key; });
        std::move(mine, m_tasks.end(), std::back_inserter(m_behind));
        m_tasks.erase(mine, m_tasks.end());
    }

    // The key's tasks that have not started never will; one under way ends
    // as it would.
    void drop(Key key)
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const auto isKeys = [key](const Task &task) { return task.first == key; };
        m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(), isKeys), m_tasks.end());
        m_behind.erase(std::remove_if(m_behind.begin(), m_behind.end(), isKeys), m_behind.end());
    }

    void dropAll()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_tasks.clear();
        m_behind.clear();
    }

    // Tasks queued that have not started.
    int waiting() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return int(m_tasks.size() + m_behind.size());
    }

private:
    using Task = std::pair<Key, std::function<void()>>;

    void work()
    {
        std::unique_lock<std::mutex> locker(m_lock);
        for (;;) {
            m_wake.wait(
                locker, [this] { return m_stopping || !m_tasks.empty() || !m_behind.empty(); });
            if (m_stopping)
                return;
            std::deque<Task> &queue = m_tasks.empty() ? m_behind : m_tasks;
            std::function<void()> task = std::move(queue.front().second);
            queue.pop_front();
            locker.unlock();
            task();
            locker.lock();
        }
    }

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
    std::deque<Task> m_behind;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
