// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool convert: builds a .mapdata map from vector sources GDAL reads
// (OpenStreetMap XML or PBF, Shapefile, GeoJSON, GeoPackage, ...). The
// converter module's entry (ConverterModule.h).
#include "ConverterModule.h"
#include "ConvertRouting.h"
#include "GdalMessages.h"
#include "MapConverter.h"
#include "MapUnits.h"
#include "OrvaneData.h"
#include "ToolArguments.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolPath.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

// The styles shipped in res/ are compiled in (Qt resources), so that the tool
// works from any build folder, an install or a package.
const QString shippedStylesFolder = QStringLiteral(":/styles/");
const QString shippedStyleSuffix = QStringLiteral("-style.json");

// The names come from the files themselves: the folder is filtered by "*-style.json", sorted by
// name, and the suffix is cut off, so "osm-style.json" is listed as "osm". The help text, the
// refusal of a bad style and stylePath all use this one list.
QStringList shippedStyleNames()
{
    QStringList names = QDir(shippedStylesFolder).entryList({u'*' + shippedStyleSuffix}, QDir::Files, QDir::Name);
    for (QString &name : names)
        name.chop(shippedStyleSuffix.size());
    return names;
}

// --style NAME names a shipped style; any other value is a file.
QString stylePath(const QString &value)
{
    // A shipped name wins over a file of the same name in the current folder; "./osm" is not in
    // the list and so still reaches such a file.
    return shippedStyleNames().contains(value) ? shippedStylesFolder + value + shippedStyleSuffix : value;
}

QString degrees(double value)
{
    // Fixed notation, so that a small value such as 0.00001 prints as 0.0000100 and not with an
    // exponent.
    return QString::number(value, 'f', 7);
}

// An area can hold more than one box; each is written out and they are joined with "and". An empty
// area gives an empty text, so areaSummary tests for that first.
QString areaText(const ClipArea &area)
{
    QStringList boxes;
    for (const ClipBox &box : area)
        boxes << QStringLiteral("%1 to %2 E, %3 to %4 N").arg(degrees(box.minLon), degrees(box.maxLon),
                                                             degrees(box.minLat), degrees(box.maxLat));
    return boxes.join(QStringLiteral(" and "));
}

// What the map lost against its sources, on one line: replaced characters,
// cut texts, sources read only in part (--keep-going). Empty when nothing.
QString closingWarning(const MapConverter::Report &r)
{
    QStringList parts;
    // From eight listed texts on, ", ..." is added to say that the list may not be the whole of
    // it; the count in front is the full number of replaced characters.
    if (r.replacedCharacters > 0)
        parts << QStringLiteral("%1 characters have no GBK form and were replaced (base letter, or the mark U+3013) in: %2%3")
                     .arg(r.replacedCharacters)
                     .arg(r.textsWithReplacements.join(QStringLiteral(", ")))
                     .arg(r.textsWithReplacements.size() >= 8 ? QStringLiteral(", ...") : QString());
    if (r.cutTexts > 0)
        parts << QStringLiteral("%1 names or texts longer than %2 bytes were cut to that length")
                     .arg(r.cutTexts).arg(GbkText::fieldBytes);
    for (const QString &damaged : r.damagedSources)
        parts << damaged + QStringLiteral(", kept what was read (--keep-going)");
    return parts.join(QStringLiteral("; "));
}

// One MiB (1048576 bytes), the size from which a source gets a progress bar.
constexpr qint64 largeSourceBytes = 1 << 20;

