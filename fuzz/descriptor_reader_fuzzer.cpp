// libFuzzer target: the scripting-descriptor reader, driven through its
// public entry points by a host whose descriptor procs serve keys and values
// from the fuzz input.  Each key is one byte (an index into the reader's key
// list) or, for bytes from 200 up, four raw bytes; every value the reader
// asks for is taken from the input in turn, and a value past its end fails
// as a host reports a missing value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "frame/frame_globals.h"
#include "frame/script_params.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"

namespace {

const uint8_t *gData;
size_t gSize, gPos;
int gOpenReaders;

bool Take(void *out, size_t n)
{
    if (gSize - gPos < n) {
        gPos = gSize;
        return false;
    }
    memcpy(out, gData + gPos, n);
    gPos += n;
    return true;
}

HostReadToken OpenReader(HostHandle, const FourCC *)
{
    gOpenReaders++;
    return (HostReadToken)&gOpenReaders;
}
int16_t CloseReader(HostReadToken)
{
    gOpenReaders--;
    uint8_t code = 0;
    Take(&code, 1);
    return code & 1 ? kHostErrMissingParameter : code & 2 ? -1 : 0;
}
uint8_t GetKey(HostReadToken, FourCC *key, FourCC *type, int32_t *flags)
{
    uint8_t b;
    if (!Take(&b, 1)) return 0;
    if (b < 200)
        *key = kScriptKeyList[b % (std::size(kScriptKeyList) - 1)];
    else if (!Take(key, 4))
        return 0;
    *type = 0;
    Take(type, 4);
    *flags = 0;
    return 1;
}
int16_t GetInteger(HostReadToken, int32_t *v)
{
    return Take(v, 4) ? 0 : -1715;
}
int16_t GetFloat(HostReadToken, double *v)
{
    return Take(v, 8) ? 0 : -1715;
}
int16_t GetBoolean(HostReadToken, uint8_t *v)
{
    return Take(v, 1) ? 0 : -1715;
}
int16_t GetEnum(HostReadToken, FourCC *v)
{
    return Take(v, 4) ? 0 : -1715;
}
HostWriteToken OpenWriter()
{
    return nullptr;
}
int16_t CloseWriter(HostWriteToken, HostHandle *)
{
    return 0;
}
int16_t PutInteger(HostWriteToken, FourCC, int32_t)
{
    return 0;
}
int16_t PutFloat(HostWriteToken, FourCC, const double *)
{
    return 0;
}
int16_t PutBoolean(HostWriteToken, FourCC, uint8_t)
{
    return 0;
}
int16_t PutEnum(HostWriteToken, FourCC, FourCC, FourCC)
{
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static ReadDescriptorProcs read;
    static WriteDescriptorProcs write;
    static PIDescriptorParameters params;
    static FilterRecord record;
    static SettingsRecord settings;
    static SessionGlobals globals;
    static int16_t result;
    read.readDescriptorProcsVersion = 0;
    read.numReadDescriptorProcs = 18;
    read.openReadDescriptorProc = OpenReader;
    read.closeReadDescriptorProc = CloseReader;
    read.getKeyProc = GetKey;
    read.getIntegerProc = GetInteger;
    read.getFloatProc = GetFloat;
    read.getBooleanProc = GetBoolean;
    read.getEnumeratedProc = GetEnum;
    write.writeDescriptorProcsVersion = 0;
    write.numWriteDescriptorProcs = 16;
    write.openWriteDescriptorProc = OpenWriter;
    write.closeWriteDescriptorProc = CloseWriter;
    write.putIntegerProc = PutInteger;
    write.putFloatProc = PutFloat;
    write.putBooleanProc = PutBoolean;
    write.putEnumeratedProc = PutEnum;
    params.readDescriptorProcs = &read;
    params.writeDescriptorProcs = &write;
    params.descriptor = (HostHandle)&params;
    params.playInfo = size > 0 ? (int16_t)(data[0] % 3) : 0;
    record.descriptorParameters = &params;
    memset(&settings, 0, sizeof settings);
    gFilterRecord = &record;
    gSettings = &settings;
    gGlobals = &globals;
    gResultSlot = &result;
    gData = data;
    gSize = size;
    gPos = size > 0 ? 1 : 0;
    gOpenReaders = 0;
    SetDefaultSettings();
    if (HasScriptParameters(&globals)) ReadScriptParameters(&globals);
    if (gOpenReaders != 0) __builtin_trap(); // every reader opened is closed
    return 0;
}
