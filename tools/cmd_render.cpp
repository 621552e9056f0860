// orvanetool render MAP --out FILE.png [--size WxH] [--center X,Y] [--zoom Z]
//                   [--marker LON,LAT,HEADING]
// Renders a map file through the viewer's own view, exactly as the window
// shows its map area, and writes the picture as PNG. Coordinates are map
// units of 10^-7 degree, the zoom value is the view's own measure, the
// heading whole degrees clockwise from up.
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "PositionMarker.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolMap.h"

#include <QCommandLineParser>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <optional>

namespace {
// Draws a map into an in-memory picture and saves it as a PNG. runRender checks the options, using
// parseInts for those that hold several numbers, then loads the map, hands it to an OrvaneCore of
// the picture's size, applies the centre and zoom if given, paints and saves. The command object
// at the end makes runRender reachable under the name "render". Failures found in runRender are
// answered with status 2, and 0 is returned only after the picture has been saved.
const char usage[] = "usage: orvanetool render MAP --out FILE.png [--size WxH] [--center X,Y] [--zoom Z]"
                     " [--marker LON,LAT,HEADING]\n";

// "a<sep>b<sep>c": exactly `count` 32-bit integers.
std::optional<QList<int>> parseInts(const QString &text, QChar separator, int count)
{
    // The split keeps empty parts, so "240x" still gives two parts and is refused below, where the
    // empty one fails as a number. "1,2,3" with a count of 2 is refused by the count check.
    const QStringList parts = text.split(separator);
    if (parts.size() != count)
        return std::nullopt;
    QList<int> values;
    for (const QString &part : parts) {
        bool ok = false;
        // Trimming lets "240 x 294" through. A number beyond 32 bits clears ok just as letters do,
        // so it is refused and not cut down.
        const int v = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        values.append(v);
    }
    return values;
}

// The option checks come before the map is loaded, so a mistyped option costs no loading time and
// leaves no picture behind.
int runRender(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a map file as the viewer's map area shows it."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write."), QStringLiteral("FILE"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Picture size in pixels (240x294)."),
                                  QStringLiteral("WxH"), QStringLiteral("240x294"));
    const QCommandLineOption center(QStringLiteral("center"), QStringLiteral("Centre of the view in map units."),
                                    QStringLiteral("X,Y"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Zoom value (300 or more)."),
                                  QStringLiteral("Z"));
    const QCommandLineOption marker(QStringLiteral("marker"),
                                    QStringLiteral("Draw the GPS position marker at LON,LAT with HEADING degrees."),
                                    QStringLiteral("LON,LAT,HEADING"));
    parser.addOptions({out, size, center, zoom, marker});
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "render", usage))
        return *status;
    // An --out that is present but empty passes isSet, hence the separate test of its value.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(out) || parser.value(out).isEmpty()) {
        err << usage;
        return 2;
    }
    // Without --size the parser supplies "240x294", which gives 240 and 294, so wh is empty only
    // for bad input. The separator is a lower-case x: "240X294" stays one part and is refused.
    const auto wh = parseInts(parser.value(size), QLatin1Char('x'), 2);
    // The test of wh must come first, since the others read its elements. At the upper limit,
    // 10000 by 10000 pixels of 4 bytes, the picture takes 400,000,000 bytes.
    if (!wh || wh->at(0) <= 0 || wh->at(1) <= 0 || wh->at(0) > 10000 || wh->at(1) > 10000) {
        err << "orvanetool render: --size wants WxH, each 1 to 10000 pixels\n" << usage;
        return 2;
    }
    // Each list is parsed only if its option was given, so past these checks an empty optional
    // means the option was absent.
    std::optional<QList<int>> centre, markerAt;
    if (parser.isSet(center) && !(centre = parseInts(parser.value(center), QLatin1Char(','), 2))) {
        err << "orvanetool render: --center wants X,Y in map units\n" << usage;
        return 2;
    }
    if (parser.isSet(marker) && !(markerAt = parseInts(parser.value(marker), QLatin1Char(','), 3))) {
        err << "orvanetool render: --marker wants LON,LAT,HEADING\n" << usage;
        return 2;
    }
    // Starts true so that a missing --zoom passes the check. The 0 then stored in zoomValue is
    // never used, because setZoom is called only when the option is set.
    bool zoomOk = true;
    const int zoomValue = parser.isSet(zoom) ? parser.value(zoom).toInt(&zoomOk) : 0;
    if (!zoomOk) {
        err << "orvanetool render: --zoom wants an integer\n" << usage;
        return 2;
    }

    const QString path = parser.positionalArguments().constFirst();
    // Declared before core, which is given pointers to both, so they are destroyed after it.
    OrvaneUtil util;
    OrvaneData data;
    if (loadToolMap(err, "render", path, util, data) != OrvaneData::LoadOk)
        return 2;

    // The same steps as the window: attach, move, then repaint and paint.
    OrvaneCore core(wh->at(0), wh->at(1));
    core.setData(&data, &util, nullptr);
    if (centre)
        core.setMapCenter(centre->at(0), centre->at(1));
    if (parser.isSet(zoom))
        core.setZoom(zoomValue);
    core.repaint();

    // A new QImage has undefined pixels; the fill makes whatever the view leaves unpainted white.
    QImage picture(wh->at(0), wh->at(1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is saved. The marker is drawn after
        // the map so that it lies on top.
        QPainter painter(&picture);
        core.paint(&painter);
        if (markerAt)
            paintPositionMarker(&painter, core, util, markerAt->at(0), markerAt->at(1), markerAt->at(2), 1);
    }
    const QString target = parser.value(out);
    // The format is named outright, so the file holds PNG data whatever the suffix of its name.
    if (!picture.save(target, "PNG")) {
        err << "orvanetool render: cannot write " << target << '\n';
        return 2;
    }
    return 0;
}

const ToolCommand command("render", "render a map file to a PNG picture as the viewer shows it", runRender,
                          ToolCommand::Drawing);
} // namespace
