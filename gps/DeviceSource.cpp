// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceSource.h"

#include "SerialLineSetup.h"

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Keeps one serial line open and turns its input into fixes. tryOpen either arms the single-shot
// retry timer or takes the descriptor and sets a read notifier on it; readInput then drives the
// poll, and a dead link closes the line and arms the same timer. m_fd is -1 while no line is open.
DeviceSource::DeviceSource(const QString &path, int baud, QObject *parent)
    : PositionSource(parent), m_path(path), m_baud(baud)
{
    m_retry.setInterval(retryMs);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &DeviceSource::tryOpen);
}

DeviceSource::~DeviceSource()
{
    closeLine();
}

void DeviceSource::start()
{
    tryOpen();
}

void DeviceSource::tryOpen()
{
    const QByteArray path = QFile::encodeName(m_path);
    // Non-blocking: a serial open can wait for the carrier.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the calls below may change errno.
        const int error = errno;
        m_retry.start();
        emit attemptFailed(QString::fromLocal8Bit(std::strerror(error)), error == EACCES || error == EPERM);
        return;
    }
    QString reason;
    const bool terminal = ::isatty(fd) == 1;
    if (!terminal || !SerialLineSetup::configureRaw(fd, m_baud, reason)) {
        ::close(fd);
        m_retry.start();
        emit attemptFailed(terminal ? reason : QStringLiteral("not a terminal"), !terminal);
        return;
    }
    m_fd = fd;
    m_poll.restart();
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceSource::readInput);
    emit linkUp();
}

void DeviceSource::readInput()
{
    // No waiting here: the notifier has already reported input.
    const GpsTickResult tick = m_poll.tick(m_fd, 0);
    if (tick.linkGone) {
        closeLine();
        m_retry.start();
    }
    // One tick can bring both, when a read fails after earlier ones gave whole lines; the fix then
    // goes out before the loss.
    if (tick.haveFix)
        emit fixReady(tick.fix);
    if (tick.linkGone)
        emit linkLost();
}

void DeviceSource::closeLine()
{
    // The notifier goes first, as it must not watch a closed descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
