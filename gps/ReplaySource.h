// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "NmeaDecoder.h"
#include "PositionSource.h"

#include <QFile>
#include <QList>
#include <QTimer>
#include <optional>

// An NMEA log played once through the line assembly and decoder of the
// serial link: every RMC goes on in turn, at the pace of the RMC times
// divided by `factor` (one a second where a time is missing or goes back);
// after the last one the link is lost. The log is read a block at a time as
// the play goes on.
class ReplaySource : public PositionSource
{
    Q_OBJECT
public:
    ReplaySource(const QString &path, double factor, QObject *parent = nullptr);
    void start() override;

    // Seconds of the day of an RMC time text "hhmmss[.s...]"; nothing for
    // any other text.
    static std::optional<double> secondsOfDay(const QByteArray &time);

private:
    void handNext();
    bool fillQueue();

    QFile m_file;
    double m_factor;
    NmeaDecoder m_decoder;
    QList<GpsFix> m_queue;
    QTimer m_next;
};
