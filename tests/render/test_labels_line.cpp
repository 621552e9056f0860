// SPDX-License-Identifier: GPL-3.0-or-later
// The box test and names along screen polylines, called directly with screen
// points: positions are read from the record of drawn texts (baseline starts,
// image pixels) and from the list of taken boxes.
#include "OrvaneCore.h"

#include <QPainter>
#include <QTest>
#include <QTextCodec>

// Exercises name placement with no store, map file or render pass. init() gives each data row a
// fresh core, whose codec, log and font makeCore() sets by hand; a test then calls checklabel() or
// exDrawStringLine() and compares the logged texts and the taken boxes with positions worked out
// beforehand. Boxes and texts build up within a row, so a test that needs an occupied place takes
// it first and draws afterwards. The shape of the polyline picks the layout: column, row or along
// the line. Column and row names share placeOneTestedLabel(), since they take one box as a whole,
// while names along the line take boxes character by character.
Q_DECLARE_METATYPE(MapRect)

namespace {
// GBK bytes of the Chinese names used below.
const QByteArray renminDadao("\xc8\xcb\xc3\xf1\xb4\xf3\xb5\xc0"); // 4 characters, 8 bytes
const QByteArray beijing("\xb1\xb1\xbe\xa9");                    // 2 characters, 4 bytes

// Expected texts are built from the same GBK bytes that are passed as the name, so the source
// needs no Chinese literals.
QString gbk(const QByteArray &bytes)
{
    return QTextCodec::codecForName("GBK")->toUnicode(bytes);
}

// A data row must hold exactly the type its column declares, so the points are turned into a
// QPolygon here and not left as a braced list.
QPolygon line(std::initializer_list<QPoint> points)
{
    return QPolygon(QList<QPoint>(points));
}
} // namespace

class LineLabels : public QObject
{
    Q_OBJECT

    OrvaneCore *core = nullptr;
    // The core keeps the address of this vector, so it must outlive the core. makeCore() replaces
    // the core but leaves the log as it is; init() empties it.
    std::vector<DrawnLabel> drawn;

    // Stands in for the setup that setData() and render() would otherwise bring, since neither is
    // called here: without the codec and the font the direct drawing calls would not have what the
    // expected positions assume. May be called again inside a test, as the 500-box test does for a
    // larger image; the earlier core is freed first.
    void makeCore(int width, int height)
    {
        delete core;
        core = new OrvaneCore(width, height);
        core->codec = QTextCodec::codecForName("GBK");
        core->labelLog = &drawn;
        core->mapPainter->setFont(core->labelFont);
    }

    // "text@x,y" for every black text, in drawing order.
    QStringList blackTexts() const
    {
        QStringList out;
        for (const DrawnLabel &d : drawn) {
            // A function that returns a value cannot use QCOMPARE, so a wrong colour is reported
            // as a one-entry list that matches no expected list and shows up in the caller's
            // failure message.
            if (d.color != QColor(0, 0, 0))
                return {QStringLiteral("unexpected colour ") + d.color.name()};
            out << QStringLiteral("%1@%2,%3").arg(d.text).arg(d.baseline.x()).arg(d.baseline.y());
        }
        return out;
    }

    // Column and row layouts: one tested box for the whole name.
    void placeOneTestedLabel()
    {
        // QFETCH reads from the running test's current row, so column_data() and row_data() must
        // both declare these four columns under these names. A failed check returns only from this
        // helper, which is why the callers do nothing after it.
        QFETCH(QPolygon, points);
        QFETCH(QByteArray, name);
        QFETCH(QStringList, expected);
        QFETCH(MapRect, box);
        core->exDrawStringLine(name, points, 16, false);
        QCOMPARE(blackTexts(), expected);
        QCOMPARE(core->labelCount, expected.isEmpty() ? 0 : 1);
        // Rows that expect no text carry an empty MapRect only to fill the column; there is no box
        // to compare it with.
        if (!expected.isEmpty())
            QCOMPARE(core->labelBounds.at(0), box);
    }

private slots:
    void init()
    {
        // Runs before every data row, so boxes and texts of one row cannot influence the next.
        drawn.clear();
        makeCore(240, 294);
    }
    void cleanup()
    {
        delete core;
        // Cleared so that the delete in the next makeCore() meets a null pointer and not a freed
        // core.
        core = nullptr;
    }