// A one-line bar on standard error for each large source, redrawn when the
// percentage changes; only on a terminal.
class ProgressBar
{
public:
    explicit ProgressBar(bool terminal) : m_terminal(terminal) {}
    // Closes a line left open when reading ends, by success or failure, so that the next message
    // on standard error starts on a line of its own.
    ~ProgressBar() { endLine(); }
    void operator()(const QString &path, double fraction)
    {
        // A new path means the next source has begun. The old line must be ended before m_shown is
        // set anew, because endLine decides by the old source's value whether a line is open.
        if (path != m_path) {
            endLine();
            m_path = path;
            // A path that names no file has size 0 here and so gets no bar.
            m_shown = m_terminal && QFileInfo(path).size() >= largeSourceBytes;
        }
        // Clamped before the conversion, so the bar below can't get a negative or too long part.
        // The fraction is cut, not rounded: 0.999 shows as 99, and 100 appears only at the very
        // end.
        const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        // The bar has 30 cells: 50 % fills 15 of them, 99 % fills 29, and the dots take the rest.
        const int filled = percent * 30 / 100;
        // The carriage return goes back to the start of the line, so the new text covers the old.
        // The percentage is padded to three places to keep the length the same for one file; a
        // shorter line would leave old characters behind.
        const QByteArray line = QStringLiteral("\rreading %1 [%2%3] %4%")
                                    .arg(QFileInfo(path).fileName(), QString(filled, u'#'), QString(30 - filled, u'.'))
                                    .arg(percent, 3)
                                    .toLocal8Bit();
        fputs(line.constData(), stderr);
        fflush(stderr);
    }

private:
    void endLine()
    {
        // No newline unless something was drawn, so small sources and runs without a terminal
        // leave no empty lines.
        if (m_shown && m_percent >= 0)
            fputs("\n", stderr);
        // Back to "nothing drawn", so that the next source's first percentage, even 0, differs and
        // is drawn.
        m_percent = -1;
    }

    bool m_terminal;
    QString m_path;
    bool m_shown = false;
    // The percentage last drawn for m_path, or -1 while none has been.
    int m_percent = -1;
};

// The options of one run, checked against each other.
struct ConvertOptions
{
    QStringList sources;
    QString outPath;
    QString style;
    // Unset and empty differ: an empty --title is used as given, while without the option mapTitle
    // derives one.
    std::optional<QString> title;
    std::optional<QString> clip; // --clip as given, parsed after the style is read
    bool noClip = false;
    bool keepGoing = false;
    std::optional<QString> routingProfiles; // --routing: "" for the shipped tag rules
};

// A status to end with (help, or a refusal already printed), else nothing
// and the options filled in.
std::optional<int> parseOptions(const QStringList &arguments, QTextStream &err, ConvertOptions &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds a map from vector sources (OpenStreetMap .osm/.pbf, Shapefile, GeoJSON, GeoPackage, ...).\n"
        "Where every source declares its area (the <bounds> of an .osm extract, the header box of a .pbf),\n"
        "the map keeps that area, features crossing its edge cut there."));
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("vector sources, read in order; - is standard input"),
                                 QStringLiteral("SOURCE..."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("the map file to write, or - for standard output"),
                                       QStringLiteral("MAP.mapdata"));
    const QCommandLineOption styleOption(QStringLiteral("style"),
        QStringLiteral("a style file, or the name of a shipped style: %1 (default osm)").arg(shippedStyleNames().join(QStringLiteral(", "))),
        QStringLiteral("STYLE"), QStringLiteral("osm"));
    const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("map title (default: the first source's name)"), QStringLiteral("TEXT"));
    const QCommandLineOption clipOption(QStringLiteral("clip"), QStringLiteral("keep only this box, in degrees, instead of the declared area"),
                                        QStringLiteral("MINLON,MINLAT,MAXLON,MAXLAT"));
    const QCommandLineOption noClipOption(QStringLiteral("no-clip"), QStringLiteral("keep everything the sources hold"));
    const QCommandLineOption keepGoingOption(QStringLiteral("keep-going"),
        QStringLiteral("write what could be read of a damaged source instead of refusing it"));
    const QCommandLineOption routingOption(QStringLiteral("routing"),
        QStringLiteral("also write the road network of the OpenStreetMap sources as MAP.routing beside the map"));
    const QCommandLineOption routingProfilesOption(QStringLiteral("routing-profiles"),
        QStringLiteral("--routing with these tag rules instead of the shipped ones"), QStringLiteral("FILE.json"));
    parser.addOptions({outOption, styleOption, titleOption, clipOption, noClipOption, keepGoingOption, routingOption,
                       routingProfilesOption});
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "convert"))
        return *status;
    options.sources = parser.positionalArguments();
    // The parser accepts an empty value for --out, so it is tested apart from the option being
    // missing.
    if (options.sources.isEmpty() || !parser.isSet(outOption) || parser.value(outOption).isEmpty())
        return toolError(err, "convert", QStringLiteral("give at least one SOURCE and --out MAP.mapdata"));
    if (options.sources.count(QStringLiteral("-")) > 1)
        return toolError(err, "convert", QStringLiteral("standard input (-) can be read only once"));
    if (parser.isSet(clipOption) && parser.isSet(noClipOption))
        return toolError(err, "convert", QStringLiteral("give --clip or --no-clip, not both"));
    options.outPath = parser.value(outOption);
    options.style = parser.value(styleOption);
    if (parser.isSet(titleOption))
        options.title = parser.value(titleOption);
    if (parser.isSet(clipOption))
        options.clip = parser.value(clipOption);
    options.noClip = parser.isSet(noClipOption);
    options.keepGoing = parser.isSet(keepGoingOption);
    // --routing-profiles alone also turns routing on. With --routing alone the value is an empty
    // string, since that option has no default, and the optional is still set; convert tests
    // whether it is set, not whether it is empty.
    if (parser.isSet(routingOption) || parser.isSet(routingProfilesOption))
        options.routingProfiles = parser.value(routingProfilesOption);
    // Beside a descriptor's name would be a file of /dev or /proc.
    if (options.routingProfiles && outputDescriptor(options.outPath))
        return toolError(err, "convert", QStringLiteral("--routing writes MAP.routing beside the map: give --out a file"));
    return std::nullopt;
}

