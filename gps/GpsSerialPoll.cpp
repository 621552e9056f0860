// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsSerialPoll.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace {
// A tick stops reading after this much even if more keeps coming, so that a
// flood cannot hold the window; the rest waits for the next tick.
constexpr qsizetype maxBytesPerTick = 1 << 20;
constexpr size_t readSize = 4096;

enum class ReadOutcome { Data, Nothing, Gone };

ReadOutcome readSome(int fd, char *buffer, ssize_t &got)
{
    do
        got = ::read(fd, buffer, readSize);
    while (got < 0 && errno == EINTR);
    if (got > 0)
        return ReadOutcome::Data;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return ReadOutcome::Nothing;
    if (got == 0)
        return ReadOutcome::Nothing; // the caller decides whether 0 means gone
    return ReadOutcome::Gone;        // EIO and every other error
}
} // namespace

GpsTickResult GpsSerialPoll::tick(int fd, int waitMs)
{
    GpsTickResult result;
    pollfd watch{fd, POLLIN, 0};
    int ready;
    do
        ready = ::poll(&watch, 1, qBound(0, waitMs, maxWaitMs));
    while (ready < 0 && errno == EINTR);
    if (ready < 0 || (watch.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        result.linkGone = true;
        return result;
    }
    if (ready == 0)
        return result; // a silent receiver: the tick ends on time

    char buffer[readSize];
    qsizetype total = 0;
    bool first = true;
    while (total < maxBytesPerTick) {
        ssize_t got = 0;
        const ReadOutcome outcome = readSome(fd, buffer, got);
        if (outcome == ReadOutcome::Gone || (first && got == 0)) {
            // Readable but nothing to read: the other side has closed.
            result.linkGone = true;
            break;
        }
        if (outcome == ReadOutcome::Nothing)
            break;
        first = false;
        total += got;
        m_lines.feed(buffer, got, [&](const char *line, qsizetype size) { takeLine(line, size, result); });
    }
    return result;
}

void GpsSerialPoll::takeLine(const char *line, qsizetype size, GpsTickResult &result)
{
    if (size < minLineLength)
        return;
    switch (m_decoder.decodeLine(line, size)) {
    case NmeaDecoder::Rmc:
        result.haveFix = true;
        result.fix = m_decoder.fix();
        break;
    case NmeaDecoder::Gga:
        result.heightSet = true;
        result.height = m_decoder.height();
        break;
    case NmeaDecoder::Ignored:
        break;
    }
}
