/* host_test_support.h: helpers shared by the host's tests: small images, running the
 * panorel program, reading files. */
#pragma once

#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "host/host_image.h"
#include "host/image_library.h"
#include "tests/platform/test_support.h"

/* A width x height image whose samples count up from `seed`, spread over the range. */
inline HostImage PatternImage(int32_t width, int32_t height, int32_t channels, bool alpha,
                              int32_t depth, int32_t seed = 0)
{
    HostImage image;
    ShapeHostImage(&image, width, height, channels, alpha, depth);
    size_t samples = (size_t)width * height * channels;
    for (size_t i = 0; i < samples; i++) {
        int32_t v = (int32_t)((i * 37 + (size_t)seed * 11) % 256);
        if (depth == 8)
            image.pixels[i] = (unsigned char)v;
        else if (depth == 16)
            ((uint16_t *)image.pixels.data())[i] = (uint16_t)(v * 128);
        else
            ((float *)image.pixels.data())[i] = (float)v / 256.0f;
    }
    return image;
}

/* Noise, so that no format compresses it much. */
inline HostImage NoiseImage(int32_t width, int32_t height, int32_t channels, int32_t depth)
{
    HostImage image = PatternImage(width, height, channels, false, depth);
    uint32_t x = 12345;
    for (unsigned char &b : image.pixels) b = (unsigned char)((x = x * 1103515245u + 12345u) >> 24);
    if (depth == 16)
        for (size_t i = 0; i < image.pixels.size() / 2; i++)
            ((uint16_t *)image.pixels.data())[i] &= 0x7fff;
    if (depth == 32)
        for (size_t i = 0; i < image.pixels.size() / 4; i++)
            ((float *)image.pixels.data())[i] = (float)(image.pixels[i * 4] / 256.0);
    return image;
}

/* The sample value at index i as a double on 0..1. */
inline double Sample(const HostImage &image, size_t i)
{
    if (image.depth == 8) return image.pixels[i] / 255.0;
    if (image.depth == 16) return ((const uint16_t *)image.pixels.data())[i] / 32768.0;
    return ((const float *)image.pixels.data())[i];
}

struct CommandResult {
    int exitCode = -1;
    std::string output; /* stdout and stderr together */
};

/* Runs a shell command line and collects its output and exit code. */
inline CommandResult RunCommand(const std::string &command)
{
    CommandResult result;
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline bool FileExists(const std::string &path)
{
    return std::ifstream(path).good();
}

/* A panorel command line that loads the given plug-in ("env" first, so that it also
 * works after a shell's exec). */
inline std::string PanorelCommand(const std::string &plugin, const std::string &arguments)
{
    return "env PANOREL_PLUGIN=" + plugin + " " + PANOREL_HOST_PROGRAM + " " + arguments;
}

/* The real plug-in of this build; tests that need it skip while it is not built. */
inline std::string RealPlugin()
{
    return std::string(PANOREL_BINARY_DIR) + "/panorel2.so";
}
#define REQUIRE_PLUGIN()                                                                           \
    do {                                                                                           \
        if (!FileExists(RealPlugin())) GTEST_SKIP() << RealPlugin() << " is not built";            \
    } while (0)

struct MeasuredResult {
    int exitCode = -1;
    std::string output;        /* stdout and stderr together */
    int64_t peakKilobytes = 0; /* the child's largest resident set */
    double seconds = 0;
};

/* Runs a shell command line in a child and reports its peak memory (getrusage of that
 * child alone) and its time besides its output and exit code. */
inline MeasuredResult RunCommandMeasured(const std::string &command)
{
    MeasuredResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), (char *)nullptr);
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage = {};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.peakKilobytes = usage.ru_maxrss;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    result.seconds = (double)(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) * 1e-9;
    return result;
}

/* The image library module, failing the test when it cannot be loaded. */
inline const ImageLibraryProcs *TestImageLibrary()
{
    std::string error;
    const ImageLibraryProcs *library = ImageLibrary(&error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

/* Expects two images read from files to agree in every field the host keeps. */
inline void ExpectSameHostImage(const HostImage &a, const HostImage &b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.channels, b.channels);
    EXPECT_EQ(a.colorChannels, b.colorChannels);
    EXPECT_EQ(a.hasAlpha, b.hasAlpha);
    EXPECT_EQ(a.multichannel, b.multichannel);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_TRUE(a.pixels == b.pixels);
    EXPECT_EQ(a.iccProfile, b.iccProfile);
    EXPECT_EQ(a.fileFormat, b.fileFormat);
    EXPECT_EQ(a.compression, b.compression);
    EXPECT_EQ(a.fileSampleType, b.fileSampleType);
}