// The style the options name, or nothing and *error says why.
std::optional<ConvertStyle> loadStyle(const QString &value, QString *error)
{
    const QString styleArgument = stylePath(value);
    auto style = ConvertStyle::load(openablePath(styleArgument), error, shownArgument(styleArgument));
    // Added to the reason already in *error, since a mistyped style name is taken for a file and
    // would otherwise only be reported as one that failed to load.
    if (!style)
        *error += QStringLiteral(" (shipped styles: %1)").arg(shippedStyleNames().join(QStringLiteral(", ")));
    return style;
}

// Opens every source, then reads them into the converter, keeping `clip`:
// nothing cut with --no-clip, the box of --clip, else the area the sources
// declare.
bool readSources(MapConverter &converter, const ConvertOptions &options, const ClipArea &givenClip, ClipArea &clip,
                 QString *error)
{
    // All sources are opened before any is read: the declared area depends on the whole set, and a
    // bad last source is refused before time goes into reading the first.
    for (const QString &source : options.sources)
        if (!converter.openSource(source, error))
            return false;
    const ClipArea declared = converter.declaredArea();
    // An empty area means that nothing is cut. --no-clip comes first, then --clip; parseOptions
    // has refused the two together. The caller gets the choice back in `clip` for the summary.
    clip = options.noClip ? ClipArea() : options.clip ? givenClip : declared;
    ProgressBar bar(isatty(STDERR_FILENO));
    // Passed by reference because the bar keeps state between calls and ends its line when
    // destroyed; a copy would do both on its own.
    return converter.readSources(clip, std::ref(bar), error);
}

QString mapTitle(const ConvertOptions &options)
{
    if (options.title)
        return *options.title;
    // There is a first source, as parseOptions refuses an empty list.
    const QString &first = options.sources.first();
    // Only the last suffix is dropped: "town.osm.pbf" gives the title "town.osm". Standard input
    // has no name to derive one from.
    return isStandardStream(first) ? QStringLiteral("Map") : QFileInfo(shownArgument(first)).completeBaseName();
}

