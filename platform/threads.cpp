/* threads.cpp: pthread-based workers with large stacks, and auto-reset events.
 *
 * All events share one mutex, which makes waiting on any of several events simple
 * and race-free; the pool has at most 64 of them. Each wait has a condition
 * variable of its own, entered in the events it waits on, so that a signal wakes
 * only the threads that wait on that event, not every waiting thread.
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

/* One wait's entry in one of the events it waits on (on the waiting thread's stack). */
struct EventWaiter {
    std::condition_variable *changed;
    EventWaiter *next;
};

struct PlatformEvent {
    bool signalled;
    EventWaiter *waiters; /* the waits on this event now */
};

/* Never destroyed: threads that still wait when the program ends (and the
   code that stops them at exit) keep using it after static destructors ran.
   A fork takes the mutex first, so that no other thread holds it at that
   moment; the child, which has none of the waiting threads, starts with a
   fresh mutex (the old one is left behind). */
static std::mutex *eventMutexPointer = new std::mutex;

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
    return new (std::nothrow) PlatformEvent{false, nullptr};
}

void PlatformDestroyEvent(PlatformEvent *event)
{
    delete event;
}

void PlatformSignalEvent(PlatformEvent *event)
{
    if (event == nullptr) return;
    /* Notified with the mutex held: a woken wait may end and free its
       condition variable as soon as the mutex is free. */
    std::lock_guard<std::mutex> lock(*eventMutexPointer);
    event->signalled = true;
    for (EventWaiter *w = event->waiters; w != nullptr; w = w->next) w->changed->notify_one();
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
    int32_t found = TakeSignalled(events, count);
    if (found >= 0 || timeoutMs == 0) return found >= 0 ? found : kPlatformWaitTimeout;
    std::condition_variable changed;
    EventWaiter entries[kPlatformMaxWaitEvents];
    for (int32_t i = 0; i < count; i++) {
        if (events[i] == nullptr) continue;
        entries[i] = EventWaiter{&changed, events[i]->waiters};
        events[i]->waiters = &entries[i];
    }
    auto ready = [&] { return (found = TakeSignalled(events, count)) >= 0; };
    if (timeoutMs < 0)
        changed.wait(lock, ready);
    else
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    for (int32_t i = 0; i < count; i++) {
        if (events[i] == nullptr) continue;
        EventWaiter **link = &events[i]->waiters;
        while (*link != &entries[i]) link = &(*link)->next;
        *link = entries[i].next;
    }
    return found >= 0 ? found : kPlatformWaitTimeout;
}

bool PlatformWaitEvent(PlatformEvent *event, int32_t timeoutMs)
{
    return event != nullptr && PlatformWaitAny(&event, 1, timeoutMs) == 0;
}
