/* output_file.cpp: whole-file output through a temp file beside the target, renamed
 * into place once everything was written and synced. */
#include "platform/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/temp_folder.h"

namespace {

// Each output owns a slot in a fixed table, and its handle is the slot's index plus the
// descriptor. A slot is claimed while it is set up, live once its temp file exists, and free again
// after commit or abandon. The first error stays in the slot, stops further writes and makes
// commit delete the temp file instead of renaming it. The cancel hook, at exit or from a signal
// handler, unlinks the temp files of live slots and those another module's writer has reported.
enum { kFree = 0, kClaimed = 1, kLive = 2 };
enum { kTempNameLetters = 8 };
const char kTempPrefix[] = ".panorel-";

/* One open output. The cancel hook reads state, dirfd and temp from a signal handler,
 * so those are written before state becomes kLive and never change while it is. */
struct OutputSlot {
    std::atomic<int32_t> state{kFree};
    std::atomic<int32_t> error{0};
    int32_t dirfd = -1;
    int32_t fd = -1;
    // sizeof counts the prefix's terminator, so 10 + 8 = 18 bytes hold 9 prefix characters, 8
    // letters and the final zero.
    char temp[sizeof kTempPrefix + kTempNameLetters] = {};
    char target[NAME_MAX + 1] = {};
};

OutputSlot slots[kPlatformOutputSlots];
uint32_t (*randomSource)(void) = nullptr;
PlatformOutputObserver observer = nullptr;

/* A live temp file of another module's writer (PlatformOutputNoteForeign). */
struct ForeignTemp {
    std::atomic<int32_t> state{kFree};
    int32_t dirfd = -1;
    char temp[sizeof kTempPrefix + kTempNameLetters] = {};
};
ForeignTemp foreign[kPlatformOutputSlots];

// Turns a handle into its slot, or null when the index is out of range, the slot is not live or
// the descriptor differs. A handle reset to -1 by commit or abandon is refused here.
OutputSlot *SlotOf(PlatformOutput out)
{
    if (out.slot < 0 || out.slot >= kPlatformOutputSlots) return nullptr;
    OutputSlot *slot = &slots[out.slot];
    return slot->state.load() == kLive && slot->fd == out.fd ? slot : nullptr;
}

// The exchange succeeds only while the error is 0, so the first cause survives: ENOSPC followed by
// EINVAL stays ENOSPC. An error of 0 is stored as kPlatformOutputFailed, since 0 would read as no
// failure.
void KeepError(OutputSlot *slot, int32_t error)
{
    int32_t none = 0;
    slot->error.compare_exchange_strong(none, error != 0 ? error : kPlatformOutputFailed);
}

int32_t ClaimSlot()
{
    /* An output its caller never finished leaves no temp file behind at exit. */
    static bool cleanupAtExit = atexit(PlatformOutputCancelAll) == 0;
    (void)cleanupAtExit;
    for (int32_t i = 0; i < kPlatformOutputSlots; i++) {
        // A failed exchange overwrites expected with the state it found, so it is set anew for
        // each slot.
        int32_t expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kClaimed)) return i;
    }
    return -1;
}

// Also serves a begin that failed halfway, where descriptors still at -1 are skipped. It does not
// touch the temp file, so the caller must have renamed or unlinked it before. The state is stored
// last because another thread may claim the slot from then on.
void ReleaseSlot(OutputSlot *slot)
{
    if (slot->state.load() == kLive && observer != nullptr) observer(slot->dirfd, slot->temp, 0);
    if (slot->fd >= 0) close(slot->fd);
    if (slot->dirfd >= 0) close(slot->dirfd);
    slot->fd = slot->dirfd = -1;
    slot->error.store(0);
    slot->state.store(kFree);
}

/* Random letters for a temp name; the system's random bytes, or the clock when the
 * system has none (O_EXCL keeps even a guessable name safe). */
void RandomLetters(char *out, int32_t n)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    uint32_t values[kTempNameLetters];
    if (randomSource != nullptr) {
        for (int32_t i = 0; i < n; i++) values[i] = randomSource();
    } else if (getrandom(values, sizeof values, GRND_NONBLOCK) != (ssize_t)sizeof values) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint32_t x = (uint32_t)now.tv_nsec ^ ((uint32_t)getpid() << 16);
        // The shift drops the low bits, which vary least in a generator of this kind.
        for (int32_t i = 0; i < n; i++) values[i] = (x = x * 1664525u + 1013904223u) >> 8;
    }
    // There are 62 letters, so a value of 64 gives index 2, the letter c.
    for (int32_t i = 0; i < n; i++) out[i] = letters[values[i] % (sizeof letters - 1)];
    out[n] = 0;
}

