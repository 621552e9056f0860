// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsdEpochFilter.h"
#include "NmeaLineAssembler.h"
#include "PositionSource.h"

#include <QTimer>
#include <memory>

class QSocketNotifier;
struct gps_data_t;

// Positions from a running gpsd through its client library. The connection
// is made on a thread of its own (gps_open waits for the name and for the
// connection, without a bound); the socket is then read here, without
// waiting, when the event loop says it is readable; lines are cut here and
// each TPV report is handed to gps_unpack (gps_read keeps lines in a buffer
// of its own that the socket no longer announces). A failed or lost
// connection is tried again every 5 s.
class GpsdSource : public PositionSource
{
    Q_OBJECT
public:
    GpsdSource(const QString &host, quint16 port, QObject *parent = nullptr);
    ~GpsdSource() override;
    void start() override;

    // Ask gpsd for its timing fields too (rtime on each TPV).
    void setTiming(bool on) { m_timing = on; }

    static constexpr int retryMs = 5000;
    // A report without a course waits at most this long for a better one of
    // its epoch.
    static constexpr int holdMs = 1100;

    struct Attempt;

signals:
    // Every TPV line as gpsd sent it, before it is decoded.
    void tpvLine(const QByteArray &line);

private:
    void connected(int code);
    void readInput();
    void takeLine(const char *line, qsizetype size);
    void dropConnection();
    void handOn(const GpsFix &fix);

    QString m_host;
    quint16 m_port;
    bool m_timing = false;
    std::shared_ptr<Attempt> m_attempt; // the connection being made, or made
    QSocketNotifier *m_notifier = nullptr;
    NmeaLineAssembler m_lines;
    GpsdEpochFilter m_epochs;
    QTimer m_retry;
    QTimer m_hold;
    QByteArray m_lineBuffer;
};
