// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsSource.h"

#include <QString>
#include <QStringList>
#include <optional>

// The viewer's command line: --help, --version and the position source.
// Read before the application object exists (so that --help and --version
// need no display), and again over the application's arguments when the
// first reading met options the toolkit takes for itself (-platform ...).
struct ViewerCommandLine
{
    // Set when the program is to end at once with this status: 0 after the
    // help or the version, 2 after a usage error (its one line already on
    // standard error).
    std::optional<int> exitStatus;
    // The --gps option, or ORVANE_GPS when the option is not given; none:
    // no source of our own (the Bluetooth road only). A source that does
    // not parse is a usage error.
    std::optional<GpsSource> gpsSource;
    // False when an option was not known: it may be one the toolkit takes
    // (the caller reads again over the application's arguments).
    bool understood = true;

    static ViewerCommandLine parse(const QStringList &arguments, const QByteArray &gpsFromEnvironment,
                                   bool reportUnknown);
    static QString helpText();
    static QString versionLine();
};
