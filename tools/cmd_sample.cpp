// orvanetool sample --out FILE: writes the small demonstration map.
#include "MapWriter.h"
#include "OrvaneData.h"
#include "SampleMap.h"
#include "ToolArguments.h"
#include "ToolCommand.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
int runSample(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a small demonstration map."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The map file to write."), QStringLiteral("FILE"));
    parser.addOption(out);
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "sample"))
        return *status;
    if (!parser.isSet(out) || !parser.positionalArguments().isEmpty()) {
        err << "usage: orvanetool sample --out FILE\n";
        return 2;
    }
    OrvaneData data;
    buildSampleMap(data);
    QString error;
    if (!MapWriter::write(data, parser.value(out), &error)) {
        err << "orvanetool sample: " << parser.value(out) << ": " << error << '\n';
        return 2;
    }
    return 0;
}

const ToolCommand sampleCommand("sample", "write a small demonstration map (--out FILE)", runSample);
} // namespace
