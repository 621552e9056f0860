// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplaySource.h"

#include <cmath>

namespace {
// Plays a log as if it came from a live link. start() opens the file and hands on the first fix;
// each handNext() takes one fix from m_queue, refills the queue to see the next one, and sets the
// single-shot timer for the time between the two. fillQueue() reads only while the queue is empty,
// so the reading keeps step with the play.
constexpr qint64 blockSize = 16 * 1024;
constexpr double defaultGap = 1; // seconds
}

ReplaySource::ReplaySource(const QString &path, double factor, QObject *parent)
    : PositionSource(parent), m_file(path), m_factor(factor)
{
    m_next.setSingleShot(true);
    connect(&m_next, &QTimer::timeout, this, &ReplaySource::handNext);
}

void ReplaySource::start()
{
    if (!m_file.open(QIODevice::ReadOnly)) {
        emit attemptFailed(m_file.errorString(), true);
        return;
    }
    emit linkUp();
    handNext();
}

std::optional<double> ReplaySource::secondsOfDay(const QByteArray &time)
{
    if (time.size() < 6)
        return std::nullopt;
    for (int i = 0; i < 6; ++i)
        if (time[i] < '0' || time[i] > '9')
            return std::nullopt;
    const auto pair = [&](int at) { return (time[at] - '0') * 10 + (time[at + 1] - '0'); };
    double fraction = 0;
    if (time.size() > 6) {
        bool ok = false;
        fraction = QByteArray("0" + time.mid(6)).toDouble(&ok);
        // "1235191" leaves "01", which reads as a number, so the point is checked too.
        if (!ok || time[6] != '.')
            return std::nullopt;
    }
    // "123519.5" gives 43200 + 2100 + 19 + 0.5 = 45319.5.
    return pair(0) * 3600.0 + pair(2) * 60.0 + pair(4) + fraction;
}

bool ReplaySource::fillQueue()
{
    // A block may complete no fix, so reading goes on until one turns up or the file is closed.
    while (m_queue.isEmpty() && m_file.isOpen()) {
        const QByteArray block = m_file.read(blockSize);
        const auto take = [this](const GpsFix &fix) { m_queue << fix; };
        if (block.isEmpty()) {
            m_decoder.finish(take);
            m_file.close();
        } else {
            m_decoder.feed(block.constData(), block.size(), take);
        }
    }
    return !m_queue.isEmpty();
}

void ReplaySource::handNext()
{
    if (!fillQueue()) {
        emit linkLost();
        return;
    }
    const GpsFix fix = m_queue.takeFirst();
    const bool more = fillQueue();
    if (more) {
        const std::optional<double> from = secondsOfDay(fix.time);
        const std::optional<double> to = secondsOfDay(m_queue.first().time);
        // From 123519 to 123521 at factor 4 the gap is 2 and the wait 500 ms.
        const double gap = from && to && *to >= *from ? *to - *from : defaultGap;
        // At most a day a step: a tiny factor must not overflow the timer.
        m_next.start(int(std::lround(qMin(gap * 1000 / m_factor, 86400000.0))));
    }
    emit fixReady(fix);
    if (!more)
        emit linkLost();
}
