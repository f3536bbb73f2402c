// libFuzzer target: the host's JSON reader of --play files and its descriptor
// procs. A text that reads must write back to a text that reads to the same
// descriptor (the writer's floats and codes round-trip); every item is then
// read through the host's read procs with every getter, and written again
// through the write procs; no handle, reader or writer may be left over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/descriptor_json.h"
#include "host/host_procs.h"

namespace {

bool SameItem(const DescriptorItem &a, const DescriptorItem &b)
{
    bool numbers = a.number == b.number || (a.number != a.number && b.number != b.number);
    return a.key == b.key && a.type == b.type && a.integer == b.integer && numbers &&
           a.unit == b.unit && a.boolean == b.boolean && a.enumType == b.enumType &&
           a.enumValue == b.enumValue && a.text == b.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20) return 0;
    std::string text((const char *)data, size), error;
    Descriptor d;
    if (!DescriptorFromJson(text, &d, &error)) {
        if (error.empty()) __builtin_trap(); // every refusal says why
        return 0;
    }
    Descriptor again;
    if (!DescriptorFromJson(DescriptorToJson(d), &again, &error)) __builtin_trap();
    if (again.items.size() != d.items.size()) __builtin_trap();
    for (size_t i = 0; i < d.items.size(); i++)
        if (!SameItem(d.items[i], again.items[i])) __builtin_trap();

    HandleProcs *handles = HostHandleProcs();
    ReadDescriptorProcs *read = HostReadDescriptorProcs();
    WriteDescriptorProcs *write = HostWriteDescriptorProcs();
    HostHandle descriptor = NewDescriptorHandle(d);
    const FourCC listed[] = {PR_FOURCC('V', 'e', 'r', 's'), PR_FOURCC('Z', 'o', 'k', 'y'), 0};
    HostReadToken reader = read->openReadDescriptorProc(descriptor, listed);
    HostWriteToken writer = write->openWriteDescriptorProc();
    FourCC key, type;
    int32_t flags;
    while (read->getKeyProc(reader, &key, &type, &flags)) {
        int32_t integer;
        double number, low = -1e6, high = 1e6;
        uint8_t boolean;
        FourCC code, unit;
        HostHandle h = nullptr;
        unsigned char text256[256];
        if (read->getIntegerProc(reader, &integer) == 0)
            write->putIntegerProc(writer, key, integer);
        if (read->getFloatProc(reader, &number) == 0) write->putFloatProc(writer, key, &number);
        if (read->getUnitFloatProc(reader, &unit, &number) == 0)
            write->putUnitFloatProc(writer, key, unit, &number);
        if (read->getBooleanProc(reader, &boolean) == 0)
            write->putBooleanProc(writer, key, boolean);
        if (read->getEnumeratedProc(reader, &code) == 0)
            write->putEnumeratedProc(writer, key, type, code);
        if (read->getTextProc(reader, &h) == 0) {
            write->putTextProc(writer, key, h);
            handles->disposeProc(h);
        }
        if (read->getStringProc(reader, text256) == 0) write->putStringProc(writer, key, text256);
        read->getPinnedIntegerProc(reader, -5, 5, &integer);
        read->getPinnedFloatProc(reader, &low, &high, &number);
        read->getPinnedUnitFloatProc(reader, &low, &high, &unit, &number);
    }
    read->closeReadDescriptorProc(reader);
    HostHandle written = nullptr;
    write->closeWriteDescriptorProc(writer, &written);
    handles->disposeProc(written);
    handles->disposeProc(descriptor);
    if (LiveHostHandles() != 0 || LiveDescriptorReaders() != 0 || LiveDescriptorWriters() != 0)
        __builtin_trap();
    return 0;
}
