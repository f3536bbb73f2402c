// A small in-test host: zero-filled handles with stable lock pointers,
// optional failures, an image of 8-, 16- or 32-bit planes delivered by
// advanceState, alerts collected as text, and a descriptor store behind the
// read and write procs.  One TestHost is current at a time.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/filter_record.h"
#include "platform/host_window.h"

struct DescValue {
    FourCC key;
    FourCC type;
    int32_t integer = 0;
    double number = 0;
    FourCC enumType = 0, enumCode = 0;
};

struct TestHost {
    FilterRecord record{};
    HandleProcs handleProcs{};
    BufferProcs bufferProcs{};
    ReadDescriptorProcs readProcs{};
    WriteDescriptorProcs writeProcs{};
    PIDescriptorParameters descParams{};
    HostWindowRecord window{};
    intptr_t data = 0;
    int16_t result = 0;

    std::vector<std::unique_ptr<std::vector<unsigned char>>> handles;
    int32_t newHandleFailures = 0; // fail the next n newProc calls
    bool lockFails = false;
    int32_t lockCount = 0, unlockCount = 0, disposeCount = 0;

    std::vector<std::string> alerts; // template names of the alerts shown
    std::vector<std::string> alertTexts;
    std::vector<std::string> aboutTexts;

    // Image: planes x width x height values of `depth` bits, planar.
    int32_t width = 0, height = 0, planes = 0, depth = 8;
    std::vector<float> pixels; // value per (plane, y, x) in host units
    std::vector<unsigned char> inBuffer;
    int32_t advanceCalls = 0;

    // Descriptor: what the plug-in will read, and what it wrote.
    bool haveDescriptor = false;
    std::vector<DescValue> toRead;
    std::vector<DescValue> written;
    bool writerOpens = true;
    int16_t readerCloseResult = 0;
    size_t readPos = 0;
    int32_t writerCloses = 0;

    TestHost();
    void SetImage(int32_t w, int32_t h, int32_t planesCount, int32_t bits, int16_t mode);
    void EnableDescriptors();
    int16_t Call(int16_t selector);
    // The records behind the handles (null before Parameters).
    struct SettingsRecord *Settings();
    struct SessionGlobals *Globals();
    void Run(); // Parameters, Prepare, Start, Continue, Finish; stops on an error
};

extern TestHost *gTestHost;

// A fresh folder for PANOREL_TEMP under $PANOREL_TEST_TEMP_ROOT or /tmp.
std::string MakeTestTempFolder();
