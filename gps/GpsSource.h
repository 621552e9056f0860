// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <optional>

// Where positions come from when the user names a source (orvane --gps,
// ORVANE_GPS, orvanetool watch):
//   gpsd, gpsd://HOST, gpsd://HOST:PORT   a running gpsd (localhost, 2947)
//   PATH, PATH@BAUD                       a serial or USB receiver
//   replay:FILE, replay:FILE@FACTOR       an NMEA log played FACTOR times faster
// A path that exists as given is taken whole, "@" and all; otherwise the part
// after the last "@" is the speed or the factor.
struct GpsSource
{
    enum Kind { Gpsd, Device, Replay };

    Kind kind = Gpsd;
    QString host;  // Gpsd
    quint16 port = 0;
    QString path;  // Device (a device path, under ORVANE_ROOT when set), Replay (as given)
    int baud = 0;  // Device; 0 keeps the line's speed
    double factor = 1; // Replay
    bool timing = false; // Gpsd: ask for gpsd's timing fields too (the benchmark)

    static constexpr quint16 defaultPort = 2947;

    // Nothing for text that names no source; `error` then says why in one
    // line. A replay file that cannot be read is refused here too.
    static std::optional<GpsSource> parse(const QString &text, QString &error);
};
