// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ScopedEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

class TempDeviceRoot;

// The demo's Bluetooth stand-ins (scripts/demo-bluetooth) installed in a
// temporary device root: the tool folder of the disk installation, the
// firmware loader, and a folder with insmod, ps and start-stop-daemon put
// first on PATH. Every stand-in records its call; calls() reads them back.
// While the object lives, PATH, LD_LIBRARY_PATH and the stand-ins' settings
// are this test's; they are restored afterwards.
class BluetoothStandIns
{
public:
    explicit BluetoothStandIns(const TempDeviceRoot &root);
    ~BluetoothStandIns();

    // True once the stand-ins are in place and PATH finds them before the
    // machine's own insmod, ps and start-stop-daemon. Tests stop otherwise.
    bool ready() const { return m_ready; }
    QString toolFolder() const;
    QString rootPath() const { return m_root; }

    // The recorded calls in order, each the program (its path; the bare name
    // for the PATH stand-ins) followed by its arguments.
    QList<QStringList> calls() const;
    // When each call began, in seconds of the clock since boot, to 1/100 s.
    QList<double> callTimes() const;
    // The same clock now.
    static double uptime();
    void clearCalls();

    // A file the stand-in named by `variable` (ORVANE_PS_LISTING for ps,
    // ORVANE_BTON_REPORT for bton) prints instead of its own text.
    void setOutput(const char *variable, const QByteArray &text);

private:
    QString m_root;
    QTemporaryDir m_work;
    ScopedEnvironment m_environment;
    bool m_ready = false;
};
