// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool sample --out FILE: writes the small demonstration map (FILE "-" is
// standard output).
#include "MapWriter.h"
#include "OrvaneData.h"
#include "SampleMap.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolOutput.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
// Builds a small map in memory, encodes it to bytes and writes them to the place named by --out.
// The whole map is encoded before anything is written, so a failed encoding does not touch the
// target. The command object below passes runSample on under the name "sample".
int runSample(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a small demonstration map."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The map file to write, or - for standard output."),
                                 QStringLiteral("FILE"));
    parser.addOption(out);
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "sample"))
        return *status;
    if (!parser.isSet(out) || parser.value(out).isEmpty() || !parser.positionalArguments().isEmpty())
        return toolError(err, "sample", QStringLiteral("give --out FILE and nothing else (orvanetool sample --out FILE)"));
    OrvaneData data;
    buildSampleMap(data);
    QString error;
    const QByteArray bytes = MapWriter::encode(data, &error);
    // Empty bytes count as a failed encoding and skip the write. Both steps report into the same
    // error string, so one message path serves either failure.
    if (bytes.isEmpty() || !writeToolOutput(parser.value(out), bytes, &error))
        return toolError(err, "sample", error);
    return ExitSuccess;
}

const ToolCommand sampleCommand("sample", "write a small demonstration map (--out FILE)", runSample);
} // namespace
