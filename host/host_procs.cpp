/* host_procs.cpp: handle, buffer and descriptor callbacks of the host. */
#include "host/host_procs.h"

#include <string.h>

#include <memory>
#include <new>
#include <set>
#include <unordered_set>

// Implements the tables of function pointers through which a plug-in allocates handles and buffers
// and reads or writes keyed descriptor values. Objects live on the heap and their addresses double
// as the tokens given out; four file-wide sets record which are live, and a token is looked up
// there before its object is touched. Reading goes open, GetKey to step to an item, a typed getter
// on that current item, then close. Writing goes open, puts that gather items, then a close that
// turns them into a new descriptor handle. No mutex guards the sets, so callers must not overlap.
struct HostHandleBlock {
    std::vector<unsigned char> bytes;
    // One flag, not a count: after two locks a single unlock makes the handle resizable again.
    bool locked = false;
    // Filled by NewDescriptorHandle and null in a plain handle; it is freed together with the
    // block.
    std::unique_ptr<Descriptor> descriptor;
};

// Buffers cannot be resized or asked their size, so the bytes alone are enough.
struct HostBufferBlock {
    std::vector<unsigned char> bytes;
};

// A reader owns a copy of the descriptor, so disposing the source handle while reading does not
// disturb it. Nothing alters the copy after opening, which keeps the current pointer into its
// items valid.
struct HostDescriptorReader {
    Descriptor descriptor;
    size_t next = 0; /* the item getKey returns next */
    // Null before the first GetKey and again once the items run out; the typed getters then answer
    // kHostErrParam.
    const DescriptorItem *current = nullptr;
    std::vector<FourCC> listed;
};

// Gathers items until CloseWriter; a writer that is not closed stays in the writers set and in its
// live count.
struct HostDescriptorWriter {
    Descriptor descriptor;
};

