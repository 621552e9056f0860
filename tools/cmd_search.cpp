// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool search [--json] MAP KEY: the viewer's name search without a
// window. KEY is taken as typed (UTF-8) and searched as GBK bytes; each result
// is printed in result order (layers, then features, in file order; 50 at
// most), in UTF-8, one line each:
//   id:layer<TAB>name
// with a line feed, tab, carriage return or backslash of the decoded layer
// name or name written as \n, \t, \r, \\ so that a line is always one result;
// with --json, one JSON object per line instead:
//   {"id":5,"layer":"道路","name":"北京"}
// No result: nothing on standard output, "No Result" on standard error, exit
// status 1.
#include "DescriptorWriter.h"
#include "GbkDecode.h"
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolMap.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
// Escaped after decoding: a GBK second byte may be 0x5C ('\') inside a
// character, which the decoded text no longer shows as a backslash.
QString oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n': line += QLatin1String("\\n"); break;
        case '\t': line += QLatin1String("\\t"); break;
        case '\r': line += QLatin1String("\\r"); break;
        case '\\': line += QLatin1String("\\\\"); break;
        default: line += c;
        }
    }
    return line;
}

int runSearch(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the features whose names hold KEY, as the viewer's search does."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("One JSON object per result and line: id, layer, name."));
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file, or - for standard input."));
    parser.addPositionalArgument(QStringLiteral("KEY"), QStringLiteral("Part of a name; may be empty (\"\")."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "search"))
        return *status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return toolError(err, "search", QStringLiteral("give MAP and KEY (orvanetool search [--json] MAP KEY)"));
    const QString &path = positional.at(0);

    QTextCodec *gbk = gbkCodec();
    const std::optional<QByteArray> key = searchKeyFromTyped(gbk, positional.at(1));
    if (!key)
        return toolError(err, "search", QStringLiteral("KEY has characters that GBK cannot hold"));

    OrvaneUtil util;
    OrvaneData data;
    if (loadToolMap(err, "search", path, util, data) != OrvaneData::LoadOk)
        return ExitRefused;

    const QList<NameSearchResult> results = searchNames(data, util, *key);
    if (results.isEmpty()) {
        err << "No Result\n";
        return ExitNothingFound;
    }
    QTextStream out(&toolStandardOutput());
    out.setEncoding(QStringConverter::Utf8);
    const bool json = parser.isSet(jsonOption);
    for (const NameSearchResult &r : results) {
        const MapLayer &layer = data.layers[size_t(r.layerIndex)];
        const MapFeature feature = layer.features[r.featureIndex];
        const QString layerName = decodeGbk(gbk, layer.name);
        const QString name = decodeGbk(gbk, r.name);
        if (json) {
            const QJsonObject line{{QStringLiteral("id"), feature.id()},
                                   {QStringLiteral("layer"), layerName},
                                   {QStringLiteral("name"), name}};
            out << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) << '\n';
        } else {
            out << feature.id() << ':' << oneLine(layerName) << '\t' << oneLine(name) << '\n';
        }
    }
    return ExitSuccess;
}

const ToolCommand command("search", "list the features whose names hold a key", runSearch);
} // namespace
