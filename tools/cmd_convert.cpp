// orvanetool convert: builds a .mapdata map from vector sources GDAL reads
// (OpenStreetMap XML or PBF, Shapefile, GeoJSON, GeoPackage, ...).
#include "MapConverter.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "ToolArguments.h"
#include "ToolCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <unistd.h>

namespace {

// The styles shipped in res/ ("osm", "naturalearth"), looked up from the
// program's folder upwards so that build trees and installs both find them.
QString shippedStyle(const QString &name)
{
    // Tries the program's folder and up to four parents. With the program in /usr/bin, the second
    // round finds /usr/share/orvane/osm-style.json. An empty result means that no level had the
    // style.
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 5; ++up) {
        for (const QString &candidate : {QStringLiteral("res/%1-style.json"), QStringLiteral("share/orvane/%1-style.json")}) {
            const QString path = dir.filePath(candidate.arg(name));
            if (QFileInfo(path).isFile())
                return path;
        }
        if (!dir.cdUp())
            break;
    }
    return QString();
}

// A one-line bar on standard error, redrawn when the percentage changes.
class ProgressBar
{
public:
    // With shown false the bar prints nothing at all, not even the closing newline.
    ProgressBar(const QString &label, bool shown) : m_label(label), m_shown(shown) {}
    ~ProgressBar()
    {
        // m_percent is still -1 when no bar was drawn, and then there is no line to end.
        if (m_shown && m_percent >= 0)
            fputs("\n", stderr);
    }
    void operator()(double fraction)
    {
        // Cutting to a whole percent limits redraws to changes a reader can see. A fraction of
        // 0.456 gives 45, and 45 * 30 / 100 gives 13 marks and 17 dots.
        const int percent = int(std::clamp(fraction, 0.0, 1.0) * 100);
        if (!m_shown || percent == m_percent)
            return;
        m_percent = percent;
        const int filled = percent * 30 / 100;
        // The carriage return goes back to the start of the line, and the percentage is padded to
        // 3 places, so each redraw covers the one before it.
        const QByteArray line = QStringLiteral("\rreading %1 [%2%3] %4%")
                                    .arg(m_label, QString(filled, u'#'), QString(30 - filled, u'.'))
                                    .arg(percent, 3)
                                    .toLocal8Bit();
        fputs(line.constData(), stderr);
        fflush(stderr);
    }

private:
    QString m_label;
    bool m_shown;
    int m_percent = -1;
};

// Sources under 1048576 bytes are read without a bar.
constexpr qint64 largeSourceBytes = 1 << 20;

