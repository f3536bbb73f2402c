/* output_proxy.h: OpenImageIO's writers writing into the platform's output writer.
 *
 * The image writers of OpenImageIO open files by name, and some end the process when a
 * write fails (the JPEG writer's error handler calls exit). Handed this proxy (the
 * "oiio:ioproxy" attribute) they write into a PlatformOutput instead: every write
 * lands in the output's temp file, a failed or short write is recorded in the output
 * (and answered as done, so that no library error path runs) and fails its commit.
 * It lives in the image library module (host/image_library.h).
 */
#pragma once

#include <stdint.h>

#include <string>

#include <OpenImageIO/filesystem.h>

#include "platform/output_file.h"

struct ImageHostServices;

class OutputProxy final : public OIIO::Filesystem::IOProxy {
  public:
    /* name is what messages show (the user's path); out stays the caller's, written
     * through the host's services. */
    OutputProxy(const std::string &name, PlatformOutput out, const ImageHostServices *services);
    const char *proxytype() const override { return "panorel-output"; }
    void close() override {} /* the caller commits or abandons the output */
    bool seek(int64_t offset) override;
    size_t read(void *buf, size_t size) override;
    size_t write(const void *buf, size_t size) override;
    size_t pread(void *buf, size_t size, int64_t offset) override;
    size_t pwrite(const void *buf, size_t size, int64_t offset) override;
    size_t size() const override { return (size_t)m_size; }
    void flush() const override {}

  private:
    PlatformOutput m_out;
    const ImageHostServices *m_services;
    int64_t m_size = 0;
};
