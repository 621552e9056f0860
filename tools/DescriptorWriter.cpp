// SPDX-License-Identifier: GPL-3.0-or-later
#include "DescriptorWriter.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {
// The buffer goes out before it would grow past 65536 bytes.
constexpr qint64 bufferSize = 64 * 1024;
}

DescriptorWriter::DescriptorWriter(int fd) : m_fd(fd)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_buffer.reserve(bufferSize);
}

DescriptorWriter::~DescriptorWriter() = default;

QString DescriptorWriter::failure() const
{
    return QString::fromLocal8Bit(std::strerror(m_errno));
}

void DescriptorWriter::fail(int errnum)
{
    // The first reason stays; a zero errnum becomes EIO, as failed() takes zero for no failure.
    if (m_errno == 0)
        m_errno = errnum != 0 ? errnum : EIO;
    m_buffer.clear();
}

bool DescriptorWriter::writeThrough(const char *data, qint64 length)
{
    while (length > 0 && m_errno == 0) {
        const ssize_t done = ::write(m_fd, data, size_t(length));
        // A signal cut the call short before any byte went out, so the same bytes are tried again.
        if (done < 0 && errno == EINTR)
            continue;
        // A result of zero counts as EIO, since trying again might loop forever.
        if (done <= 0) {
            fail(done < 0 ? errno : EIO);
            break;
        }
        data += done;
        length -= done;
    }
    return m_errno == 0;
}

bool DescriptorWriter::flushBuffer()
{
    if (m_errno == 0 && !m_buffer.isEmpty())
        writeThrough(m_buffer.constData(), m_buffer.size());
    // resize(0) keeps the memory reserved by the constructor for the next bytes.
    m_buffer.resize(0);
    return m_errno == 0;
}

qint64 DescriptorWriter::writeData(const char *data, qint64 length)
{
    if (m_errno != 0)
        return -1;
    // With 65000 bytes held, a piece of 1000 would make 66000, so the held bytes are written
    // first.
    if (m_buffer.size() + length > bufferSize && !flushBuffer())
        return -1;
    // The buffer is empty here: a piece this long has just forced out whatever was held, so
    // writing it directly keeps the order.
    if (length >= bufferSize)
        return writeThrough(data, length) ? length : -1;
    m_buffer.append(data, length);
    return length;
}
