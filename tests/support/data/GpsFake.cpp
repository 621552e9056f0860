// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpsFake.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Port and address are stored in network byte order, as the socket calls expect them.
sockaddr_in localAddress(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Opens a real connection and closes it at once, so a listening server briefly sees a client.
bool accepts(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = localAddress(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}
} // namespace

quint16 freeLocalPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    // Port 0 lets the kernel pick a free port at bind, and getsockname reads back which one. The
    // port is released on return, so another program may take it before the caller does. 0 means
    // failure.
    sockaddr_in address = localAddress(0);
    socklen_t size = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool GpsFake::available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gpsfake")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("timeout")).isEmpty();
}

bool GpsFake::start(const QString &capture, double cycle, int lifetime, quint16 port)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A given port is kept for all five attempts and is not probed first; a chosen one is new
        // each time and dropped if something already answers there.
        m_port = port ? port : freeLocalPort();
        if (m_port == 0 || (!port && accepts(m_port)))
            continue;
        // gpsd's own complaints (no system bus) would only fill the log.
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_controlFolder.path());
        m_process.setProcessEnvironment(environment);
        // With a lifetime of 30, timeout sends SIGTERM after 30 s and SIGKILL 2 s later, so
        // nothing stays behind even if the test itself dies.
        m_process.start(QStringLiteral("timeout"),
                        {QStringLiteral("-k"), QStringLiteral("2"), QString::number(lifetime), QStringLiteral("gpsfake"),
                         QStringLiteral("-1"), QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"),
                         QString::number(cycle), QStringLiteral("-P"), QString::number(m_port), capture});
        // waitForStarted only shows that timeout runs; gpsd is up when its port accepts a
        // connection.
        if (m_process.waitForStarted(5000) && listening(15000))
            return true;
        // The process must have ended before the next attempt, as QProcess refuses to start while
        // it is running.
        stop();
    }
    return false;
}

bool GpsFake::listening(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (m_process.state() != QProcess::Running)
            return false; // the port was taken, say
        if (accepts(m_port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void GpsFake::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // timeout passes the signal on to gpsfake and gpsd, and kills them 2 s later.
    m_process.terminate();
    // Ten seconds leave room for timeout's own 2 s grace. Killing comes last because it hits
    // timeout alone, which can then no longer end its children.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}