// Arguments, style and clip box are checked before any source is read, and the map is written only
// after every source was added and finish() succeeded. A failure before that point therefore never
// reaches the output path. Failures found here give status 2; replaced characters only give a
// warning and leave the status 0.
int convert(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds a map from vector sources (OpenStreetMap .osm/.pbf, Shapefile, GeoJSON, GeoPackage, ...)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("vector sources, read in order"), QStringLiteral("SOURCE..."));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("the map file to write"), QStringLiteral("MAP.mapdata"));
    const QCommandLineOption styleOption(QStringLiteral("style"),
        QStringLiteral("style file, or the name of a shipped style: osm (default), naturalearth"), QStringLiteral("STYLE"));
    const QCommandLineOption titleOption(QStringLiteral("title"), QStringLiteral("map title (default: the first source's name)"), QStringLiteral("TEXT"));
    const QCommandLineOption clipOption(QStringLiteral("clip"), QStringLiteral("keep only this box, in degrees"),
                                        QStringLiteral("MINLON,MINLAT,MAXLON,MAXLAT"));
    parser.addOptions({outOption, styleOption, titleOption, clipOption});
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "convert"))
        return *status;
    const QStringList sources = parser.positionalArguments();
    if (sources.isEmpty() || !parser.isSet(outOption)) {
        err << "orvanetool convert: give at least one SOURCE and --out MAP.mapdata\n";
        return 2;
    }

    QString stylePath = parser.value(styleOption);
    // No value means "osm". A value with a slash is taken as a path, and its absence is left for
    // the load to report. A bare name is first looked for as a file in the working folder, so a
    // file called naturalearth there wins over the shipped style of that name.
    if (stylePath.isEmpty() || (!stylePath.contains(u'/') && !QFileInfo::exists(stylePath))) {
        const QString name = stylePath.isEmpty() ? QStringLiteral("osm") : stylePath;
        stylePath = shippedStyle(name);
        if (stylePath.isEmpty()) {
            err << "orvanetool convert: no shipped style '" << name << "' found beside the program; give --style FILE\n";
            return 2;
        }
    }
    QString error;
    auto style = ConvertStyle::load(stylePath, &error);
    if (!style) {
        err << "orvanetool convert: " << error << '\n';
        return 2;
    }
    std::optional<ClipBox> clip;
    if (parser.isSet(clipOption)) {
        clip = ClipBox::parse(parser.value(clipOption), &error);
        if (!clip) {
            err << "orvanetool convert: " << error << '\n';
            return 2;
        }
    }

    // Copied now because the style is moved into the converter on the next line, while the credit
    // is printed at the very end.
    const QString credit = style->credit;
    MapConverter converter(std::move(*style), clip);
    const bool terminal = isatty(STDERR_FILENO);
    for (const QString &source : sources) {
        // A source that is no file on disk has size 0 and so gets no bar. Each source has its own
        // bar, ended when the loop body is left.
        ProgressBar bar(QFileInfo(source).fileName(), terminal && QFileInfo(source).size() >= largeSourceBytes);
        // Passed by reference because the bar remembers the last percentage; a copy would keep its
        // own count and print a newline of its own when destroyed.
        if (!converter.addSource(source, std::ref(bar), &error)) {
            err << "orvanetool convert: " << error << '\n';
            return 2;
        }
    }

    OrvaneData data;
    // Only the last suffix is dropped: region.osm.pbf gives the title "region.osm".
    const QString title = parser.isSet(titleOption) ? parser.value(titleOption) : QFileInfo(sources.first()).completeBaseName();
    if (!converter.finish(data, title, &error)) {
        err << "orvanetool convert: " << error << '\n';
        return 2;
    }
    const QString outPath = parser.value(outOption);
    if (!MapWriter::write(data, outPath, &error)) {
        err << "orvanetool convert: cannot write " << outPath << ": " << error << '\n';
        return 2;
    }

    const MapConverter::Report &r = converter.report();
    out << "wrote " << outPath << " (" << QFileInfo(outPath).size() << " bytes) from " << r.sourceFeatures
        << " source features\n";
    // The negative width aligns names to the left in 20 places, the positive one aligns counts to
    // the right in 8; the rows below must use the same widths.
    out << QStringLiteral("  %1 %2  %3\n").arg(QStringLiteral("layer"), -20).arg(QStringLiteral("features"), 8).arg(QStringLiteral("bodies"));
    for (const auto &layer : r.layers)
        out << QStringLiteral("  %1 %2  %3\n").arg(layer.name, -20).arg(layer.features, 8)
                   .arg(layer.decodedAtLoad ? QStringLiteral("decoded at load") : QStringLiteral("raw until needed"));
    out << "  skipped: " << r.unmatched << " matched no layer, " << r.outsideClip << " outside --clip, "
        << r.unusableGeometry << " with unusable geometry\n";
    // Kilometres in one degree. East to west this shrinks with the cosine of the latitude, which
    // is turned into radians for cos(): at 60 degrees, a box 2 degrees wide and 1 high prints as
    // 111.3 x 111.3 km.
    const double degreeKm = 111.31949;
    out << QStringLiteral("  extent: %1 to %2 E, %3 to %4 N (%5 x %6 km)\n")
               .arg(r.minLon, 0, 'f', 7).arg(r.maxLon, 0, 'f', 7).arg(r.minLat, 0, 'f', 7).arg(r.maxLat, 0, 'f', 7)
               .arg((r.maxLon - r.minLon) * degreeKm * std::cos(r.scale.latitude * M_PI / 180), 0, 'f', 1)
               .arg((r.maxLat - r.minLat) * degreeKm, 0, 'f', 1);
    // zoomError, like stretchError below, is a fraction and is printed as a percentage: 0.0125
    // becomes 1.25.
    out << QStringLiteral("  zoom = view width in metres at %1 deg N (within %2 %); whole map %3; exact up to %4 "
                          "(a view %5 deg wide)\n")
               .arg(r.scale.latitude, 0, 'f', 2).arg(r.scale.zoomError * 100, 0, 'f', 2).arg(r.fullZoom)
               .arg(r.scale.largestExactZoom).arg(r.scale.largestExactWidthDegrees, 0, 'f', 1);
    out << QStringLiteral("  header: scaleX %1, scaleY %2 (stretch within %3 %), unitScale %4, unitDivisor %5\n")
               .arg(data.scaleX).arg(data.scaleY).arg(r.scale.stretchError * 100, 0, 'f', 2).arg(data.unitScale)
               .arg(data.unitDivisor);
    if (!credit.isEmpty())
        out << "  credit: " << credit << '\n';
    // Flushed first so that the summary comes before the warning when both streams go to the same
    // terminal.
    out.flush();
    if (r.replacedCharacters > 0)
        err << "orvanetool convert: warning: " << r.replacedCharacters
            << " characters have no GBK form and were replaced (base letter, or the mark U+3013) in: "
            << r.textsWithReplacements.join(QStringLiteral(", "))
            << (r.textsWithReplacements.size() >= 8 ? QStringLiteral(", ...") : QString()) << '\n';
    return 0;
}

const ToolCommand command("convert", "build a map from OpenStreetMap, Shapefile, GeoJSON or GeoPackage sources", convert);

} // namespace
