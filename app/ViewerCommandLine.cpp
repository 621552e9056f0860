// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewerCommandLine.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
// The parser reports unknown names without their dashes, so the dashed spelling has to be looked
// up in the raw arguments. For the unknown name "foo", both "--foo" and "--foo=3" match, while
// "-foo" does not.
bool hasDoubleDashOption(const QStringList &arguments, const QCommandLineParser &parser)
{
    for (const QString &name : parser.unknownOptionNames())
        for (const QString &argument : arguments)
            if (argument == QLatin1String("--") + name || argument.startsWith(QLatin1String("--") + name + u'='))
                return true;
    return false;
}
} // namespace

QString ViewerCommandLine::helpText()
{
    // Written out here: the toolkit's own help text needs the application
    // object, which needs a display.
    return QStringLiteral(
        "Usage: orvane [options]\n"
        "Offline map viewer with GPS for a 240x320 touch screen.\n"
        "\n"
        "Options:\n"
        "  -h, --help        Show this help.\n"
        "  --version         Show the version.\n"
        "  --gps SOURCE      Take positions from SOURCE from the start:\n"
        "                    gpsd, gpsd://HOST or gpsd://HOST:PORT   a running gpsd\n"
        "                      (default localhost, port 2947);\n"
        "                    DEVICE or DEVICE@BAUD   a serial or USB receiver, such as\n"
        "                      /dev/ttyACM0 or /dev/ttyUSB0@4800 (BAUD one of 4800, 9600,\n"
        "                      19200, 38400, 57600, 115200, 230400);\n"
        "                    replay:FILE or replay:FILE@FACTOR   an NMEA log played at\n"
        "                      the pace of its times, FACTOR times faster.\n"
        "\n"
        "Environment:\n"
        "  ORVANE_GPS         The position source when --gps is not given.\n"
        "  ORVANE_ROOT        A folder that stands for the phone's root: every device\n"
        "                     path (/diska, /mmc/mmca1, /dev/rfcomm0) is taken under it.\n"
        "  ORVANE_TIME_SCALE  A positive factor for the fixed waits (tests and demo).\n");
}

QString ViewerCommandLine::versionLine()
{
    return QStringLiteral("orvane " ORVANE_VERSION);
}

// Decides in a fixed order: malformed arguments, then help, then version, then the position
// source. The caller ends the program when exitStatus is set, and otherwise reads again when
// understood is false.
ViewerCommandLine ViewerCommandLine::parse(const QStringList &arguments, const QByteArray &gpsFromEnvironment,
                                           bool reportUnknown)
{
    ViewerCommandLine result;
    QCommandLineParser parser;
    // Makes "-platform" one option named "platform" instead of a cluster of single letters, so
    // that the unknown name can be recognised as a whole. It also lets "-help" and "-gps" work
    // with one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption gps(QStringLiteral("gps"), QString(), QStringLiteral("SOURCE"));
    parser.addOptions({help, version, gps});
    QTextStream err(stderr);
    // parse() only reports failure, whereas process() would print and exit by itself and needs the
    // application object.
    const bool parsed = parser.parse(arguments);
    if (!parsed || !parser.positionalArguments().isEmpty()) {
        // The toolkit's own options are written with one dash; an unknown
        // one with two is a mistake whatever the toolkit takes.
        result.understood = parser.unknownOptionNames().isEmpty() || hasDoubleDashOption(arguments, parser);
        // With "-platform xcb" the unknown name has one dash, so understood is false; the first
        // reading then returns silently with exitStatus unset, and the second, with reportUnknown
        // true, prints the error. A --gps without its value leaves no unknown names, so it is
        // reported at once.
        if (result.understood || reportUnknown) {
            // When parsing succeeded, this branch was entered because of a positional argument, so
            // first() has an element to return.
            const QString reason = parsed ? QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())
                                          : parser.errorText();
            err << "orvane: " << reason << " (orvane --help lists the options)\n";
            result.exitStatus = 2;
        }
        return result;
    }
    // Tested before the source is looked at, so --help succeeds even beside a --gps value that
    // would not parse. It also wins over --version.
    if (parser.isSet(help)) {
        QTextStream(stdout) << helpText();
        result.exitStatus = 0;
        return result;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << versionLine() << '\n';
        result.exitStatus = 0;
        return result;
    }
    const bool fromOption = parser.isSet(gps);
    // The option replaces the environment value entirely; a bad --gps does not fall back to
    // ORVANE_GPS.
    const QString text = fromOption ? parser.value(gps) : QString::fromLocal8Bit(gpsFromEnvironment);
    // An empty or unset variable means no source, but an explicit empty "--gps=" goes on to
    // GpsSource::parse.
    if (!fromOption && text.isEmpty())
        return result;
    QString error;
    result.gpsSource = GpsSource::parse(text, error);
    if (!result.gpsSource) {
        // Names the place the text came from, so the user knows which setting to correct.
        err << "orvane: " << (fromOption ? "--gps" : "ORVANE_GPS") << ": " << error << '\n';
        result.exitStatus = 2;
    }
    return result;
}
