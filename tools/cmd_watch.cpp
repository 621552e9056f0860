// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool watch SOURCE [--count N] [--seconds S]: the fixes of a position
// source (gpsd, a device, a replay) as the JSON lines of orvanetool nmea, one
// per fix, until N fixes or S seconds (then exit 0; a replay also ends at the
// end of its log). A source that cannot be reached at the start: one line
// and exit 2. One lost later is waited for, said once on standard error. A
// fix that cannot be printed (a full disk) ends the watch with exit 2.
#include "DescriptorWriter.h"
#include "GpsFixJson.h"
#include "GpsSource.h"
#include "PositionSource.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {
const char name[] = "watch";

std::optional<qint64> positiveNumber(const QCommandLineParser &parser, const QCommandLineOption &option, bool &bad)
{
    if (!parser.isSet(option))
        return std::nullopt;
    bool ok = false;
    const qint64 value = parser.value(option).toLongLong(&ok);
    if (!ok || value <= 0 || value > 1000000000) {
        bad = true;
        return std::nullopt;
    }
    return value;
}

int runWatch(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Prints the fixes of a position source as JSON lines (as orvanetool nmea), one per fix.\n"
        "SOURCE: gpsd, gpsd://HOST[:PORT], a device path[@BAUD], or replay:FILE[@FACTOR]."));
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("Where the fixes come from."));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("End after N fixes."), QStringLiteral("N"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("End after S seconds."),
                                     QStringLiteral("S"));
    parser.addOptions({count, seconds});
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, name))
        return *status;
    if (parser.positionalArguments().size() != 1)
        return toolError(err, name, QStringLiteral("give one SOURCE (orvanetool watch SOURCE)"));
    bool bad = false;
    const std::optional<qint64> maxFixes = positiveNumber(parser, count, bad);
    const std::optional<qint64> maxSeconds = positiveNumber(parser, seconds, bad);
    if (bad)
        return toolError(err, name, QStringLiteral("--count and --seconds take a whole number from 1"));
    const QString text = parser.positionalArguments().constFirst();
    QString error;
    const std::optional<GpsSource> source = GpsSource::parse(text, error);
    if (!source)
        return toolError(err, name, error);

    std::unique_ptr<PositionSource> link(PositionSource::create(*source));
    int status = ExitSuccess;
    qint64 fixes = 0;
    bool everUp = false;
    bool lossSaid = false;
    const auto finish = [&status](int code) {
        status = code;
        QCoreApplication::exit(code);
    };
    QObject::connect(link.get(), &PositionSource::fixReady, [&](const GpsFix &fix) {
        QByteArray line;
        appendFixJson(line, fix);
        DescriptorWriter &out = toolStandardOutput();
        out.write(line);
        if (!out.flushBuffer()) {
            finish(ExitRefused); // the closing check of standard output says why
            return;
        }
        if (maxFixes && ++fixes >= *maxFixes)
            finish(ExitSuccess);
    });
    QObject::connect(link.get(), &PositionSource::linkUp, [&] { everUp = true; });
    QObject::connect(link.get(), &PositionSource::attemptFailed, [&](const QString &reason, bool) {
        if (!everUp)
            finish(toolError(err, name, QStringLiteral("cannot reach %1: %2").arg(text, reason)));
    });
    QObject::connect(link.get(), &PositionSource::linkLost, [&] {
        if (source->kind == GpsSource::Replay) {
            finish(ExitSuccess);
            return;
        }
        if (!lossSaid) {
            lossSaid = true;
            err << "orvanetool watch: " << text << " lost; waiting for it to come back\n";
            err.flush();
        }
    });
    QTimer deadline;
    if (maxSeconds) {
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] { finish(ExitSuccess); });
        deadline.start(int(qMin<qint64>(*maxSeconds * 1000, 2000000000)));
    }
    // Started from the loop, so that a failure at once still ends it.
    QTimer::singleShot(0, link.get(), &PositionSource::start);
    QCoreApplication::exec();
    return status;
}

const ToolCommand command(name, "print the fixes of gpsd, a receiver or a log replay as JSON lines", runWatch);
} // namespace
