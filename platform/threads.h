/* threads.h: worker threads and auto-reset events.
 *
 * Threads run a plain function with one pointer argument on a stack of at least
 * kPlatformMinStackBytes (bigger requests are honoured). Events are auto-reset: a
 * signal releases exactly one wait and then the event is clear again; a signal with
 * nobody waiting stays until someone waits. PlatformWaitAny waits on up to
 * kPlatformMaxWaitEvents events at once and clears only the one it returns.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

enum { kPlatformMinStackBytes = 1 << 20, kPlatformMaxWaitEvents = 64 };
enum { kPlatformWaitForever = -1, kPlatformWaitTimeout = -1 };

typedef struct PlatformThread PlatformThread;
typedef struct PlatformEvent PlatformEvent;
typedef void (*PlatformThreadFunction)(void *argument);

/* Starts fn(argument) on a new thread; null when it cannot start. */
PlatformThread *PlatformStartThread(PlatformThreadFunction fn, void *argument, size_t stackBytes);
/* Waits for the thread to end and frees it (null is ignored). */
void PlatformJoinThread(PlatformThread *thread);
/* The id of the calling process: a forked child sees a new one (and has none
   of its parent's threads). */
int64_t PlatformProcessId(void);

PlatformEvent *PlatformCreateEvent(void); /* starts clear; null on failure */
void PlatformDestroyEvent(PlatformEvent *event);
void PlatformSignalEvent(PlatformEvent *event);
void PlatformResetEvent(PlatformEvent *event);
/* True when the event was signalled within timeoutMs (kPlatformWaitForever: no limit). */
bool PlatformWaitEvent(PlatformEvent *event, int32_t timeoutMs);
/* Index of a signalled event (the lowest when several are), or kPlatformWaitTimeout. */
int32_t PlatformWaitAny(PlatformEvent *const *events, int32_t count, int32_t timeoutMs);
