// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

#include <ctime>
#include <optional>

// What the program takes of one gpsd TPV report, as libgps decodes it: the
// values are gpsd's (degrees, metres a second, metres), NaN where the report
// lacks them.
struct GpsdReport
{
    int mode = 0;          // 0 not seen, 1 no fix, 2 2D, 3 3D
    bool hasTime = false;
    timespec time{};       // UTC
    double lat = 0;        // degrees; NaN: none
    double lon = 0;
    double speed = 0;      // metres a second
    double track = 0;      // degrees true
    double altMSL = 0;     // metres
    double altHAE = 0;

    // A position: mode 2 or 3 with a time, a latitude and a longitude.
    bool hasPosition() const;
    // A report that says there is no position (mode 0 or 1).
    bool saysNoFix() const { return mode < 2; }
};

// The report as the one fix record every source gives. For a report with a
// position: lon and lat to the nearest map unit; speed in knots, rounded to
// 0.01 knot and then truncated (3.601 m/s is 7 knots, as the receiver's own
// 7.0 would give); heading the track and height altMSL (else altHAE),
// truncated; 0 for what is missing; time "hhmmss.ss" and date "ddmmyy" of the
// report's UTC time. A report saying there is no fix gives position 0, 0 (as
// an RMC with status V) with the time when it has one. Nothing for any other
// report (a position without a time, say).
std::optional<GpsFix> gpsFixFromReport(const GpsdReport &report);