/* Opens the target's folder and copies its last name component. */
int32_t OpenFolderOf(const char *target, int32_t *dirfd, char *name)
{
    size_t length = strlen(target);
    if (length == 0) return ENOENT;
    // This limit also guarantees that the folder part fits in the buffer below.
    if (length >= PATH_MAX) return ENAMETOOLONG;
    const char *slash = strrchr(target, '/');
    const char *base = slash != nullptr ? slash + 1 : target;
    size_t nameLength = strlen(base);
    // A target such as "out/" has nothing after its last slash and so names a folder.
    if (nameLength == 0) return EISDIR;
    if (nameLength > NAME_MAX) return ENAMETOOLONG;
    memcpy(name, base, nameLength + 1);
    char folder[PATH_MAX];
    if (slash == nullptr) {
        strcpy(folder, ".");
    } else {
        // For "/tmp/a.psd" the slash is at 4, giving the folder "/tmp" and the name "a.psd".
        size_t folderLength = (size_t)(slash - target);
        if (folderLength == 0) folderLength = 1; /* "/name" */
        memcpy(folder, target, folderLength);
        folder[folderLength] = 0;
    }
    int fd;
    do fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    *dirfd = fd;
    return 0;
}

} // namespace

bool PlatformOutputBegin(const char *target, uint32_t mode, PlatformOutput *out, int32_t *error)
{
    int32_t failure = 0;
    // Resetting the handle first means that after a failed begin every later call refuses it.
    if (out != nullptr) out->fd = out->slot = -1;
    if (out == nullptr || target == nullptr) failure = EINVAL;
    int32_t index = failure == 0 ? ClaimSlot() : -1;
    if (failure == 0 && index < 0) failure = kPlatformOutputNoSlot;
    OutputSlot *slot = index >= 0 ? &slots[index] : nullptr;
    if (failure == 0) failure = OpenFolderOf(target, &slot->dirfd, slot->target);

    /* What is there now decides whether it may be replaced and with which mode. */
    struct stat existing;
    bool replacing = false;
    if (failure == 0) {
        // The link itself is examined, not what it points to. A link is accepted but does not
        // count as replacing, so the rename replaces the link, leaves its destination alone and
        // takes over no mode or owner from it.
        if (fstatat(slot->dirfd, slot->target, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(existing.st_mode))
                failure = EISDIR;
            else if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
                failure = kPlatformOutputNotRegular;
            replacing = S_ISREG(existing.st_mode);
        } else if (errno != ENOENT) {
            failure = errno;
        }
    }
    bool inTemp = PlatformIsInTempFolder(target);
    uint32_t createMode = inTemp ? 0600 : 0666;
    /* A signal whose handler calls the cancel hook must not come between the temp file's
     * creation and its slot going live: the hook would not know the file. */
    sigset_t held, before;
    sigemptyset(&held);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    // A name already taken or an interrupted call gets fresh letters, up to 100 times; other
    // errors end the loop at once.
    for (int32_t attempt = 0; failure == 0 && attempt < 100; attempt++) {
        memcpy(slot->temp, kTempPrefix, sizeof kTempPrefix - 1);
        RandomLetters(slot->temp + sizeof kTempPrefix - 1, kTempNameLetters);
        // The temp file is made in the target's own folder because a rename cannot cross file
        // systems.
        int fd = openat(slot->dirfd, slot->temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        createMode);
        if (fd >= 0) {
            slot->fd = fd;
            break;
        }
        if (errno != EEXIST && errno != EINTR) failure = errno;
    }
    if (failure == 0 && slot->fd < 0) failure = EEXIST;
    if (failure == 0) {
        slot->error.store(0);
        slot->state.store(kLive); /* from here on the cancel hook removes the temp file */
        if (observer != nullptr) observer(slot->dirfd, slot->temp, 1);
    }
    // A signal held back until now finds the slot already live, or no temp file at all.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (failure == 0) {
        // A given mode wins over the replaced file's. With mode 0, replacing a 0640 file outside
        // the temp folder keeps 0640; inside it, a mode of 0644 is cut to 0600. With keep at 0 the
        // creation mode stands, less the umask.
        uint32_t keep = mode != 0 ? mode : replacing && !inTemp ? existing.st_mode & 07777 : 0;
        if (keep != 0) fchmod(slot->fd, keep & (inTemp ? 0700 : 07777));
        // A file made by root would belong to root, so the previous owner gets the replacement.
        if (replacing && geteuid() == 0 && existing.st_uid != 0)
            (void)!fchown(slot->fd, existing.st_uid, existing.st_gid);
        out->fd = slot->fd;
        out->slot = index;
    } else if (slot != nullptr) {
        ReleaseSlot(slot);
    }
    if (error != nullptr) *error = failure;
    return failure == 0;
}