namespace {

// The sets compare addresses without following them, so a stale or foreign pointer can be looked
// up too.
std::set<HostHandleBlock *> handles;
std::set<HostBufferBlock *> buffers;
std::set<HostDescriptorReader *> readers;
std::set<HostDescriptorWriter *> writers;

// Callers test the result before reading a field of h, because h itself may be null or already
// freed.
HostHandleBlock *Known(HostHandle h)
{
    return handles.count(h) != 0 ? h : nullptr;
}

/* ---- handles ---- */

HostHandle NewHandle(int32_t size)
{
    if (size < 0) return nullptr;
    // The nothrow form turns a failed allocation of the block into a null handle.
    HostHandleBlock *block = new (std::nothrow) HostHandleBlock;
    if (block == nullptr) return nullptr;
    block->bytes.assign((size_t)size, 0);
    handles.insert(block);
    return block;
}

// A null, unknown or already disposed handle is ignored. Deleting the block also frees a
// descriptor it carries.
void DisposeHandle(HostHandle h)
{
    if (Known(h) == nullptr) return;
    handles.erase(h);
    delete h;
}

// Gives 0 for an unknown handle as well as for an empty one. A new descriptor handle also reports
// 0, since its descriptor is kept apart from the bytes.
int32_t GetHandleSize(HostHandle h)
{
    return Known(h) != nullptr ? (int32_t)h->bytes.size() : 0;
}

int16_t SetHandleSize(HostHandle h, int32_t size)
{
    if (Known(h) == nullptr || size < 0) return kHostErrParam;
    if (h->locked) return kHostErrMemFull; /* the locked pointer must stay valid */
    // Bytes up to the smaller of the two sizes are kept and added ones are zero: going from 4 to 6
    // keeps four and appends two zeros.
    h->bytes.resize((size_t)size, 0);
    return kHostNoErr;
}

// Sets the flag that makes SetHandleSize refuse. The second argument is ignored.
void *LockHandle(HostHandle h, uint8_t)
{
    if (Known(h) == nullptr) return nullptr;
    h->locked = true;
    /* A zero-size handle still gets a distinct, stable pointer. */
    if (h->bytes.capacity() == 0) h->bytes.reserve(1);
    return h->bytes.data();
}

void UnlockHandle(HostHandle h)
{
    if (Known(h) != nullptr) h->locked = false;
}

// The entries are positional, so their order must follow the fields of HandleProcs.
HandleProcs handleProcs = {
    1, 6, NewHandle, DisposeHandle, GetHandleSize, SetHandleSize, LockHandle, UnlockHandle};

/* ---- buffers ---- */

int16_t AllocateBuffer(int32_t size, HostBufferID *id)
{
    // The out pointer is tested first and then cleared, so a refused size or a failed block
    // allocation leaves null in it.
    if (id == nullptr) return kHostErrParam;
    *id = nullptr;
    if (size < 0) return kHostErrParam;
    HostBufferBlock *block = new (std::nothrow) HostBufferBlock;
    if (block == nullptr) return kHostErrMemFull;
    // One byte more than requested, so that a zero-size buffer still has storage to point at.
    block->bytes.assign((size_t)size + 1, 0);
    buffers.insert(block);
    *id = block;
    return kHostNoErr;
}

// A buffer's bytes are not resized after allocation, so no lock flag is needed and the pointer
// holds until FreeBuffer.
void *LockBuffer(HostBufferID id, uint8_t)
{
    return buffers.count(id) != 0 ? id->bytes.data() : nullptr;
}

void UnlockBuffer(HostBufferID) {}

void FreeBuffer(HostBufferID id)
{
    // erase answers how many entries it removed, so one call both tests the token and unregisters
    // it; a second free finds nothing to delete.
    if (buffers.erase(id) != 0) delete id;
}

int32_t BufferSpace()
{
    // A fixed answer of 1073741824 bytes (1 GiB), not a measurement of free memory.
    return 1 << 30;
}

BufferProcs bufferProcs = {2, 5, AllocateBuffer, LockBuffer, UnlockBuffer, FreeBuffer, BufferSpace};

/* ---- descriptor readers ---- */

HostDescriptorReader *Reader(HostReadToken token)
{
    return readers.count(token) != 0 ? token : nullptr;
}

// Null for an unknown token and also when no item is current; the getters treat both cases alike.
const DescriptorItem *Current(HostReadToken token)
{
    HostDescriptorReader *reader = Reader(token);
    return reader != nullptr ? reader->current : nullptr;
}

// Gives null when the handle is not live or carries no descriptor. The key list may be null, and
// then close has nothing to report as absent.
HostReadToken OpenReader(HostHandle descriptor, const FourCC *keys)
{
    const Descriptor *d = HandleDescriptor(descriptor);
    if (d == nullptr) return nullptr;
    HostDescriptorReader *reader = new (std::nothrow) HostDescriptorReader;
    if (reader == nullptr) return nullptr;
    reader->descriptor = *d;
    // The list ends at the first zero key; the cap of 4096 bounds the walk if no zero comes.
    for (int32_t i = 0; keys != nullptr && keys[i] != 0 && i < 4096; i++)
        reader->listed.push_back(keys[i]);
    readers.insert(reader);
    return reader;
}

// Compares the listed keys with those in the descriptor, not with those the caller stepped
// through. The reader is released even when a key is missing, so the token is dead after either
// answer.
int16_t CloseReader(HostReadToken token)
{
    HostDescriptorReader *reader = Reader(token);
    if (reader == nullptr) return kHostErrParam;
    int16_t result = kHostNoErr;
    std::unordered_set<FourCC> present;
    for (const DescriptorItem &item : reader->descriptor.items) present.insert(item.key);
    for (FourCC key : reader->listed)
        if (present.count(key) == 0) result = kHostErrMissingParameter;
    readers.erase(reader);
    delete reader;
    return result;
}

// Moves to the next item and makes it current for the typed getters. With two items, the first two
// calls return 1 and the third returns 0. Each out pointer may be null.
uint8_t GetKey(HostReadToken token, FourCC *key, FourCC *type, int32_t *flags)
{
    HostDescriptorReader *reader = Reader(token);
    if (reader == nullptr || reader->next >= reader->descriptor.items.size()) {
        // Without this, a getter called after the end would read the last item again.
        if (reader != nullptr) reader->current = nullptr;
        return 0;
    }
    reader->current = &reader->descriptor.items[reader->next++];
    if (key != nullptr) *key = reader->current->key;
    if (type != nullptr) *type = reader->current->type;
    if (flags != nullptr) *flags = 0;
    return 1;
}

/* Numbers convert between integer, float and boolean items; other types do not. */
bool ItemNumber(const DescriptorItem *item, double *value)
{
    // On false the output is left unwritten, so callers must test the answer before using the
    // number.
    if (item == nullptr) return false;
    if (item->type == kDescTypeInteger)
        *value = item->integer;
    else if (item->type == kDescTypeFloat || item->type == kDescTypeUnitFloat)
        *value = item->number;
    else if (item->type == kDescTypeBoolean)
        *value = item->boolean ? 1 : 0;
    else
        return false;
    return true;
}

// Converting a double outside the int32 range is undefined in C++, so the limits are applied
// before the cast. 3e9 gives INT32_MAX, and -2.7 truncates to -2.
int32_t ToInt32(double v)
{
    // NaN is unequal to itself and would pass both range tests below.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return (int32_t)v;
}

// Goes through double, which holds every int32 exactly, so integer items come back unchanged. A
// float of 3.9 gives 3 and a true boolean gives 1.
int16_t GetInteger(HostReadToken token, int32_t *value)
{
    double v;
    if (value == nullptr || !ItemNumber(Current(token), &v)) return kHostErrParam;
    *value = ToInt32(v);
    return kHostNoErr;
}

int16_t GetFloat(HostReadToken token, double *value)
{
    double v;
    if (value == nullptr || !ItemNumber(Current(token), &v)) return kHostErrParam;
    *value = v;
    return kHostNoErr;
}

// The unit is written before the value is tested, so it is set even when GetFloat then fails;
// without a current item it is 0.
int16_t GetUnitFloat(HostReadToken token, FourCC *unit, double *value)
{
    const DescriptorItem *item = Current(token);
    if (unit != nullptr) *unit = item != nullptr ? item->unit : 0;
    return GetFloat(token, value);
}

// Tests the number before any truncation: 0.5 counts as true here, while GetInteger turns it into
// 0.
int16_t GetBoolean(HostReadToken token, uint8_t *value)
{
    double v;
    if (value == nullptr || !ItemNumber(Current(token), &v)) return kHostErrParam;
    *value = v != 0 ? 1 : 0;
    return kHostNoErr;
}

// The caller owns the new handle and must dispose it. Its size is the text length; no terminating
// zero is added.
int16_t GetText(HostReadToken token, HostHandle *text)
{
    const DescriptorItem *item = Current(token);
    if (text == nullptr || item == nullptr || item->type != kDescTypeText) return kHostErrParam;
    *text = NewHandle((int32_t)item->text.size());
    if (*text == nullptr) return kHostErrMemFull;
    if (!item->text.empty()) /* an empty handle has no bytes to copy into */
        memcpy((*text)->bytes.data(), item->text.data(), item->text.size());
    return kHostNoErr;
}

int16_t GetEnumerated(HostReadToken token, FourCC *value)
{
    const DescriptorItem *item = Current(token);
    if (value == nullptr || item == nullptr || item->type != kDescTypeEnumerated)
        return kHostErrParam;
    *value = item->enumValue;
    return kHostNoErr;
}

// text256 needs room for 256 bytes: a length byte and up to 255 characters. A text of 300
// characters is cut to its first 255, and no terminator follows.
int16_t GetString(HostReadToken token, unsigned char *text256)
{
    const DescriptorItem *item = Current(token);
    if (text256 == nullptr || item == nullptr || item->type != kDescTypeText) return kHostErrParam;
    size_t n = item->text.size() < 255 ? item->text.size() : 255;
    text256[0] = (unsigned char)n;
    memcpy(text256 + 1, item->text.data(), n);
    return kHostNoErr;
}

// An out-of-range number is moved to the nearer bound and still reported as success: with bounds 0
// and 100, 130 gives 100.
int16_t GetPinnedInteger(HostReadToken token, int32_t min, int32_t max, int32_t *value)
{
    int16_t result = GetInteger(token, value);
    if (result == kHostNoErr && (*value < min || *value > max)) *value = *value < min ? min : max;
    return result;
}

// A null bound leaves that side open. NaN fails both comparisons and is passed on as it is.
int16_t GetPinnedFloat(HostReadToken token, const double *min, const double *max, double *value)
{
    int16_t result = GetFloat(token, value);
    if (result == kHostNoErr && min != nullptr && *value < *min) *value = *min;
    if (result == kHostNoErr && max != nullptr && *value > *max) *value = *max;
    return result;
}

int16_t GetPinnedUnitFloat(HostReadToken token, const double *min, const double *max, FourCC *unit,
                           double *value)
{
    const DescriptorItem *item = Current(token);
    if (unit != nullptr) *unit = item != nullptr ? item->unit : 0;
    return GetPinnedFloat(token, min, max, value);
}

/* Values this host never stores: answered with an error, never a crash. */
int16_t GetNothingHandle(HostReadToken, HostHandle *h)
{
    // The output is cleared as well, so a caller that ignores the error finds null and not an old
    // value.
    if (h != nullptr) *h = nullptr;
    return kHostErrParam;
}
int16_t GetNothingCode(HostReadToken, FourCC *c)
{
    if (c != nullptr) *c = 0;
    return kHostErrParam;
}
int16_t GetNothingReference(HostReadToken, void *)
{
    return kHostErrParam;
}
int16_t GetNothingObject(HostReadToken, FourCC *c, HostHandle *h)
{
    GetNothingCode(nullptr, c);
    return GetNothingHandle(nullptr, h);
}
int16_t GetNothingCount(HostReadToken, uint32_t *count)
{
    if (count != nullptr) *count = 0;
    return kHostErrParam;
}

ReadDescriptorProcs readProcs = {0,
                                 18,
                                 OpenReader,
                                 CloseReader,
                                 GetKey,
                                 GetInteger,
                                 GetFloat,
                                 GetUnitFloat,
                                 GetBoolean,
                                 GetText,
                                 GetNothingHandle,
                                 GetEnumerated,
                                 GetNothingCode,
                                 GetNothingReference,
                                 GetNothingObject,
                                 GetNothingCount,
                                 GetString,
                                 GetPinnedInteger,
                                 GetPinnedFloat,
                                 GetPinnedUnitFloat};

/* ---- descriptor writers ---- */

HostDescriptorWriter *Writer(HostWriteToken token)
{
    return writers.count(token) != 0 ? token : nullptr;
}

// Null when memory runs out; puts with a null token then answer kHostErrParam.
HostWriteToken OpenWriter()
{
    HostDescriptorWriter *writer = new (std::nothrow) HostDescriptorWriter;
    if (writer != nullptr) writers.insert(writer);
    return writer;
}

// Uses up the writer whether or not the handle could be made, so the token is dead afterwards.
// With a null newDescriptor the result is built and disposed at once.
int16_t CloseWriter(HostWriteToken token, HostHandle *newDescriptor)
{
    HostDescriptorWriter *writer = Writer(token);
    if (newDescriptor != nullptr) *newDescriptor = nullptr;
    if (writer == nullptr) return kHostErrParam;
    // Copies the gathered items, so it has to run before the writer is deleted.
    HostHandle h = NewDescriptorHandle(writer->descriptor);
    writers.erase(writer);
    delete writer;
    if (h == nullptr) return kHostErrMemFull;
    if (newDescriptor != nullptr)
        *newDescriptor = h;
    else
        DisposeHandle(h);
    return kHostNoErr;
}

// Shared last step of the typed puts. A second put of the same key replaces the first but keeps
// its place in the order.
int16_t PutItem(HostWriteToken token, const DescriptorItem &item)
{
    HostDescriptorWriter *writer = Writer(token);
    if (writer == nullptr) return kHostErrParam;
    writer->descriptor.Put(item);
    return kHostNoErr;
}

int16_t PutInteger(HostWriteToken token, FourCC key, int32_t value)
{
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeInteger;
    item.integer = value;
    return PutItem(token, item);
}

int16_t PutFloat(HostWriteToken token, FourCC key, const double *value)
{
    if (value == nullptr) return kHostErrParam;
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeFloat;
    item.number = *value;
    return PutItem(token, item);
}

int16_t PutUnitFloat(HostWriteToken token, FourCC key, FourCC unit, const double *value)
{
    if (value == nullptr) return kHostErrParam;
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeUnitFloat;
    item.unit = unit;
    item.number = *value;
    return PutItem(token, item);
}

int16_t PutBoolean(HostWriteToken token, FourCC key, uint8_t value)
{
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeBoolean;
    // Any nonzero byte is stored as true.
    item.boolean = value != 0;
    return PutItem(token, item);
}

// Copies the whole handle, zeros included, and takes the length from its size. The text handle
// stays with the caller.
int16_t PutText(HostWriteToken token, FourCC key, HostHandle text)
{
    if (Known(text) == nullptr) return kHostErrParam;
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeText;
    item.text.assign((const char *)text->bytes.data(), text->bytes.size());
    return PutItem(token, item);
}

int16_t PutEnumerated(HostWriteToken token, FourCC key, FourCC type, FourCC value)
{
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeEnumerated;
    item.enumType = type;
    item.enumValue = value;
    return PutItem(token, item);
}

int16_t PutString(HostWriteToken token, FourCC key, const unsigned char *text)
{
    if (text == nullptr) return kHostErrParam;
    DescriptorItem item;
    item.key = key;
    item.type = kDescTypeText;
    // The first byte is the length: 3, 'a', 'b', 'c' stores "abc".
    item.text.assign((const char *)text + 1, text[0]);
    return PutItem(token, item);
}

// Like its siblings below, it refuses a kind that is not stored; no item is added and the writer
// stays open.
int16_t PutNothingHandle(HostWriteToken, FourCC, HostHandle)
{
    return kHostErrParam;
}
int16_t PutNothingCode(HostWriteToken, FourCC, FourCC)
{
    return kHostErrParam;
}
int16_t PutNothingReference(HostWriteToken, FourCC, const void *)
{
    return kHostErrParam;
}
int16_t PutNothingObject(HostWriteToken, FourCC, FourCC, HostHandle)
{
    return kHostErrParam;
}
int16_t PutNothingCount(HostWriteToken, FourCC, uint32_t)
{
    return kHostErrParam;
}

// PutNothingCode and PutNothingObject each fill two slots, which works because those slots share a
// signature.
WriteDescriptorProcs writeProcs = {0,
                                   16,
                                   OpenWriter,
                                   CloseWriter,
                                   PutInteger,
                                   PutFloat,
                                   PutUnitFloat,
                                   PutBoolean,
                                   PutText,
                                   PutNothingHandle,
                                   PutEnumerated,
                                   PutNothingCode,
                                   PutNothingReference,
                                   PutNothingObject,
                                   PutNothingCount,
                                   PutString,
                                   PutNothingCode,
                                   PutNothingObject};

} // namespace

