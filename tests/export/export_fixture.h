// Records for the export tests (the render bench's, with an export surface
// and a fresh temp folder) and small file helpers: whole files, folder
// listings, running a tool.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_export.h"
#include "platform/host_window.h"
#include "tests/platform/test_support.h"
#include "tests/render/render_fixture.h"

// The render bench's records with an 8-bit RGBA host, a cleared export
// surface and a fresh folder for the files.
struct ExportFixture : RenderFixture {
    std::string folder;

    ExportFixture()
    {
        ResetTiledImage(&store->exportSurface);
        host.depth = 8;
        folder = FreshTempFolder();
    }
    ~ExportFixture() { ReleaseTiledImage(&store->exportSurface); }
    std::string Path(const std::string &name) const { return folder + "/" + name; }
};

// The host's side of an export run in place of its dialogs: a window
// record that collects the alerts and can abort, and the export request
// whose path answers the save dialog.
struct HostAnswers {
    HostWindowRecord window = {};
    HostExportRequest request = {};
    std::vector<std::string> alerts;
    std::string path;
    static inline bool abortNow = false;

    static void Alert(void *context, const char *, const char *text)
    {
        static_cast<HostAnswers *>(context)->alerts.push_back(text);
    }
    static uint8_t Abort() { return abortNow ? 1 : 0; }
    void Install(FilterRecord *host)
    {
        abortNow = false;
        window = {kHostWindowMagic,
                  kHostWindowVersion,
                  this,
                  Alert,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr};
        host->platformData = &window;
        host->abortProc = Abort;
    }
    void Answer(int32_t kind, const std::string &file)
    {
        path = file;
        request.kind = kind;
        request.path = path.c_str();
        window.exportRequest = &request;
    }
};

inline std::vector<unsigned char> FileBytes(const std::string &path)
{
    std::vector<unsigned char> v;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return v;
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) v.insert(v.end(), chunk, chunk + n);
    fclose(f);
    return v;
}

inline void PutFileBytes(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string RunTool(const std::string &command, int *status = nullptr)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, n);
    int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline bool ToolPresent(const char *path)
{
    return std::filesystem::exists(path);
}

// Runs fn in a child process whose files may not grow past `limit` bytes
// (SIGXFSZ ignored, so writes fail with EFBIG as on a full disk); true when
// fn returned true there.
inline bool InChildWithFileLimit(rlim_t limit, const std::function<bool()> &fn)
{
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit bound = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &bound);
        _exit(fn() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
