// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerSpool.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// The buffers of all layers together stay near this, each between the two
// bounds below: large chunks for the few layers of a usual style, small
// ones for a style of very many.
constexpr qsizetype allBuffers = 4 << 20;
constexpr qsizetype smallestChunk = 4 << 10;
constexpr qsizetype largestChunk = 256 << 10;

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}
} // namespace

LayerSpool::LayerSpool(size_t layers)
    : m_layers(layers),
      m_chunkBytes(qBound(smallestChunk, allBuffers / qsizetype(qMax<size_t>(layers, 1)), largestChunk))
{
}

LayerSpool::~LayerSpool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void LayerSpool::recorded(size_t layer)
{
    Layer &l = m_layers[layer];
    ++l.features;
    if (l.buffer.size() >= m_chunkBytes)
        writeOut(l);
}

bool LayerSpool::openFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    // An unnamed file where the system has them; else a named one, unlinked
    // at once.
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        QByteArray name = folder + "/orvanetool-convert-XXXXXX";
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd >= 0)
            ::unlink(name.constData());
    }
    if (m_fd < 0)
        m_error = QStringLiteral("cannot make a temporary file in %1: %2").arg(QDir::tempPath(), systemError());
    return m_fd >= 0;
}

void LayerSpool::writeOut(Layer &layer)
{
    if (ok() && (m_fd >= 0 || openFile()))
        writeChunk(layer);
    // Written or not (then the conversion is lost anyway), the buffer is
    // emptied, keeping its allocation for the next chunk: it never grows
    // beyond one chunk and a record.
    layer.buffer.resize(0);
}

void LayerSpool::writeChunk(Layer &layer)
{
    const char *at = layer.buffer.constData();
    qint64 left = layer.buffer.size();
    const Chunk chunk{m_fileSize, left};
    while (left > 0) {
        const ssize_t n = ::pwrite(m_fd, at, size_t(left), m_fileSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) { // a write of nothing sets no errno of its own
            m_error = QStringLiteral("cannot write the temporary file in %1: %2")
                          .arg(QDir::tempPath(), n < 0 ? systemError() : QStringLiteral("no space written"));
            return;
        }
        at += n;
        left -= n;
        m_fileSize += n;
    }
    layer.chunks.push_back(chunk);
    layer.written += chunk.size;
}

bool LayerSpool::copyTo(size_t layer, QIODevice &out)
{
    if (!ok())
        return false;
    const Layer &l = m_layers[layer];
    QByteArray scratch(qMin(m_chunkBytes, largestChunk), Qt::Uninitialized);
    for (const Chunk &chunk : l.chunks) {
        for (qint64 done = 0; done < chunk.size;) {
            const ssize_t n = ::pread(m_fd, scratch.data(), size_t(qMin<qint64>(scratch.size(), chunk.size - done)),
                                      chunk.offset + done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = QStringLiteral("cannot read the temporary file back: %1")
                              .arg(n == 0 ? QStringLiteral("it is shorter than written") : systemError());
                return false;
            }
            if (out.write(scratch.constData(), n) != n)
                return false;
            done += n;
        }
    }
    return out.write(l.buffer) == l.buffer.size();
}
