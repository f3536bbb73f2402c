/* output_proxy.cpp: an IOProxy over a PlatformOutput. */
#include "host/output_proxy.h"

#include "host/image_library.h"

// Passes positioned reads and writes to the host's services, while read and write add a cursor
// that they advance by the count pread or pwrite returns.
OutputProxy::OutputProxy(const std::string &name, PlatformOutput out,
                         const ImageHostServices *services)
    : IOProxy(name, IOProxy::Write), m_out(out), m_services(services)
{}

bool OutputProxy::seek(int64_t offset)
{
    if (offset < 0) return false;
    m_pos = offset;
    return true;
}

size_t OutputProxy::read(void *buf, size_t size)
{
    size_t n = pread(buf, size, m_pos);
    m_pos += (int64_t)n;
    return n;
}

size_t OutputProxy::write(const void *buf, size_t size)
{
    size_t n = pwrite(buf, size, m_pos);
    m_pos += (int64_t)n;
    return n;
}

size_t OutputProxy::pread(void *buf, size_t size, int64_t offset)
{
    // A negative result becomes 0 bytes, so the caller sees a short read and the cursor stays put.
    int64_t n = m_services->outputRead(m_out, buf, (int64_t)size, offset);
    return n < 0 ? 0 : (size_t)n;
}

size_t OutputProxy::pwrite(const void *buf, size_t size, int64_t offset)
{
    /* A failure is kept in the output, which then refuses to commit. */
    m_services->outputWrite(m_out, buf, (int64_t)size, offset);
    // The size is the furthest end written: 10 bytes at offset 90 give 100, and rewriting a header
    // at 0 leaves it.
    if (offset + (int64_t)size > m_size) m_size = offset + (int64_t)size;
    return size;
}