// A negative offset writes at the current file position, any other at that place in the file.
// Short writes are continued: if 6 of 10 bytes at offset 100 go through, the next call writes 4 at
// 106. After an error nothing more is written, so a caller may leave the check to commit.
bool PlatformOutputWrite(PlatformOutput out, const void *bytes, int64_t count, int64_t offset)
{
    OutputSlot *slot = SlotOf(out);
    if (slot == nullptr) return false;
    if (count < 0 || (bytes == nullptr && count > 0)) {
        KeepError(slot, EINVAL);
        return false;
    }
    int64_t done = 0;
    while (slot->error.load() == 0 && done < count) {
        const unsigned char *from = (const unsigned char *)bytes + done;
        size_t n = (size_t)(count - done);
        ssize_t wrote =
            offset < 0 ? write(out.fd, from, n) : pwrite(out.fd, from, n, offset + done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a full disk; otherwise the loop could repeat without
        // progress.
        if (wrote <= 0)
            KeepError(slot, wrote < 0 ? errno : ENOSPC);
        else
            done += wrote;
    }
    return slot->error.load() == 0;
}

// Returns fewer bytes than asked when the file ends first, and -1 on failure. A failed read is not
// kept in the slot, so it does not stop a commit.
int64_t PlatformOutputRead(PlatformOutput out, void *bytes, int64_t count, int64_t offset)
{
    if (SlotOf(out) == nullptr || count < 0 || offset < 0) return -1;
    int64_t done = 0;
    while (done < count) {
        ssize_t n =
            pread(out.fd, (unsigned char *)bytes + done, (size_t)(count - done), offset + done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += n;
    }
    return done;
}

void PlatformOutputFail(PlatformOutput out, int32_t error)
{
    OutputSlot *slot = SlotOf(out);
    if (slot != nullptr) KeepError(slot, error);
}

int32_t PlatformOutputError(PlatformOutput out)
{
    OutputSlot *slot = SlotOf(out);
    return slot != nullptr ? slot->error.load() : EBADF;
}

// The data is synced before the rename, so the target's name does not come to stand for contents
// that are not yet on disk. On any failure the temp file goes and the old target stays. Either way
// a valid handle is used up.
bool PlatformOutputCommit(PlatformOutput *out, int32_t *error)
{
    OutputSlot *slot = out != nullptr ? SlotOf(*out) : nullptr;
    if (slot == nullptr) {
        if (error != nullptr) *error = EBADF;
        return false;
    }
    int32_t failure = slot->error.load();
    if (failure == 0 && fsync(slot->fd) != 0) failure = errno;
    int fd = slot->fd;
    // Clearing the field keeps ReleaseSlot from closing the same number again, which another
    // thread might have been given by then.
    slot->fd = -1;
    // On Linux an interrupted close has already released the descriptor, so EINTR is neither
    // retried nor a failure.
    if (close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
    if (failure == 0 && renameat(slot->dirfd, slot->temp, slot->dirfd, slot->target) != 0)
        failure = errno;
    if (failure != 0)
        unlinkat(slot->dirfd, slot->temp, 0);
    else
        fsync(slot->dirfd); /* the rename itself survives a crash (not every system can) */
    ReleaseSlot(slot);
    out->fd = out->slot = -1;
    if (error != nullptr) *error = failure;
    return failure == 0;
}

// Does nothing for a handle that was already committed, so it can serve as cleanup on every path.
void PlatformOutputAbandon(PlatformOutput *out)
{
    OutputSlot *slot = out != nullptr ? SlotOf(*out) : nullptr;
    if (slot == nullptr) return;
    unlinkat(slot->dirfd, slot->temp, 0);
    ReleaseSlot(slot);
    out->fd = out->slot = -1;
}

// Limited to atomic loads and unlinkat, which a signal handler may call. Slots stay live, so a
// later commit of such an output fails at its rename.
void PlatformOutputCancelAll(void)
{
    for (OutputSlot &slot : slots)
        if (slot.state.load() == kLive) unlinkat(slot.dirfd, slot.temp, 0);
    for (ForeignTemp &f : foreign)
        if (f.state.load() == kLive) unlinkat(f.dirfd, f.temp, 0);
}

void PlatformSetOutputObserver(PlatformOutputObserver newObserver)
{
    observer = newObserver;
}

// Records or clears another writer's temp file for the cancel hook. The descriptor stays the other
// writer's and is not closed here. Names over 17 characters are ignored, and so is a new file when
// the table is full.
void PlatformOutputNoteForeign(int32_t dirfd, const char *temp, int32_t live)
{
    if (temp == nullptr || strlen(temp) >= sizeof foreign[0].temp) return;
    for (ForeignTemp &f : foreign) {
        if (live) {
            int32_t expected = kFree;
            if (!f.state.compare_exchange_strong(expected, kClaimed)) continue;
            f.dirfd = dirfd;
            strcpy(f.temp, temp);
            f.state.store(kLive);
            return;
        }
        // The end of an output is matched by both descriptor and name, so the writer must pass the
        // same pair as at the start.
        if (f.state.load() == kLive && f.dirfd == dirfd && strcmp(f.temp, temp) == 0) {
            f.state.store(kFree);
            return;
        }
    }
}

int32_t PlatformOutputsOpen(void)
{
    int32_t n = 0;
    for (OutputSlot &slot : slots) n += slot.state.load() == kLive ? 1 : 0;
    return n;
}

const char *PlatformOutputErrorText(int32_t error)
{
    switch (error) {
    case 0: return "no error";
    case kPlatformOutputNotRegular: return "it is not a regular file";
    case kPlatformOutputNoSlot: return "too many files open for writing";
    case kPlatformOutputFailed: return "the file could not be made";
    default: return strerror(error);
    }
}

// Null brings back the system's random bytes.
void PlatformSetOutputRandomSource(uint32_t (*source)(void))
{
    randomSource = source;
}
