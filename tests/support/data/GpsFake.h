// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real gpsd fed from a capture by gpsd's own harness, gpsfake, which runs
// gpsd on a pseudo-terminal and writes the capture to it, one sentence every
// `cycle` seconds, once, from the start (not waiting for a client). It runs
// under `timeout -k` (gpsfake may ignore SIGTERM), for at most `lifetime`
// seconds, on a free port of 127.0.0.1 that it chooses (or the one given),
// trying another one when the chosen one is taken meanwhile.
class GpsFake
{
public:
    // gpsfake and timeout are there to run.
    static bool available();

    ~GpsFake() { stop(); }
    // False when no gpsd came up listening.
    bool start(const QString &capture, double cycle, int lifetime, quint16 port = 0);
    // Ends gpsfake and its gpsd, and waits for them.
    void stop();
    quint16 port() const { return m_port; }
    QString source() const { return QStringLiteral("gpsd://127.0.0.1:%1").arg(m_port); }

private:
    bool listening(int timeoutMs);

    // gpsd's control socket goes here (gpsfake names it in TMPDIR), so that
    // one left by a killed gpsfake goes with the test. Declared before the
    // process, so that the process ends before the folder is removed.
    QTemporaryDir m_controlFolder;
    QProcess m_process;
    quint16 m_port = 0;
};

// A port of 127.0.0.1 that nothing listens on at the moment of asking.
quint16 freeLocalPort();
