// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool nmea [FILE]: decodes NMEA 0183 as the viewer's serial link does
// (the same line assembly and sentence decoder) and prints one JSON line per
// RMC sentence, in input order, every one of them:
//   {"time":"123519","date":"230394","lon":115166646,"lat":481172995,"speed":22,"heading":84,"height":545}
// lon/lat in 10^-7 degree, height the altitude of the last GGA before it (0
// before any). FILE "-" or none: standard input. Lines starting with "#"
// (comments in receiver captures) are not sentences and so are skipped.
// Exit 0 also when nothing was decoded; 2 when FILE cannot be read.
#include "DescriptorWriter.h"
#include "GpsFixJson.h"
#include "NmeaDecoder.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolPath.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr size_t blockSize = 64 * 1024;

void writeOut(QByteArray &out)
{
    toolStandardOutput().write(out);
    out.resize(0);
}

int runNmea(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Decodes NMEA 0183 RMC and GGA sentences; one JSON line per RMC sentence."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The sentences; - or none: standard input."),
                                 QStringLiteral("[FILE]"));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "nmea"))
        return *status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return toolError(err, "nmea", QStringLiteral("give at most one FILE (orvanetool nmea [FILE])"));
    const QString name = positional.isEmpty() ? QStringLiteral("-") : positional.first();
    const bool standardInput = isStandardStream(name);
    const int fd = standardInput ? 0 : ::open(argumentBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return toolError(err, "nmea", QStringLiteral("cannot open %1: %2")
                                          .arg(shownArgument(name), QString::fromLocal8Bit(std::strerror(errno))));

    NmeaDecoder decoder;
    QByteArray out;
    const auto print = [&out](const GpsFix &fix) {
        appendFixJson(out, fix);
        if (size_t(out.size()) >= blockSize)
            writeOut(out);
    };
    static char block[blockSize];
    int status = ExitSuccess;
    for (;;) {
        const ssize_t got = ::read(fd, block, blockSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            status = toolError(err, "nmea",
                               QStringLiteral("cannot read %1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))));
            break;
        }
        if (got == 0)
            break;
        decoder.feed(block, got, print);
    }
    if (status == ExitSuccess)
        decoder.finish(print);
    writeOut(out);
    if (!standardInput)
        ::close(fd);
    return status;
}

const ToolCommand command("nmea", "decode NMEA sentences into one JSON line per RMC", runNmea);
} // namespace
