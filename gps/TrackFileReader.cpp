// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackFileReader.h"

#include "RawPath.h"
#include "TrackLine.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr qint64 blockSize = 64 * 1024;
}

void TrackFileReader::reset()
{
    m_file.close();
    m_block.clear();
    m_pos = 0;
    m_atEnd = false;
    m_error.clear();
}

bool TrackFileReader::open(const QString &path)
{
    return open(QFile::encodeName(path));
}

bool TrackFileReader::open(const QByteArray &rawPath)
{
    reset();
    // A FIFO named *.txt would block the reader; only regular files open.
    return openRegularFileForReading(m_file, rawPath);
}

bool TrackFileReader::openStandardInput()
{
    reset();
    return m_file.open(stdin, QIODevice::ReadOnly);
}

bool TrackFileReader::fill()
{
    m_block.resize(blockSize);
    const qint64 got = m_atEnd ? 0 : m_file.read(m_block.data(), blockSize);
    m_block.resize(got > 0 ? got : 0);
    m_pos = 0;
    if (got <= 0)
        m_atEnd = true;
    if (got < 0)
        m_error = m_file.errorString();
    return got > 0;
}

bool TrackFileReader::nextLine(QByteArray &line)
{
    line.resize(0);
    bool any = false; // a line has begun, even an empty one
    qsizetype length = 0; // of the whole line, before any cut
    for (;;) {
        if (m_pos >= m_block.size() && !fill())
            break;
        any = true;
        const char *start = m_block.constData() + m_pos;
        const qsizetype left = m_block.size() - m_pos;
        const void *lf = std::memchr(start, '\n', size_t(left));
        const qsizetype take = lf ? static_cast<const char *>(lf) - start : left;
        line.append(start, qMin(take, qMax<qsizetype>(0, maxLineLength - line.size())));
        length += take;
        m_pos += take;
        if (lf) {
            ++m_pos; // past the "\n"
            break;
        }
    }
    if (!any)
        return false;
    // The "\r" of a "\r\n" ending; a cut line's last byte is not its end.
    if (length <= maxLineLength && line.endsWith('\r'))
        line.chop(1);
    return true;
}

bool TrackFileReader::next(GpsFix &fix)
{
    QByteArray line;
    if (!nextLine(line))
        return false;
    fix = parseTrackLine(line);
    return true;
}
