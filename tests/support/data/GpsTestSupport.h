// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "TestSupport.h"
#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class TempDeviceRoot;
class QWidget;

// A pseudo-terminal standing for the receiver: its slave side is linked as
// the serial device /dev/rfcomm0 under the device root, the test writes the
// receiver's bytes to the master side. `raw` leaves line assembly to the
// program (reads then deliver any part of a line); otherwise the terminal
// delivers whole lines, as a terminal in line mode does.
class FakeReceiver
{
public:
    explicit FakeReceiver(const TempDeviceRoot &root, bool raw = true);
    ~FakeReceiver();
    bool isOpen() const { return m_master >= 0; }
    void send(const QByteArray &bytes);
    // The receiver goes away: the master side is closed, the link is left.
    void hangUp();

private:
    int m_master = -1;
};

// "$" + body + "*" + checksum.
QByteArray nmeaSentence(const QByteArray &body);
// One second of a receiver: GGA with the altitude, then RMC, CRLF-ended;
// position and time grow with `second`.
QByteArray nmeaEpoch(int second, int altitude);
// The lines of a real capture without its "#" comments, each with its line
// end; empty when the shared data folder is absent.
QByteArrayList captureLines(const QString &fileName);

