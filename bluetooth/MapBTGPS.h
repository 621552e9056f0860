// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "BluetoothCommand.h"

#include <QString>
#include <QThread>
#include <atomic>

class OrvaneUI;

// The Bluetooth bring-up worker. Started, it runs the stack's command
// sequence once on its own thread (with the device scan when withScan is
// set) and ends. Never started, it is only a handle for the exit-time stop
// (killbt) and for the two serial set-up operations, which use no state.
class MapBTGPS : public QThread
{
public:
    MapBTGPS(OrvaneUI *owner, bool withScan);
    ~MapBTGPS() override;

    // Starts a bring-up on a worker of its own, which deletes itself when its
    // thread has ended. Refused (false, nothing started) while an earlier one
    // is still running, so that two command sequences never interleave.
    // Called on the UI thread only, which makes the library path change of
    // setenv() itself before the thread starts.
    static bool launch(OrvaneUI *owner, bool withScan);
    static bool bringUpRunning();
    // Ends a running bring-up at once: its command is stopped, its waits
    // cut short and the rest of its sequence left out; returns when its
    // thread has ended. The window calls it when it ends.
    static void stopRunning();

    void startBT();
    void loadbtmod();
    void setenv();
    void killbt();
    void loadbt(QString *address);
    void scanbt();

    // Serial line set-up: speed in baud from the fixed table; data bits,
    // stop bits and a parity letter. set_Parity returns true when applied.
    void set_speed(int fd, int speed);
    bool set_Parity(int fd, int databits, int stopbits, int parity);

    OrvaneUI *owner = nullptr;
    bool withScan = false;

protected:
    void run() override;

private:
    // The one message of a bring-up, shown by the UI thread.
    void reportInstallFailure();
    // A wait of whole (scaled) seconds, cut short by stopRunning().
    void waitSeconds(int seconds) const;
    // What one command of this worker is allowed (BluetoothCommand.h).
    ToolCommandLimits limits(int seconds = 10) const;
    ToolCommandLimits outputLimits(const QString &file, qint64 cap, int seconds = 10) const;
    void startAsRoot(const QString &program, const QString &argument) const;

    std::atomic<bool> m_stopped{false};
};
