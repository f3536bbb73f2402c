/* Tests of worker threads and auto-reset events (run under ThreadSanitizer in CI). */
#include <pthread.h>

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/threads.h"

// Exercises the platform's threads and events with real worker threads. A test hands each worker a
// pointer to a struct on its own side, the worker writes its result there or bumps a shared atomic
// counter, then signals a done event that the test waits on. The structs and events belong to the
// test, so it joins a thread before it lets go of what that thread uses.
struct StackProbe {
    size_t stackBytes = 0;
    PlatformEvent *done = nullptr;
};

static void ProbeStack(void *raw)
{
    StackProbe *probe = static_cast<StackProbe *>(raw);
    pthread_attr_t attributes;
    // If the attributes can't be read, stackBytes stays 0 and the size check fails; the signal
    // below is still sent, so the test doesn't sit out its wait.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &probe->stackBytes);
        pthread_attr_destroy(&attributes);
    }
    PlatformSignalEvent(probe->done);
}

TEST(ThreadedPlatform, StacksAreAtLeastOneMebibyte)
{
    for (size_t requested : {(size_t)0, (size_t)200000, (size_t)4 << 20}) {
        StackProbe probe;
        probe.done = PlatformCreateEvent();
        PlatformThread *thread = PlatformStartThread(ProbeStack, &probe, requested);
        ASSERT_NE(thread, nullptr);
        EXPECT_TRUE(PlatformWaitEvent(probe.done, 10000));
        // The join must come before the probe is read and goes out of scope, even when the wait
        // timed out.
        PlatformJoinThread(thread);
        // Requests of 0 and 200000 must both yield at least 1048576 bytes; 4194304 must be met in
        // full.
        EXPECT_GE(probe.stackBytes, requested > (1u << 20) ? requested : (size_t)1 << 20);
        PlatformDestroyEvent(probe.done);
    }
    EXPECT_EQ(PlatformStartThread(nullptr, nullptr, 0), nullptr);
    PlatformJoinThread(nullptr);
}

TEST(ThreadedPlatform, EventsAreAutoReset)
{
    PlatformEvent *event = PlatformCreateEvent();
    EXPECT_FALSE(PlatformWaitEvent(event, 0));
    PlatformSignalEvent(event);
    PlatformSignalEvent(event); // two signals before a wait still release one wait
    EXPECT_TRUE(PlatformWaitEvent(event, 0));
    EXPECT_FALSE(PlatformWaitEvent(event, 10));
    PlatformSignalEvent(event);
    // A reset discards the pending signal, so the next wait times out.
    PlatformResetEvent(event);
    EXPECT_FALSE(PlatformWaitEvent(event, 0));
    PlatformDestroyEvent(event);
    EXPECT_FALSE(PlatformWaitEvent(nullptr, 0));
}

struct Worker {
    int32_t index = 0;
    std::atomic<int32_t> *finished = nullptr;
    PlatformEvent *start = nullptr;
    PlatformEvent *done = nullptr;
    int32_t rounds = 0;
};

static void RunWorker(void *raw)
{
    Worker *worker = static_cast<Worker *>(raw);
    for (int32_t round = 0; round < worker->rounds; round++) {
        PlatformWaitEvent(worker->start, kPlatformWaitForever);
        worker->finished->fetch_add(1);
        PlatformSignalEvent(worker->done);
    }
}

TEST(ThreadedPlatform, WaitAnyHandsOutEveryDoneSignalOnce)
{
    // A pool's shape: each slot has a start and a done event; the host thread waits for
    // any done event and restarts that slot.
    const int32_t slots = 8, rounds = 50;
    std::atomic<int32_t> finished{0};
    // Sized once and never grown, because the threads keep pointers to its elements.
    std::vector<Worker> workers(slots);
    std::vector<PlatformEvent *> done(slots);
    std::vector<PlatformThread *> threads(slots);
    for (int32_t i = 0; i < slots; i++) {
        workers[i].index = i;
        workers[i].finished = &finished;
        workers[i].start = PlatformCreateEvent();
        workers[i].done = done[i] = PlatformCreateEvent();
        workers[i].rounds = rounds;
        threads[i] = PlatformStartThread(RunWorker, &workers[i], 200000);
        ASSERT_NE(threads[i], nullptr);
        PlatformSignalEvent(workers[i].start);
    }
    std::vector<int32_t> perSlot(slots, 0);
    for (int32_t n = 0; n < slots * rounds; n++) {
        int32_t slot = PlatformWaitAny(done.data(), slots, 10000);
        ASSERT_GE(slot, 0);
        perSlot[slot]++;
        // One start before the loop plus 49 here match the worker's 50 rounds. A slot restarts
        // only after its done signal was taken, so two done signals never merge into one.
        if (perSlot[slot] < rounds) PlatformSignalEvent(workers[slot].start);
    }
    EXPECT_EQ(PlatformWaitAny(done.data(), slots, 20), kPlatformWaitTimeout);
    for (int32_t i = 0; i < slots; i++) {
        // The worker may still be inside its last signal call, so its events outlive the join.
        PlatformJoinThread(threads[i]);
        EXPECT_EQ(perSlot[i], rounds);
        PlatformDestroyEvent(workers[i].start);
        PlatformDestroyEvent(done[i]);
    }
    EXPECT_EQ(finished.load(), slots * rounds);
    EXPECT_EQ(PlatformWaitAny(done.data(), 0, 0), kPlatformWaitTimeout);
    EXPECT_EQ(PlatformWaitAny(done.data(), kPlatformMaxWaitEvents + 1, 0), kPlatformWaitTimeout);
}

TEST(ThreadedPlatform, WaitAnyPrefersTheLowestSignalled)
{
    PlatformEvent *events[3] = {PlatformCreateEvent(), PlatformCreateEvent(),
                                PlatformCreateEvent()};
    PlatformSignalEvent(events[2]);
    PlatformSignalEvent(events[1]);
    // Index order decides, not signal order: event 2 was signalled first, yet 1 is returned. Each
    // wait consumes only the event it reports, leaving 2 for the next call.
    EXPECT_EQ(PlatformWaitAny(events, 3, 0), 1);
    EXPECT_EQ(PlatformWaitAny(events, 3, 0), 2);
    EXPECT_EQ(PlatformWaitAny(events, 3, 0), kPlatformWaitTimeout);
    for (PlatformEvent *e : events) PlatformDestroyEvent(e);
}
