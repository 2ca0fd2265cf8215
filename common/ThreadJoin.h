#pragma once

// What QThread::wait() orders, told to ThreadSanitizer. Qt's libraries are
// not built with the tool: a wait for a thread that has already finished
// returns on a lock the tool cannot see, so it would take the teardown that
// follows (our condition variables, the QThread itself) for a race with the
// thread's last steps. Nothing happens here in other builds.

#include <QThread>

#if defined(__SANITIZE_THREAD__)
#define THREAD_JOIN_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define THREAD_JOIN_SANITIZER 1
#endif
#endif

#ifdef THREAD_JOIN_SANITIZER
#include <sanitizer/tsan_interface.h>
// In the tool's run-time library, not in every version of its header.
extern "C" void __tsan_ignore_thread_begin(void);
extern "C" void __tsan_ignore_thread_end(void);
#endif

namespace ThreadJoin {
// The thread's last step of ours: everything it did is published on owner
// (the object the thread belongs to).
inline void leaving([[maybe_unused]] void *owner)
{
#ifdef THREAD_JOIN_SANITIZER
    __tsan_release(owner);
#endif
}

// The owner once wait() returned true: what the thread published is seen.
inline void joined([[maybe_unused]] void *owner)
{
#ifdef THREAD_JOIN_SANITIZER
    __tsan_acquire(owner);
#endif
}

// Frees a thread wait() returned true for. Qt's own last step, after ours,
// signals the thread's wait condition, which the QThread frees: wait()
// orders the two inside Qt, where the tool cannot be told, so it does not
// check Qt's teardown of that one object.
inline void deleteJoined(QThread *thread)
{
#ifdef THREAD_JOIN_SANITIZER
    __tsan_ignore_thread_begin();
#endif
    delete thread;
#ifdef THREAD_JOIN_SANITIZER
    __tsan_ignore_thread_end();
#endif
}
} // namespace ThreadJoin