QString areaSummary(const ConvertOptions &options, const ClipArea &clip)
{
    if (options.clip)
        return areaText(clip) + QStringLiteral(" (--clip)");
    if (options.noClip)
        return QStringLiteral("everything the sources hold (--no-clip)");
    // Without either option the clip is the declared area, and it is empty when the sources
    // together declare none.
    if (!clip.empty())
        return areaText(clip) + QStringLiteral(", declared by the source%1").arg(options.sources.size() > 1 ? "s" : "");
    return QStringLiteral("everything the sources hold (not every source declares its area)");
}

// The summary is data, on standard output, unless the map itself goes there.
void printSummary(QTextStream &err, const ConvertOptions &options, const ClipArea &clip, const MapConverter::Report &r,
                  const OrvaneData &data, qint64 bytes, const QString &credit)
{
    QTextStream standardOutput(&toolStandardOutput());
    const bool mapOnStandardOutput = writesStandardOutput(options.outPath);
    // With --out - the map's bytes own standard output, and summary text among them would damage
    // the map, so the summary goes to standard error.
    QTextStream &out = mapOnStandardOutput ? err : standardOutput;
    out << "wrote " << (mapOnStandardOutput ? QStringLiteral("standard output") : shownArgument(options.outPath))
        << " (" << bytes << " bytes) from " << r.sourceFeatures << " source features\n";
    out << "  area: " << areaSummary(options, clip) << '\n';
    // A negative field width aligns to the left and a positive one to the right; the layer rows
    // below use the same widths to stay under these headings.
    out << QStringLiteral("  %1 %2  %3\n").arg(QStringLiteral("layer"), -20).arg(QStringLiteral("features"), 8).arg(QStringLiteral("bodies"));
    for (const auto &layer : r.layers)
        out << QStringLiteral("  %1 %2  %3\n").arg(layer.name, -20).arg(layer.features, 8)
                   .arg(layer.decodedAtLoad ? QStringLiteral("decoded at load") : QStringLiteral("raw until needed"));
    out << "  skipped: " << r.unmatched << " matched no layer, " << r.outsideClip << " outside the area, "
        << r.unusableGeometry << " with unusable geometry\n";
    const double degreeKm = metresPerDegree / 1000;
    // A degree of longitude shrinks with the cosine of the latitude, so the width is scaled by it
    // and the height is not: at 60 degrees north a box one degree wide counts as half a degree's
    // length. One latitude, that of the map's scale, serves for the whole width.
    out << QStringLiteral("  extent: %1 to %2 E, %3 to %4 N (%5 x %6 km)\n")
               .arg(r.minLon, 0, 'f', 7).arg(r.maxLon, 0, 'f', 7).arg(r.minLat, 0, 'f', 7).arg(r.maxLat, 0, 'f', 7)
               .arg((r.maxLon - r.minLon) * degreeKm * std::cos(r.scale.latitude * M_PI / 180), 0, 'f', 1)
               .arg((r.maxLat - r.minLat) * degreeKm, 0, 'f', 1);
    // The errors are kept as fractions and shown as percentages: 0.0123 prints as 1.23.
    out << QStringLiteral("  zoom = view width in metres at %1 deg N (within %2 %); whole map %3; exact up to %4 "
                          "(a view %5 deg wide)\n")
               .arg(r.scale.latitude, 0, 'f', 2).arg(r.scale.zoomError * 100, 0, 'f', 2).arg(r.fullZoom)
               .arg(r.scale.largestExactZoom).arg(r.scale.largestExactWidthDegrees, 0, 'f', 1);
    out << QStringLiteral("  header: scaleX %1, scaleY %2 (stretch within %3 %), unitScale %4, unitDivisor %5\n")
               .arg(data.scaleX).arg(data.scaleY).arg(r.scale.stretchError * 100, 0, 'f', 2).arg(data.unitScale)
               .arg(data.unitDivisor);
    if (!credit.isEmpty())
        out << "  credit: " << credit << '\n';
    // `out` may be the caller's stream, which lives on after this function and would hold the text
    // back.
    out.flush();
}