    void boxTest_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("rejected");
        // Possible as a column type because of the metatype declaration at the top.
        QTest::addColumn<MapRect>("box");
        // The right edge is x + w / 2 + 64 and the bottom edge y + h, both part of the box: 20 +
        // 40 + 64 = 124 and 30 + 16 = 46, which makes 105 by 17 pixels.
        QTest::newRow("10-byte name: 105 by 17") << 20 << 30 << 80 << 16 << false << MapRect{20, 30, 124, 46};
        // Only the anchor has to lie on the image, and the limits 240 and 294 themselves still
        // count. The box may reach past the edge, here to x 320.
        QTest::newRow("anchor on the right edge") << 240 << 100 << 32 << 16 << false << MapRect{240, 100, 320, 116};
        QTest::newRow("one past the right edge") << 241 << 100 << 32 << 16 << true << MapRect{};
        QTest::newRow("anchor on the bottom edge") << 10 << 294 << 32 << 16 << false << MapRect{10, 294, 90, 310};
        QTest::newRow("one past the bottom edge") << 10 << 295 << 32 << 16 << true << MapRect{};
        QTest::newRow("left of the image") << -1 << 100 << 32 << 16 << true << MapRect{};
        QTest::newRow("above the image") << 10 << -1 << 32 << 16 << true << MapRect{};
        // With a negative height y is the bottom edge, as for a character box measured up from its
        // baseline: 30 - 8 = 22 becomes the top, so the stored box still runs from top to bottom.
        QTest::newRow("negative height reaches up") << 20 << 30 << 8 << -8 << false << MapRect{20, 22, 88, 30};
        QTest::newRow("odd width halves toward zero") << 0 << 0 << 9 << 0 << false << MapRect{0, 0, 68, 0};
        // -9 / 2 is -4 in C++, giving -4 + 64 = 60; rounding down would give 59. The row above
        // ends at 4 + 64 = 68 for the same reason.
        QTest::newRow("negative width halves toward zero") << 0 << 0 << -9 << 0 << false << MapRect{0, 0, 60, 0};
    }
    void boxTest()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(bool, rejected);
        QFETCH(MapRect, box);
        QCOMPARE(core->checklabel(x, y, w, h, true), rejected);
        if (rejected) {
            QCOMPARE(core->labelCount, 0);
        } else {
            QCOMPARE(core->labelCount, 1);
            QCOMPARE(core->labelBounds.at(0), box);
        }
    }

    // A taken box (0, 0)-(104, 16); edges count as part of a box.
    void boxMeetsTakenBox_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("h");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("starts on its right edge") << 104 << 0 << 16 << true;
        QTest::newRow("starts one past its right edge") << 105 << 0 << 16 << false;
        QTest::newRow("starts on its bottom edge") << 0 << 16 << 16 << true;
        QTest::newRow("starts one below it") << 0 << 17 << 16 << false;
        // From y 40 a height of -24 reaches row 16, the last row of the taken box; -23 stops at
        // row 17 and is free.
        QTest::newRow("reaches up onto its bottom edge") << 50 << 40 << -24 << true;
        QTest::newRow("reaches up to one below it") << 50 << 40 << -23 << false;
    }
    void boxMeetsTakenBox()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, h);
        QFETCH(bool, rejected);
        // Takes the box the rows are measured against: 0 + 80 / 2 + 64 = 104 on the right, 16 at
        // the bottom.
        QVERIFY(!core->checklabel(0, 0, 80, 16, true));
        QCOMPARE(core->checklabel(x, y, 8, h, false), rejected);
        QCOMPARE(core->labelCount, 1); // a test without record takes nothing
    }

    // Ten steep lines whose characters take one box each; once 500 boxes are
    // taken, a free place is refused as well.
    void boxListHoldsFiveHundred_data()
    {
        QTest::addColumn<int>("lastLineCharacters");
        QTest::addColumn<bool>("freePlaceRejected");
        QTest::newRow("499 boxes") << 49 << false;
        QTest::newRow("500 boxes") << 50 << true;
    }
    void boxListHoldsFiveHundred()
    {
        QFETCH(int, lastLineCharacters);
        QFETCH(bool, freePlaceRejected);
        makeCore(1200, 1000);
        // The 20 pixels of sideways drift keep these lines out of the column layout, which would
        // take a single box per name. Characters advance 16 rows but their boxes are 9 rows high,
        // so none meet within a line; a box reaches at most 84 pixels right of its line's start,
        // so the spacing of 110 keeps the lines apart as well.
        for (int i = 0; i < 10; ++i) {
            const int x = 50 + 110 * i;
            const int characters = i == 9 ? lastLineCharacters : 50;
            core->exDrawStringLine(QByteArray(characters, 'A'), line({{x, 0}, {x + 20, 990}}), 16, false);
        }
        QCOMPARE(core->labelCount, 450 + lastLineCharacters);
        // The last characters end at row 800, so rows 892 to 900 are free and only the limit on
        // the number of boxes can cause a refusal.
        QCOMPARE(core->checklabel(1100, 900, 8, -8, true), freePlaceRejected);
    }

    void column_data()
    {
        QTest::addColumn<QPolygon>("points");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<MapRect>("box");
        // Each string holds a single marker, and arg() fills the lowest-numbered one present, so
        // "%3" works alone. Baselines start at 10 + 8 + 16 = 34 and step by 17.
        const QStringList fourDown = {QStringLiteral("%1@92,34"), QStringLiteral("%2@92,51"),
                                      QStringLiteral("%3@92,68"), QStringLiteral("%4@92,85")};
        const QString r = gbk(renminDadao);
        const QStringList renmin = {fourDown[0].arg(r[0]), fourDown[1].arg(r[1]),
                                    fourDown[2].arg(r[2]), fourDown[3].arg(r[3])};
        // The box starts 8 left of the line and 8 below its top, at (92, 18). It ends at 92 + 8 +
        // 64 = 164 and 18 + 4 * 16 = 82; the box counts 16 rows a character although the baselines
        // step by 17.
        QTest::newRow("300 px vertical, 4 characters")
            << line({{100, 10}, {100, 309}}) << renminDadao << renmin << MapRect{92, 18, 164, 82};
        QTest::newRow("drawn upwards starts at the top too")
            << line({{100, 309}, {100, 10}}) << renminDadao << renmin << MapRect{92, 18, 164, 82};
        QTest::newRow("top above the image starts at row 0")
            << line({{100, -50}, {100, 249}}) << QByteArray("ABCD")
            << QStringList{"A@92,24", "B@92,41", "C@92,58", "D@92,75"} << MapRect{92, 8, 164, 72};
        // Only rows 0 to 40 are left, and four characters of 16 rows need 64.
        QTest::newRow("top above, too little below row 0")
            << line({{100, -300}, {100, 40}}) << QByteArray("ABCD") << QStringList{} << MapRect{};
        // 60 rows are fewer than the 64 needed. The name is dropped and not tried along the line,
        // where four characters would fit in 60 pixels.
        QTest::newRow("line shorter than the name")
            << line({{100, 10}, {100, 70}}) << QByteArray("ABCD") << QStringList{} << MapRect{};
    }
    void column()
    {
        placeOneTestedLabel();
    }

    void row_data()
    {
        QTest::addColumn<QPolygon>("points");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<MapRect>("box");
        // The box starts 2 right of and 2 below the top left end, at (22, 52), and the text 2
        // further right. Five characters of 16 give a width of 80, so the right edge is 22 + 40 +
        // 64 = 126. Seven would need 112 of the 100 pixels.
        QTest::newRow("100 by 10, 5 characters")
            << line({{20, 50}, {119, 59}}) << QByteArray("ABCDE") << QStringList{"ABCDE@24,52"}
            << MapRect{22, 52, 126, 68};
        QTest::newRow("100 by 10, 7 characters")
            << line({{20, 50}, {119, 59}}) << QByteArray("ABCDEFG") << QStringList{} << MapRect{};
        QTest::newRow("drawn leftwards starts at the left end")
            << line({{119, 59}, {20, 50}}) << QByteArray("ABCDE") << QStringList{"ABCDE@24,52"}
            << MapRect{22, 52, 126, 68};
        // Two characters give 22 + 16 + 64 = 102; counting the four bytes would give 118.
        QTest::newRow("box width counts characters, not bytes")
            << line({{20, 50}, {119, 59}}) << beijing << QStringList{gbk(beijing) + "@24,52"}
            << MapRect{22, 52, 102, 68};
        // The start moves to column 0, and the 89 pixels left still hold the 80 of the name. In
        // the next row only 69 are left.
        QTest::newRow("left end off the image, room left")
            << line({{-10, 50}, {89, 59}}) << QByteArray("ABCDE") << QStringList{"ABCDE@4,52"}
            << MapRect{2, 52, 106, 68};
        QTest::newRow("left end off the image, no room left")
            << line({{-30, 50}, {69, 59}}) << QByteArray("ABCDE") << QStringList{} << MapRect{};
    }
    void row()
    {
        placeOneTestedLabel();
    }

    void alongTheLine_data()
    {
        QTest::addColumn<QPolygon>("points");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("boxes");
        const QString bj = gbk(beijing);
        // Characters sit at 8, 24, 40 and 56 pixels along the longer axis, with the baseline 8
        // below the line. For B: x = 20 + 24 = 44, y = 100 + 24 * 40 / 200 = 104 after truncation,
        // plus 8 gives 112.
        QTest::newRow("flat diagonal")
            << line({{20, 100}, {220, 140}}) << QByteArray("ABCD")
            << QStringList{"A@28,109", "B@44,112", "C@60,116", "D@76,119"} << 2;
        QTest::newRow("Chinese characters one by one")
            << line({{20, 100}, {220, 140}}) << beijing
            << QStringList{QString(bj[0]) + "@28,109", QString(bj[1]) + "@44,112"} << 1;
        // Placement still runs from the first point, so the log starts at the right end; the
        // characters are taken from the back of the name so that it reads left to right.
        QTest::newRow("drawn right to left is reversed")
            << line({{220, 140}, {20, 100}}) << QByteArray("ABCD")
            << QStringList{"D@212,147", "C@196,144", "B@180,140", "A@164,137"} << 2;
        QTest::newRow("steep")
            << line({{100, 20}, {140, 220}}) << QByteArray("ABC")
            << QStringList{"A@101,36", "B@104,52", "C@108,68"} << 3;
        QTest::newRow("steep drawn upwards is reversed")
            << line({{140, 220}, {100, 20}}) << QByteArray("ABC")
            << QStringList{"C@139,220", "B@136,204", "A@132,188"} << 3;
        QTest::newRow("leaves the image on the right: 2 fit")
            << line({{200, 100}, {300, 130}}) << QByteArray("AB") << QStringList{"A@208,110", "B@224,115"} << 1;
        // The line leaves at x 240, 40 pixels from its start. The third character's offset is 40
        // too, and an offset equal to the length no longer fits.
        QTest::newRow("leaves the image on the right: 3 do not")
            << line({{200, 100}, {300, 130}}) << QByteArray("ABC") << QStringList{} << 0;
        // The ends are 4,000,000,000 apart in x, more than a 32-bit int holds. The line passes
        // through (0, 0) with slope one half, so A lands at x 8, y 4 + 8 = 12.
        QTest::newRow("far-off ends are clipped exactly")
            << line({{-2000000000, -1000000000}, {2000000000, 1000000000}}) << QByteArray("AB")
            << QStringList{"A@8,12", "B@24,20"} << 1;
        // After D the cursor stands at x 92, 2 pixels into the second segment, and E goes there:
        // 114 + 0 + 8 = 122. Starting afresh at the bend would put it at x 98.
        QTest::newRow("cursor kept on the next flat segment")
            << line({{20, 100}, {90, 114}, {200, 136}}) << QByteArray("ABCDE")
            << QStringList{"A@28,109", "B@44,112", "C@60,116", "D@76,119", "E@92,122"} << 2;
        // When the longer axis changes, the cursor starts again 8 pixels into the new segment:
        // character 4 is placed from y 114 + 8 and character 9 from x 96 + 8. Only 1 and 2 take no
        // box, as both meet the box of 0.
        QTest::newRow("flat, steep, flat")
            << line({{20, 100}, {90, 114}, {96, 200}, {200, 220}}) << QByteArray("0123456789")
            << QStringList{"0@28,109", "1@44,112", "2@60,116", "3@76,119", "4@90,130",
                           "5@91,146", "6@92,162", "7@93,178", "8@95,194", "9@104,209"}
            << 8;
        QTest::newRow("repeated point is passed over")
            << line({{20, 100}, {20, 100}, {220, 140}}) << QByteArray("AB") << QStringList{"A@28,109", "B@44,112"} << 1;
        QTest::newRow("name longer than the line")
            << line({{20, 100}, {60, 120}}) << QByteArray("ABC") << QStringList{} << 0;
        QTest::newRow("single point") << line({{50, 50}}) << QByteArray("AB") << QStringList{} << 0;
        QTest::newRow("wholly right of the image")
            << line({{300, 10}, {400, 60}}) << QByteArray("AB") << QStringList{} << 0;
    }
    void alongTheLine()
    {
        QFETCH(QPolygon, points);
        QFETCH(QByteArray, name);
        QFETCH(QStringList, expected);
        QFETCH(int, boxes);
        core->exDrawStringLine(name, points, 16, false);
        QCOMPARE(blackTexts(), expected);
        QCOMPARE(core->labelCount, boxes);
    }

    // One line across each edge, for each of the eight clipping steps: an end
    // off the image moves onto the edge where the line crosses it. Where the
    // line starts off the image the first character starts at the edge;
    // where it ends off the image the characters must fit before the edge.
    // Those rows are drawn without box tests (as the result layer is), since
    // the box test alone would refuse a character placed off the image.
    void clippedAtEachEdge_data()
    {
        QTest::addColumn<QPolygon>("points");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("noTest");
        QTest::addColumn<QStringList>("expected");
        // The line crosses x 0 at y 125, and A follows 8 pixels in: 125 + 2 + 8 = 135.
        QTest::newRow("start left of the image") << line({{-100, 100}, {100, 150}}) << QByteArray("AB") << false
                                                 << QStringList{"A@8,135", "B@24,139"};
        QTest::newRow("start right of the image") << line({{300, 100}, {100, 150}}) << QByteArray("AB") << false
                                                  << QStringList{"B@232,125", "A@216,129"};
        QTest::newRow("start above the image") << line({{100, -100}, {150, 200}}) << QByteArray("AB") << false
                                               << QStringList{"A@117,16", "B@120,32"};
        QTest::newRow("start below the image") << line({{100, 400}, {150, 100}}) << QByteArray("AB") << false
                                               << QStringList{"B@118,294", "A@121,278"};
        // 100 pixels lie on the image. The sixth offset, 8 + 5 * 16 = 88, is inside and the
        // seventh, 104, is not.
        QTest::newRow("end left of the image: 6 fit")
            << line({{100, 100}, {-100, 150}}) << QByteArray("ABCDEF") << true
            << QStringList{"F@92,110", "E@76,114", "D@60,118", "C@44,122", "B@28,126", "A@12,130"};
        QTest::newRow("end left of the image: 7 do not")
            << line({{100, 100}, {-100, 150}}) << QByteArray("ABCDEFG") << true << QStringList{};
        QTest::newRow("end right of the image: 2 fit") << line({{200, 100}, {300, 130}}) << QByteArray("AB") << true
                                                       << QStringList{"A@208,110", "B@224,115"};
        QTest::newRow("end right of the image: 3 do not")
            << line({{200, 100}, {300, 130}}) << QByteArray("ABC") << true << QStringList{};
        // 60 rows are left above the start. The fourth offset is 56 and fits, although four full
        // characters would take 64.
        QTest::newRow("end above the image: 4 fit") << line({{100, 60}, {130, -200}}) << QByteArray("ABCD") << true
                                                    << QStringList{"D@100,60", "C@102,44", "B@104,28", "A@106,12"};
        QTest::newRow("end above the image: 5 do not")
            << line({{100, 60}, {130, -200}}) << QByteArray("ABCDE") << true << QStringList{};
        QTest::newRow("end below the image: 4 fit") << line({{100, 230}, {130, 500}}) << QByteArray("ABCD") << true
                                                    << QStringList{"A@101,246", "B@103,262", "C@105,278", "D@107,294"};
        QTest::newRow("end below the image: 5 do not")
            << line({{100, 230}, {130, 500}}) << QByteArray("ABCDE") << true << QStringList{};
    }
    void clippedAtEachEdge()
    {
        QFETCH(QPolygon, points);
        QFETCH(QByteArray, name);
        QFETCH(bool, noTest);
        QFETCH(QStringList, expected);
        core->exDrawStringLine(name, points, 16, noTest);
        QCOMPARE(blackTexts(), expected);
    }

    void characterBoxesTakenAfterDrawing()
    {
        // A's box covers rows 101 to 109, B's would start at 104, C's at 108 and D's at 111. All
        // four are drawn all the same, since a name is tested against boxes taken before it and
        // not against its own characters.
        core->exDrawStringLine("ABCD", line({{20, 100}, {220, 140}}), 16, false);
        // A and D are free of each other; B and C meet A's box and take none.
        QCOMPARE(core->labelBounds, (std::vector<MapRect>{{28, 101, 96, 109}, {76, 111, 144, 119}}));
    }

    void nameMeetingATakenBoxIsLeftOutWhole()
    {
        // Width -128 halves to -64 and cancels the fixed 64, leaving the single point (120, 114).
        // A and B clear it and C does not, so the whole name must be tested before anything is
        // drawn or recorded.
        QVERIFY(!core->checklabel(120, 114, -128, 0, true)); // one pixel under the third character's box
        core->exDrawStringLine("ABCD", line({{20, 100}, {220, 140}}), 16, false);
        QCOMPARE(blackTexts(), QStringList{});
        QCOMPARE(core->labelCount, 1);
    }

    // Result-layer names are drawn over taken boxes and take none, in every
    // layout; the same names without that are left out.
    void resultLayerDrawsWithoutTest_data()
    {
        QTest::addColumn<QPolygon>("points");
        QTest::addColumn<int>("texts");
        QTest::newRow("column") << line({{100, 10}, {100, 309}}) << 4;
        QTest::newRow("row") << line({{20, 50}, {119, 59}}) << 1;
        QTest::newRow("along the line") << line({{20, 100}, {220, 140}}) << 4;
    }
    void resultLayerDrawsWithoutTest()
    {
        QFETCH(QPolygon, points);
        QFETCH(int, texts);
        // 480 / 2 + 64 = 304 reaches past the right edge at 240, so every layout meets this box.
        QVERIFY(!core->checklabel(0, 0, 480, 294, true)); // covers the whole image
        core->exDrawStringLine("ABCD", points, 16, false);
        QCOMPARE(drawn.size(), size_t(0));
        core->exDrawStringLine("ABCD", points, 16, true);
        QCOMPARE(int(drawn.size()), texts);
        QCOMPARE(core->labelCount, 1);
    }

    // The white copy lies one pixel right of and below the black text.
    void blackOverWhite()
    {
        // A grey ground keeps untouched pixels from being counted as black or white text.
        core->mapPainter->fillRect(core->mapImage.rect(), QColor(128, 128, 128));
        core->exDrawStringLine("I", line({{20, 50}, {119, 59}}), 16, false);
        QCOMPARE(blackTexts(), QStringList{"I@24,52"});
        const QImage &img = core->mapImage;
        int black = 0;
        int white = 0;
        int whiteAfterBlack = 0;
        for (int y = 30; y < 60; ++y) {
            for (int x = 20; x < 40; ++x) {
                white += img.pixel(x, y) == qRgb(255, 255, 255);
                if (img.pixel(x, y) == qRgb(0, 0, 0)) {
                    ++black;
                    // The neighbour may also be black, because the black text is drawn last and
                    // covers part of the white copy.
                    if (img.pixel(x + 1, y + 1) == qRgb(255, 255, 255)
                        || img.pixel(x + 1, y + 1) == qRgb(0, 0, 0))
                        ++whiteAfterBlack;
                }
            }
        }
        QVERIFY(black > 0);
        QVERIFY(white > 0);
        QCOMPARE(whiteAfterBlack, black);
    }
};

QTEST_MAIN(LineLabels)
#include "test_labels_line.moc"
