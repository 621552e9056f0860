// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool draw-resources --out DIR: draws the two pictures installed beside
// the viewer, res/menubar.png (tool bar) and res/sp.png (help picture). The
// committed files come from this command; run it again after changing a design.
#include "DescriptorWriter.h"
#include "DrawingCommand.h"
#include "OrvaneFont.h"
#include "ScreenGeometry.h"
#include "ToolArguments.h"
#include "ToolExit.h"
#include "ToolOutput.h"
#include "ToolStandardOutput.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cstdio>

namespace {
// Tool bar: the picture covers the window's tool bar rows, so its row r is
// window row toolBarTop + r (the tool buttons on rows 2..25).
using G = ScreenGeometry;
using Tool = ScreenGeometry::Tool;
// These names turn window positions into picture positions. The picture starts at window row
// toolBarTop, so toolTop has that row subtracted; columns are the same in both and need no shift.
constexpr int barWidth = G::width, barHeight = G::toolBarHeight;
constexpr int firstToolX = G::firstToolLeft, toolWidth = G::toolWidth, toolTop = G::toolTop - G::toolBarTop,
              toolHeight = G::toolHeight;
const QColor ink(32, 40, 64);

// One tool's icon, about 18 pixels across, centred on (cx, cy).
void drawToolIcon(QPainter &p, Tool tool, int cx, int cy)
{
    // The icon changes hints, pen, brush and font. Saving here and restoring at the end keeps
    // those changes from leaking into the button edges and legend text that the callers draw with
    // the same painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (tool) {
    case G::ZoomIn:
    case G::ZoomOut:
        // A magnifier with + or - in its glass.
        p.drawEllipse(QPointF(cx - 2, cy - 2), 6, 6);
        // The glass is centred on (cx - 2, cy - 2) with radius 6, so its rim crosses the diagonal
        // about 4.2 pixels out, near (cx + 2.2, cy + 2.2). The handle starts just past that and
        // touches the rim.
        p.drawLine(QPointF(cx + 2.5, cy + 2.5), QPointF(cx + 7, cy + 7));
        p.setPen(QPen(ink, 1.6));
        // The bar runs from cx - 5 to cx + 1, three pixels to each side of the glass's centre at
        // cx - 2. The upright stroke of the plus does the same around cy - 2.
        p.drawLine(QPointF(cx - 5, cy - 2), QPointF(cx + 1, cy - 2));
        if (tool == G::ZoomIn)
            p.drawLine(QPointF(cx - 2, cy - 5), QPointF(cx - 2, cy + 1));
        break;
    case G::Pan: {
        // Four arrows: the map moves every way.
        p.drawLine(cx - 7, cy, cx + 7, cy);
        p.drawLine(cx, cy - 7, cx, cy + 7);
        // One arrowhead, pointing up, is given around the origin so that the loop below can turn
        // it.
        const QPolygonF head({QPointF(0, -8), QPointF(-3.5, -4), QPointF(3.5, -4)});
        p.setBrush(ink);
        p.setPen(QPen(ink, 1));
        for (int quarter = 0; quarter < 4; ++quarter) {
            QTransform t;
            // Qt applies the last added step first: a point is turned about the origin, then moved
            // to the icon's centre. For quarter 1 the tip (0, -8) turns to (8, 0) and lands on (cx
            // + 8, cy), the right-hand arrow.
            t.translate(cx, cy).rotate(90 * quarter);
            p.drawPolygon(t.map(head));
        }
        break;
    }
    case G::WholeMap:
        // A small map inside corner brackets: fit the whole map.
        p.setPen(QPen(ink, 1.6));
        // Each pair holds the signs of one corner. For (-1, -1) the corner is (cx - 8, cy - 7),
        // and subtracting 4 times the sign makes both legs run inward, to cx - 4 and to cy - 3.
        for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
            const QPointF c(cx + 8 * corner.x(), cy + 7 * corner.y());
            p.drawLine(c, c - QPointF(4 * corner.x(), 0));
            p.drawLine(c, c - QPointF(0, 4 * corner.y()));
        }
        p.setBrush(QColor(120, 170, 110));
        p.setPen(QPen(ink, 1));
        p.drawRect(QRectF(cx - 4, cy - 3, 8, 6));
        break;
    case G::BluetoothGps: {
        // A "B" in a round badge.
        p.setBrush(QColor(40, 90, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx, cy), 9, 9);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(orvaneFont(16));
        p.setPen(Qt::white);
        p.drawText(QRect(cx - 9, cy - 8, 18, 16), Qt::AlignCenter, QStringLiteral("B"));
        break;
    }
    // ToolCount is the number of tools and has no icon. Naming it instead of using a default label
    // lets a compiler that checks enum switches report a tool added without a case.
    case G::ToolCount:
        break;
    }
    p.restore();
}

