/* output_file.h: the one way the program writes a whole file.
 *
 * Every file the plug-in and the host write (images, the record, cached settings,
 * presets, memory dots, undo files, exports) goes through this writer, so that a file
 * is either the complete new one or the old one, never a mix or a stump:
 * - Begin creates a temp file beside the target, O_CREAT|O_EXCL|O_NOFOLLOW under a
 *   short random name (".panorel-" and 8 random letters, so any legal target name
 *   works), 0600 inside the temp folder, else 0666 less the umask, or the mode of the
 *   file it will replace. A target that exists and is neither a regular file nor a
 *   symbolic link (a folder, a FIFO, a device) is refused; a symbolic link is replaced
 *   by the new file, never followed.
 * - Every write is checked; the first failure (ENOSPC, EFBIG, EIO ...) is kept and
 *   fails the commit, so callers that ignore write results still never replace a
 *   good file with a bad one.
 * - Commit: fsync, close, rename over the target, fsync of the folder. On any failure,
 *   and on Abandon, the temp file is removed and the target is untouched.
 * - PlatformOutputCancelAll removes every temp file still open: the one call a signal
 *   handler may make (it is async-signal-safe) before it ends the process. It also runs
 *   at exit, so an output its caller never finished leaves nothing behind.
 * Outputs are kept in a small table (kPlatformOutputSlots at once). Begin, Commit and
 * Abandon may be called from any one thread at a time per output; the table itself is
 * safe against concurrent callers.
 */
#pragma once

#include <stdint.h>

enum { kPlatformOutputSlots = 16 };

/* Error codes beside errno values (every errno is positive). */
enum {
    kPlatformOutputNotRegular = -1, /* the target exists and is not a regular file */
    kPlatformOutputNoSlot = -2,     /* too many outputs open at once */
    kPlatformOutputFailed = -3,     /* the producer gave up (PlatformOutputFail) */
};

typedef struct PlatformOutput {
    int32_t fd;   /* the temp file, open for reading and writing; -1 when none */
    int32_t slot; /* its row in the output table; -1 when none */
} PlatformOutput;

/* Starts a new file for target. false with *error set (errno or a code above); out is
 * then {-1, -1}. mode 0 means the default (see above). */
bool PlatformOutputBegin(const char *target, uint32_t mode, PlatformOutput *out, int32_t *error);

/* Writes count bytes at offset (offset -1: at the file's position, which moves on).
 * false when any write of this output has failed so far. */
bool PlatformOutputWrite(PlatformOutput out, const void *bytes, int64_t count, int64_t offset);
/* Reads what has been written (pread at offset); the count read, or -1. */
int64_t PlatformOutputRead(PlatformOutput out, void *bytes, int64_t count, int64_t offset);
/* Marks the output failed with an error of the caller's (0 means kPlatformOutputFailed);
 * the first error kept wins. */
void PlatformOutputFail(PlatformOutput out, int32_t error);
/* The first error of this output so far, 0 when none. */
int32_t PlatformOutputError(PlatformOutput out);

/* Completes the file: true when the target now holds exactly what was written.
 * *error (may be null) gets the reason otherwise. The output is closed either way. */
bool PlatformOutputCommit(PlatformOutput *out, int32_t *error);
/* Drops the file: the temp file is closed and removed, the target untouched. */
void PlatformOutputAbandon(PlatformOutput *out);

/* Removes the temp file of every output still open (async-signal-safe), those of the
 * other writers noted below included. */
void PlatformOutputCancelAll(void);

/* A module with a copy of this writer of its own (the plug-in, loaded by the host)
 * tells the host's copy about its temp files, so that one cancel hook removes every
 * temp file of the process. The observer is called when a temp file goes live (live 1)
 * and when it is gone or renamed (live 0), with signals held back between the file's
 * creation and the call; dirfd is the folder's descriptor, valid while it is live. */
typedef void (*PlatformOutputObserver)(int32_t dirfd, const char *temp, int32_t live);
/* This module's observer (null: none). */
void PlatformSetOutputObserver(PlatformOutputObserver observer);
/* The observer a host hands to such a module: notes the other writer's temp files for
 * this module's cancel hook (at most kPlatformOutputSlots of them at once). */
void PlatformOutputNoteForeign(int32_t dirfd, const char *temp, int32_t live);
/* The number of outputs open, for tests. */
int32_t PlatformOutputsOpen(void);

/* A short text for an error of this writer: strerror for errno values. */
const char *PlatformOutputErrorText(int32_t error);

/* Tests only: the source of the random name letters (null: the system's random bytes). */
void PlatformSetOutputRandomSource(uint32_t (*source)(void));
