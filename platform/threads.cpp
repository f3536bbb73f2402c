/* threads.cpp: pthread-based workers with large stacks, and auto-reset events.
 *
 * All events share one mutex and condition variable, which makes waiting on any of
 * several events simple and race-free; the pool has at most 64 of them.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct PlatformThread {
    pthread_t thread;
    PlatformThreadFunction fn;
    void *argument;
};

struct PlatformEvent {
    bool signalled;
};

/* Never destroyed: threads that still wait when the program ends (and the
   code that stops them at exit) keep using them after static destructors ran.
   A fork takes the mutex first, so that no other thread holds it at that
   moment; the child, which has none of the waiting threads, starts with a
   fresh pair (the old one is left behind). */
static std::mutex *eventMutexPointer = new std::mutex;
static std::condition_variable *eventChangedPointer = new std::condition_variable;

static void LockEventsForFork()
{
    eventMutexPointer->lock();
}
static void UnlockEventsAfterFork()
{
    eventMutexPointer->unlock();
}
static void RenewEventsInChild()
{
    eventMutexPointer = new std::mutex;
    eventChangedPointer = new std::condition_variable;
}
[[maybe_unused]] static const int forkHandlers =
    pthread_atfork(LockEventsForFork, UnlockEventsAfterFork, RenewEventsInChild);

static void *ThreadTrampoline(void *raw)
{
    PlatformThread *thread = static_cast<PlatformThread *>(raw);
    thread->fn(thread->argument);
    return nullptr;
}

PlatformThread *PlatformStartThread(PlatformThreadFunction fn, void *argument, size_t stackBytes)
{
    if (fn == nullptr) return nullptr;
    PlatformThread *thread = new (std::nothrow) PlatformThread{};
    if (thread == nullptr) return nullptr;
    thread->fn = fn;
    thread->argument = argument;
    if (stackBytes < (size_t)kPlatformMinStackBytes) stackBytes = kPlatformMinStackBytes;
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        if (pthread_attr_setstacksize(&attributes, stackBytes) == 0)
            started = pthread_create(&thread->thread, &attributes, ThreadTrampoline, thread) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started) {
        delete thread;
        return nullptr;
    }
    return thread;
}

void PlatformJoinThread(PlatformThread *thread)
{
    if (thread == nullptr) return;
    pthread_join(thread->thread, nullptr);
    delete thread;
}

int64_t PlatformProcessId(void)
{
    return (int64_t)getpid();
}

PlatformEvent *PlatformCreateEvent(void)
{
    return new (std::nothrow) PlatformEvent{false};
}

void PlatformDestroyEvent(PlatformEvent *event)
{
    delete event;
}

void PlatformSignalEvent(PlatformEvent *event)
{
    if (event == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(*eventMutexPointer);
        event->signalled = true;
    }
    eventChangedPointer->notify_all();
}

void PlatformResetEvent(PlatformEvent *event)
{
    if (event == nullptr) return;
    std::lock_guard<std::mutex> lock(*eventMutexPointer);
    event->signalled = false;
}

/* The lowest signalled event, cleared, or -1; called with the mutex held. */
static int32_t TakeSignalled(PlatformEvent *const *events, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        if (events[i] != nullptr && events[i]->signalled) {
            events[i]->signalled = false;
            return i;
        }
    }
    return -1;
}

int32_t PlatformWaitAny(PlatformEvent *const *events, int32_t count, int32_t timeoutMs)
{
    if (events == nullptr || count <= 0 || count > kPlatformMaxWaitEvents)
        return kPlatformWaitTimeout;
    std::unique_lock<std::mutex> lock(*eventMutexPointer);
    int32_t found = -1;
    auto ready = [&] { return (found = TakeSignalled(events, count)) >= 0; };
    if (timeoutMs < 0)
        eventChangedPointer->wait(lock, ready);
    else
        eventChangedPointer->wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    return found >= 0 ? found : kPlatformWaitTimeout;
}

bool PlatformWaitEvent(PlatformEvent *event, int32_t timeoutMs)
{
    return event != nullptr && PlatformWaitAny(&event, 1, timeoutMs) == 0;
}
