// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsSerialPoll.h"
#include "PositionSource.h"

#include <QTimer>

class QSocketNotifier;

// A serial or USB receiver named by its device path: opened without
// waiting, set to raw mode at the speed given (or the line's own), read when
// input arrives through the serial poll's line assembly and decoder (the
// newest RMC of each read goes on). A device that is missing, unusable or
// lost is tried again every second for as long as the source lives: the
// user may plug the receiver in later.
class DeviceSource : public PositionSource
{
    Q_OBJECT
public:
    DeviceSource(const QString &path, int baud, QObject *parent = nullptr);
    ~DeviceSource() override;
    void start() override;

    static constexpr int retryMs = 1000;

private:
    void tryOpen();
    void readInput();
    void closeLine();

    QString m_path;
    int m_baud;
    int m_fd = -1;
    GpsSerialPoll m_poll;
    QTimer m_retry;
    QSocketNotifier *m_notifier = nullptr;
};
