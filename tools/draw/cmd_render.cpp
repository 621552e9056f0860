// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool render MAP --out FILE.png [--size WxH] [--center X,Y] [--zoom Z]
//                   [--marker LON,LAT,HEADING] [--track TRACK.txt]
// Renders a map file through the viewer's own view, exactly as the window
// shows its map area, and writes the picture as PNG. Coordinates are map
// units of 10^-7 degree, the zoom value is the view's own measure, the
// heading whole degrees clockwise from up. --track shows a track file's
// points as the window's track display does. MAP or TRACK "-" is standard
// input, --out - standard output.
#include "DrawingCommand.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "PositionMarker.h"
#include "ScreenGeometry.h"
#include "StandardInput.h"
#include "ToolArguments.h"
#include "ToolExit.h"
#include "ToolMap.h"
#include "ToolOutput.h"
#include "TrackLayer.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <optional>

namespace {
// "a<sep>b<sep>c": exactly `count` 32-bit integers.
std::optional<QList<int>> parseInts(const QString &text, QChar separator, int count)
{
    // Empty parts are kept, so "1,,2" splits into three parts and "1,2," does too; neither passes
    // for a pair.
    const QStringList parts = text.split(separator);
    if (parts.size() != count)
        return std::nullopt;
    QList<int> values;
    for (const QString &part : parts) {
        bool ok = false;
        // Spaces around a number are accepted, as in "10, 20". An empty part, a fraction or a
        // value beyond 32 bits clears ok and refuses the whole text.
        const int v = part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        values.append(v);
    }
    return values;
}

// Checks the form of the options before it loads anything, so a mistyped one costs no map loading.
// Then it loads the map, adds the track to the same data, sets up the view, paints into an image
// and writes the PNG. Each failure returns at once, before any output is written.
int runRender(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a map file as the viewer's map area shows it."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The PNG file to write, or - for standard output."),
                                 QStringLiteral("FILE"));
    // The viewer's map area.
    const QString mapArea = QStringLiteral("%1x%2").arg(ScreenGeometry::width).arg(ScreenGeometry::mapHeight);
    // The map area is the option's default value, so parser.value(size) gives a text to parse
    // whether or not --size was given.
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Picture size in pixels (%1).").arg(mapArea),
                                  QStringLiteral("WxH"), mapArea);
    const QCommandLineOption center(QStringLiteral("center"), QStringLiteral("Centre of the view in map units."),
                                    QStringLiteral("X,Y"));
    const QCommandLineOption zoom(QStringLiteral("zoom"), QStringLiteral("Zoom value (300 or more)."),
                                  QStringLiteral("Z"));
    const QCommandLineOption marker(QStringLiteral("marker"),
                                    QStringLiteral("Draw the GPS position marker at LON,LAT with HEADING degrees."),
                                    QStringLiteral("LON,LAT,HEADING"));
    const QCommandLineOption track(QStringLiteral("track"),
                                   QStringLiteral("Draw the points of a track file as the viewer's track "
                                                  "display does (4 by 4 red squares); - for standard input."),
                                   QStringLiteral("TRACK.txt"));
    parser.addOptions({out, size, center, zoom, marker, track});
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file, or - for standard input."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "render"))
        return *status;
    if (parser.positionalArguments().size() != 1 || !parser.isSet(out) || parser.value(out).isEmpty())
        return toolError(err, "render", QStringLiteral("give one MAP and --out FILE.png (orvanetool help render)"));
    const auto wh = parseInts(parser.value(size), QLatin1Char('x'), 2);
    // A failed parse is tested first because the other tests read the list. The upper limit bounds
    // the picture's memory: 10000 by 10000 pixels at 4 bytes each is 400 MB.
    if (!wh || wh->at(0) <= 0 || wh->at(1) <= 0 || wh->at(0) > 10000 || wh->at(1) > 10000)
        return toolError(err, "render", QStringLiteral("--size wants WxH, each 1 to 10000 pixels"));
    // Both stay empty when their option is absent, and the steps below use that to leave the
    // view's centre alone or to draw no marker. The conditions assign and test at once: an option
    // that is set but does not parse is an error.
    std::optional<QList<int>> centre, markerAt;
    if (parser.isSet(center) && !(centre = parseInts(parser.value(center), QLatin1Char(','), 2)))
        return toolError(err, "render", QStringLiteral("--center wants X,Y in map units"));
    if (parser.isSet(marker) && !(markerAt = parseInts(parser.value(marker), QLatin1Char(','), 3)))
        return toolError(err, "render", QStringLiteral("--marker wants LON,LAT,HEADING"));
    bool zoomOk = true;
    // Without --zoom the 0 is only a filler: zoomOk stays true, and setZoom is called only when
    // the option is set.
    const int zoomValue = parser.isSet(zoom) ? parser.value(zoom).toInt(&zoomOk) : 0;
    if (!zoomOk)
        return toolError(err, "render", QStringLiteral("--zoom wants an integer"));

    const QString path = parser.positionalArguments().constFirst();
    // Standard input can be read through only once, so the map and the track cannot share it.
    if (parser.isSet(track) && isStandardStream(path) && isStandardStream(parser.value(track)))
        return toolError(err, "render", QStringLiteral("MAP and --track cannot both be standard input"));
    // The view is given pointers to these two objects. Declared before core, they are destroyed
    // after it; keep that order.
    OrvaneUtil util;
    OrvaneData data;
    if (loadToolMap(err, "render", path, util, data) != OrvaneData::LoadOk)
        return ExitRefused;
    // The points go into data, so this must come before the view paints from it.
    if (parser.isSet(track)) {
        // The track is read twice (see fillTrackLayer): standard input goes to a file first.
        QString error;
        const QString trackPath = isStandardStream(parser.value(track)) ? standardInputCopy(&error) : parser.value(track);
        if (trackPath.isEmpty())
            return toolError(err, "render", error);
        if (!fillTrackLayer(QFile::encodeName(trackPath), data, &error))
            return toolError(err, "render", QStringLiteral("cannot open the track %1").arg(parser.value(track)));
        // fillTrackLayer reports two kinds of failure: false when the file cannot be opened, and
        // true with a text in error when reading it went wrong. Both must be checked.
        if (!error.isEmpty())
            return toolError(err, "render", QStringLiteral("cannot read the track %1: %2").arg(parser.value(track), error));
    }

    // The same steps as the window: attach, move, then repaint and paint.
    OrvaneCore core(wh->at(0), wh->at(1));
    core.setData(&data, &util, nullptr);
    // Without --center or --zoom the view keeps what it has after setData.
    if (centre)
        core.setMapCenter(centre->at(0), centre->at(1));
    if (parser.isSet(zoom))
        core.setZoom(zoomValue);
    core.repaint();

    // A new QImage holds undefined pixels, so the white fill gives a defined background wherever
    // the view paints nothing.
    QImage picture(wh->at(0), wh->at(1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is encoded. The marker is painted
        // after the map so that it lies on top.
        QPainter painter(&picture);
        core.paint(&painter);
        if (markerAt)
            paintPositionMarker(&painter, core, util, markerAt->at(0), markerAt->at(1), markerAt->at(2), 1);
    }
    // Encoding into memory first means that a failed encoding leaves an existing output file
    // untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!picture.save(&buffer, "PNG"))
        return toolError(err, "render", QStringLiteral("the picture cannot be encoded as PNG"));
    if (!writeToolOutput(parser.value(out), png, &error))
        return toolError(err, "render", error);
    return ExitSuccess;
}

// Built during static initialisation; nothing else in this file refers to runRender.
const DrawingCommand command("render", runRender);
} // namespace
