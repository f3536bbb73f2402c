/* output_proxy.cpp: an IOProxy over a PlatformOutput. */
#include "host/output_proxy.h"

OutputProxy::OutputProxy(const std::string &name, PlatformOutput out)
    : IOProxy(name, IOProxy::Write), m_out(out)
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
    int64_t n = PlatformOutputRead(m_out, buf, (int64_t)size, offset);
    return n < 0 ? 0 : (size_t)n;
}

size_t OutputProxy::pwrite(const void *buf, size_t size, int64_t offset)
{
    /* A failure is kept in the output, which then refuses to commit. */
    PlatformOutputWrite(m_out, buf, (int64_t)size, offset);
    if (offset + (int64_t)size > m_size) m_size = offset + (int64_t)size;
    return size;
}