// Gives the rectangle a raised look with light top and left edges and dark bottom and right ones.
// The dark lines come last, so they own the two corners shared with light lines. The lines lie on
// the outermost pixels of r, and the inside keeps its background.
void drawButton(QPainter &p, const QRect &r)
{
    p.save();
    p.setPen(QColor(250, 252, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(110, 122, 145));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.restore();
}

// Paints from back to front: the shading first, because a new QImage holds undefined pixels, then
// the top line, the menu button and the tools.
QImage drawToolBar()
{
    QImage image(barWidth, barHeight, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, barHeight);
    shade.setColorAt(0, QColor(226, 232, 242));
    shade.setColorAt(1, QColor(180, 192, 212));
    p.fillRect(image.rect(), shade);
    p.setPen(QColor(110, 122, 145));
    p.drawLine(0, 0, barWidth - 1, 0);

    // Row 0 is left to the dark line above. The + 1 turns the last column, menuButtonRight, into a
    // width counted from column 0.
    const QRect menu(0, 1, G::menuButtonRight + 1, barHeight - 1);
    drawButton(p, menu);
    p.setFont(orvaneFont(16));
    p.setPen(ink);
    p.drawText(menu, Qt::AlignCenter, QStringLiteral("Menu"));

    for (int i = 0; i < G::ToolCount; ++i) {
        const QRect button(firstToolX + toolWidth * i, toolTop, toolWidth, toolHeight);
        // Leaving one column free at each side puts a gap of two columns between neighbouring
        // buttons.
        drawButton(p, button.adjusted(1, 0, -1, -1));
        // QRect::center() rounds down for an even size: 24 columns from 0 give 11, while the
        // middle of the area is at 12. Adding 1 centres the icon there.
        drawToolIcon(p, Tool(i), button.center().x() + 1, button.center().y() + 1);
    }
    return image;
}

// Help picture: 224x264 pixels, shown at (8, 15) while no map is open. Unifont
// is 8 pixels per character, so a line holds at most 26 characters here.
QImage drawHelp()
{
    QImage image(224, 264, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246));
    QPainter p(&image);
    p.setPen(QColor(180, 186, 200));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the - 1 those two edges would fall outside the picture.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));

    const QFont font = orvaneFont(16);
    p.setFont(font);
    p.setPen(QColor(40, 90, 200));
    p.drawText(QRect(0, 6, 224, 18), Qt::AlignHCenter, QStringLiteral("Orvane offline maps"));
    p.drawLine(16, 26, 207, 26);

    p.setPen(ink);
    // The three lines stand at 46, 64 and 82, "Tool bar:" at 106, and the legend starts at 126.
    // Its five rows of 22 pixels leave y at 236, so the last text stands at 240 of 264.
    int y = 46; // baseline
    const int step = 18;
    for (const char *line : {"Tap the map area to", "open a map.", "Menu: every command."}) {
        p.drawText(10, y, QString::fromLatin1(line));
        y += step;
    }
    y += 6;
    p.drawText(10, y, QStringLiteral("Tool bar:"));
    y += step + 2;
    // Indexed by Tool value, so the order must follow the enum. A tool added without a text here
    // would leave a null entry. Texts start at x = 40, which leaves room for 23 characters.
    const char *const legend[G::ToolCount] = {"zoom in: drag a box", "zoom out: drag a box", "pan: drag the map",
                                           "show the whole map", "Bluetooth GPS"};
    for (int i = 0; i < G::ToolCount; ++i) {
        // The centre lies 5 pixels above the baseline, level with the text. An icon reaches about
        // 9 pixels to each side of x = 22, so it ends before the text.
        drawToolIcon(p, Tool(i), 22, y - 5);
        p.setPen(ink);
        p.drawText(40, y, QString::fromLatin1(legend[i]));
        y += 22;
    }
    p.drawText(10, y + 4, QStringLiteral("Inquiry: find a place"));
    return image;
}

// Checks the arguments, makes the folder, draws both pictures and then writes them in turn,
// printing each path once its file is written. The first failure ends the run.
int run(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the tool bar and help pictures (menubar.png, sp.png)."));
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder to write the pictures to."), QStringLiteral("DIR")});
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "draw-resources"))
        return *status;
    const QString out = parser.value(QStringLiteral("out"));
    // An option that was not given also has an empty value, so this test covers both a missing and
    // an empty --out.
    if (out.isEmpty() || !parser.positionalArguments().isEmpty())
        return toolError(err, "draw-resources", QStringLiteral("give --out DIR and nothing else"));
    // mkpath() creates missing parent folders too and succeeds when the folder already exists.
    if (!QDir().mkpath(out))
        return toolError(err, "draw-resources", QStringLiteral("cannot create ") + out);
    const struct
    {
        const char *name;
        QImage image;
    } pictures[] = {{"menubar.png", drawToolBar()}, {"sp.png", drawHelp()}};
    for (const auto &picture : pictures) {
        const QString path = QDir(out).filePath(QString::fromLatin1(picture.name));
        // The PNG is completed in memory first, so a picture that cannot be encoded never reaches
        // writeToolOutput.
        QByteArray png;
        QBuffer buffer(&png);
        QString error;
        if (!buffer.open(QIODevice::WriteOnly) || !picture.image.save(&buffer, "PNG"))
            return toolError(err, "draw-resources", QStringLiteral("cannot encode ") + path);
        if (!writeToolOutput(path, png, &error))
            return toolError(err, "draw-resources", error);
        QTextStream(&toolStandardOutput()) << path << '\n';
    }
    return ExitSuccess;
}

const DrawingCommand command("draw-resources", run);
} // namespace