void Descriptor::Put(const DescriptorItem &item)
{
    for (DescriptorItem &existing : items) {
        if (existing.key == item.key) {
            // The whole item is overwritten, type included, so a key can change from integer to
            // text without keeping old fields.
            existing = item;
            return;
        }
    }
    items.push_back(item);
}

// The pointer leads into items, so a later Put can change what it shows or, by growing the vector,
// invalidate it.
const DescriptorItem *Descriptor::Find(FourCC key) const
{
    for (const DescriptorItem &item : items)
        if (item.key == key) return &item;
    return nullptr;
}

HandleProcs *HostHandleProcs()
{
    return &handleProcs;
}
BufferProcs *HostBufferProcs()
{
    return &bufferProcs;
}
ReadDescriptorProcs *HostReadDescriptorProcs()
{
    return &readProcs;
}
WriteDescriptorProcs *HostWriteDescriptorProcs()
{
    return &writeProcs;
}

HostHandle NewDescriptorHandle(const Descriptor &d)
{
    HostHandle h = NewHandle(0);
    if (h == nullptr) return nullptr;
    h->descriptor.reset(new (std::nothrow) Descriptor(d));
    // The handle is already registered here, so it must be disposed on failure or it would stay in
    // the live count.
    if (h->descriptor == nullptr) {
        DisposeHandle(h);
        return nullptr;
    }
    return h;
}

// The pointer is borrowed: it lasts until the handle is disposed.
const Descriptor *HandleDescriptor(HostHandle h)
{
    return Known(h) != nullptr ? h->descriptor.get() : nullptr;
}

int32_t LiveHostHandles()
{
    return (int32_t)handles.size();
}
int32_t LiveHostBuffers()
{
    return (int32_t)buffers.size();
}
int32_t LiveDescriptorReaders()
{
    return (int32_t)readers.size();
}
int32_t LiveDescriptorWriters()
{
    return (int32_t)writers.size();
}
