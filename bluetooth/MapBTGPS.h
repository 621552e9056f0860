// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QThread>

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
    // Called on the UI thread only.
    static bool launch(OrvaneUI *owner, bool withScan);
    static bool bringUpRunning();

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
};