int convert(const QStringList &arguments)
{
    QTextStream err(stderr);
    ConvertOptions options;
    if (const std::optional<int> status = parseOptions(arguments, err, options))
        return *status;

    QString error;
    // Style, tag rules and clip box are checked before any source is opened, so a mistake in them
    // is reported at once and not after a long read.
    std::optional<ConvertStyle> style = loadStyle(options.style, &error);
    if (!style)
        return toolError(err, "convert", error);
    std::optional<RoutingProfiles> routing;
    // An empty name is passed on as it is and stands for the shipped tag rules.
    if (options.routingProfiles && !(routing = convertRoutingProfiles(*options.routingProfiles, &error)))
        return toolError(err, "convert", error);
    ClipArea givenClip;
    if (options.clip) {
        const std::optional<ClipBox> box = ClipBox::parse(*options.clip, &error);
        if (!box)
            return toolError(err, "convert", error);
        givenClip = {*box};
    }

    // From here on GDAL speaks: its messages come before the one closing line.
    GdalMessages::install();
    // For refusals after this point: GDAL's collected messages are printed first, then the reason
    // as the last line, whose status becomes the exit code.
    const auto refuse = [&err](const QString &reason) {
        GdalMessages::print(err, "convert", reason);
        return toolError(err, "convert", reason);
    };
    const QString credit = style->credit;
    // Held by pointer so that a second attempt can replace it with a fresh converter, free of what
    // the first one had read.
    auto converter = std::make_unique<MapConverter>(*style, options.keepGoing);
    ClipArea clip;
    if (!readSources(*converter, options, givenClip, clip, &error)) {
        if (!converter->needsAnyOrderNodeIndex())
            return refuse(error);
        // Node ids out of order, as editors save them: everything is read
        // again with the index that takes any order.
        GdalMessages::forget();
        // The second pass opens the sources again too, since the first converter and what it had
        // opened are gone. Any failure now is final.
        converter = std::make_unique<MapConverter>(*style, options.keepGoing, MapConverter::OsmNodeIndex::AnyOrder);
        if (!readSources(*converter, options, givenClip, clip, &error))
            return refuse(error);
    }
    OrvaneData data;
    if (!converter->finish(data, mapTitle(options), &error))
        return refuse(error);
    qint64 bytes = 0;
    // writeToolOutput supplies the device to write to, and the lambda passes the byte count out
    // for the summary.
    const auto writeMap = [&](QIODevice &out, QString *why) { return converter->writeMap(data, out, &bytes, why); };
    if (!writeToolOutput(options.outPath, writeMap, &error))
        return refuse(error);
    const QString warning = closingWarning(converter->report());
    GdalMessages::print(err, "convert", warning);
    printSummary(err, options, clip, converter->report(), data, bytes, credit);
    QTextStream out(&toolStandardOutput());
    // The road network is written after the map, so a failure here gives a refusal status although
    // the map and its summary are already out.
    if (routing && !writeConvertRouting(options.sources, options.outPath, *routing, out, err, &error))
        return toolError(err, "convert", error);
    // Repeated after the summary so that it is the last thing seen. A map with losses still counts
    // as success.
    if (!warning.isEmpty())
        err << "orvanetool convert: warning: " << warning << '\n';
    return ExitSuccess;
}

// The module has its own copy of the standard output device: its closing
// check runs here.
int run(const QStringList &arguments)
{
    QTextStream err(stderr);
    // convert runs first, as the argument, and its status goes into the closing check, which
    // settles the final exit code.
    return finishToolStandardOutput(err, convert(arguments), false);
}

const ConverterModule module{{ORVANE_VERSION}, run};
} // namespace

// C linkage keeps the symbol name free of C++ mangling, so that it can be looked up by this plain
// name in the loaded library.
extern "C" Q_DECL_EXPORT const ToolModule *orvanetoolConverterModule()
{
    // Points to a static object of this library: the caller must not delete it, and it is valid
    // only while the library stays loaded.
    return &module;
}
