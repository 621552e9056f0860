// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsdSource.h"

#include "GpsdReport.h"
#include "TimeScale.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <gps.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// One connection, made on its own thread. The thread and the source share it:
// a source that goes while gps_open still waits marks it abandoned, and the
// thread then closes what it got.
struct GpsdSource::Attempt
{
    // The thread holds this from the end of gps_open until its call is posted, the source while it
    // closes or abandons the attempt, so only one side closes the connection.
    std::mutex mutex;
    bool abandoned = false;
    // Set while data holds a connection that still has to be closed.
    bool open = false;
    gps_data_t data{};
};

namespace {
const char tpvStart[] = "{\"class\":\"TPV\"";

GpsdReport reportOf(const gps_fix_t &fix, gps_mask_t set)
{
    GpsdReport report;
    report.mode = fix.mode;
    // A zero time counts as none even with the bit set; a 2D or 3D report then has no usable
    // position and gives no fix.
    report.hasTime = (set & TIME_SET) && (fix.time.tv_sec != 0 || fix.time.tv_nsec != 0);
    report.time = fix.time;
    // NaN rather than 0, which would pass for a real value: a place on the equator, or a course
    // due north.
    const double none = std::nan("");
    report.lat = (set & LATLON_SET) ? fix.latitude : none;
    report.lon = (set & LATLON_SET) ? fix.longitude : none;
    report.speed = (set & SPEED_SET) ? fix.speed : none;
    report.track = (set & TRACK_SET) ? fix.track : none;
    report.altMSL = (set & ALTITUDE_SET) ? fix.altMSL : none;
    report.altHAE = (set & ALTITUDE_SET) ? fix.altHAE : none;
    return report;
}
} // namespace

GpsdSource::GpsdSource(const QString &host, quint16 port, QObject *parent)
    : PositionSource(parent), m_host(host), m_port(port)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(scaledMilliseconds(retryMs / 1000));
    connect(&m_retry, &QTimer::timeout, this, &GpsdSource::start);
    m_hold.setSingleShot(true);
    m_hold.setInterval(holdMs);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        // No report with a course came in time, so the held fix goes on without one.
        if (const std::optional<GpsFix> fix = m_epochs.flush())
            emit fixReady(*fix);
    });
}

GpsdSource::~GpsdSource()
{
    delete m_notifier;
    if (m_attempt) {
        // The thread does not hold the lock during gps_open, so destruction need not wait for a
        // slow connection.
        const std::lock_guard lock(m_attempt->mutex);
        m_attempt->abandoned = true;
        if (m_attempt->open)
            gps_close(&m_attempt->data);
        m_attempt->open = false;
    }
}

void GpsdSource::start()
{
    // Each try has its own Attempt. The thread keeps a share of it, so data stays valid for
    // gps_open even when the source is gone.
    auto attempt = std::make_shared<Attempt>();
    m_attempt = attempt;
    // Copies for the thread, which must not read members of a source that may have been destroyed.
    const QByteArray host = m_host.toUtf8();
    const QByteArray port = QByteArray::number(m_port);
    std::thread([attempt, host, port, self = this] {
        const int code = gps_open(host.constData(), port.constData(), &attempt->data);
        const std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            if (code == 0)
                gps_close(&attempt->data);
            return;
        }
        attempt->open = code == 0;
        // The source lives (it would have marked the attempt); a posted call
        // is dropped if it goes before the call runs.
        QMetaObject::invokeMethod(self, [self, code] { self->connected(code); }, Qt::QueuedConnection);
    }).detach();
}

// Second half of start, run through the event loop of the source's thread. After a failed open
// there is nothing to close, so the attempt is just let go and the timer armed.
void GpsdSource::connected(int code)
{
    if (code != 0) {
        m_attempt.reset();
        m_retry.start();
        emit attemptFailed(QString::fromLocal8Bit(gps_errstr(code)), false);
        return;
    }
    gps_data_t &data = m_attempt->data;
    const char *watch = m_timing ? "?WATCH={\"enable\":true,\"json\":true,\"timing\":true};\n"
                                 : "?WATCH={\"enable\":true,\"json\":true};\n";
    // gps_send takes a printf format, so the command is passed as an argument to it.
    if (gps_send(&data, "%s", watch) != 0) {
        // Taken before dropConnection, whose calls may change errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        dropConnection();
        emit attemptFailed(reason, false);
        return;
    }
    // readInput reads until EAGAIN, which only a non-blocking descriptor gives; otherwise its last
    // read would wait.
    const int fd = int(data.gps_fd);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Half a line or a held fix of the old connection must not run into the new one.
    m_lines.clear();
    m_epochs.reset();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &GpsdSource::readInput);
    emit linkUp();
}

void GpsdSource::readInput()
{
    const int fd = int(m_attempt->data.gps_fd);
    char buffer[4096];
    // A bound per call, so that a flood cannot hold the event loop.
    for (int reads = 0; reads < 64; ++reads) {
        // 64 reads of 4096 bytes make at most 256 KiB a call; the notifier fires again for what is
        // left.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            m_lines.feed(buffer, got, [this](const char *line, qsizetype size) { takeLine(line, size); });
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // End of the stream or an error: gpsd went away.
        dropConnection();
        // No later report can release the held fix now, so it goes out here, ahead of the loss.
        if (const std::optional<GpsFix> fix = m_epochs.flush())
            emit fixReady(*fix);
        emit linkLost();
        return;
    }
}

void GpsdSource::takeLine(const char *line, qsizetype size)
{
    // Without the terminating NUL that sizeof counts. Comparing the start skips other reports
    // before any JSON is parsed.
    constexpr qsizetype startSize = sizeof tpvStart - 1;
    if (size < startSize || qstrncmp(line, tpvStart, startSize) != 0)
        return;
    m_lineBuffer = QByteArray(line, size); // gps_unpack wants a terminated text
    emit tpvLine(m_lineBuffer);
    gps_data_t &data = m_attempt->data;
    // Cleared so that the bits tested below come from this line and not from an earlier one.
    data.set = 0;
    if (gps_unpack(m_lineBuffer.data(), &data) != 0 || !(data.set & MODE_SET))
        return;
    for (const GpsFix &fix : m_epochs.offer(reportOf(data.fix, data.set)))
        emit fixReady(fix);
    // Starting a running timer begins its interval anew, so the hold time counts from the latest
    // report that got this far.
    if (m_epochs.holding())
        m_hold.start();
    else
        m_hold.stop();
}

void GpsdSource::dropConnection()
{
    // Removed before gps_close closes the descriptor it watches.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_attempt) {
        const std::lock_guard lock(m_attempt->mutex);
        if (m_attempt->open)
            gps_close(&m_attempt->data);
        m_attempt->open = false;
    }
    // Later code must not use m_attempt until start, called by the retry timer, makes a new one.
    m_attempt.reset();
    m_retry.start();
}
