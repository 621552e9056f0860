// SPDX-License-Identifier: GPL-3.0-or-later
// The position update of the window with a map open: the follow box and its
// edges, the first centring on the first known position only, follow mode,
// and what a sentence does while no map is open.
#include "FollowBox.h"
#include "GpsTestSupport.h"
#include "ModalAnswers.h"
#include "TinyMapWindow.h"

Q_DECLARE_METATYPE(MapRect)

namespace {
// The tiny map covers 116..117 degrees east, 39..40 north.
const qint32 mapLon = 1163000000, mapLat = 393000000;

GpsFix fixAt(qint32 lon, qint32 lat)
{
    GpsFix fix;
    fix.time = "123519";
    fix.date = "230394";
    fix.lon = lon;
    fix.lat = lat;
    fix.speed = 3;
    fix.heading = 45;
    return fix;
}
} // namespace

class TestPositionDisplay : public QObject
{
    Q_OBJECT
private slots:
    void followBox_data();
    void followBox();
    void firstCentringWaitsForAKnownPosition();
    void followModeMovesOnlyOutsideTheMiddleHalf();
    void followCommands();
    void noMapNoUpdate();
};

void TestPositionDisplay::followBox_data()
{
    QTest::addColumn<MapRect>("view");
    QTest::addColumn<MapRect>("box");
    QTest::newRow("even sizes") << MapRect{0, 0, 99, 199} << MapRect{25, 50, 75, 150};
    QTest::newRow("odd sizes") << MapRect{1, 1, 10, 11} << MapRect{4, 4, 8, 8};
    QTest::newRow("west and south") << MapRect{-100, -200, -1, -1} << MapRect{-75, -150, -25, -50};
    QTest::newRow("a degree of the map") << MapRect{1160000000, 390000000, 1169999999, 399999999}
                                         << MapRect{1162500000, 392500000, 1167500000, 397500000};
}

void TestPositionDisplay::followBox()
{
    QFETCH(MapRect, view);
    QFETCH(MapRect, box);
    const FollowBox follow = FollowBox::of(view);
    QCOMPARE(follow.box, box);
    // Edges are inside, one unit beyond is not.
    QVERIFY(follow.contains(box.x1, box.y1));
    QVERIFY(follow.contains(box.x2, box.y2));
    QVERIFY(!follow.contains(box.x1 - 1, box.y1));
    QVERIFY(!follow.contains(box.x2 + 1, box.y2));
    QVERIFY(!follow.contains(box.x1, box.y1 - 1));
    QVERIFY(!follow.contains(box.x2, box.y2 + 1));
}

void TestPositionDisplay::firstCentringWaitsForAKnownPosition()
{
    TinyMapWindow w;
    const MapRect fitted = w.core->viewRect;
    w.handleFix(fixAt(0, 0)); // no fix yet
    QCOMPARE(w.core->viewRect, fitted);
    QCOMPARE(w.fixCount, 1);
    QCOMPARE(w.blinkPhase, 1);

    w.handleFix(fixAt(mapLon, mapLat));
    QVERIFY(w.centredOn(mapLon, mapLat));
    QCOMPARE(w.fixCount, 2);
    QCOMPARE(w.blinkPhase, 0);

    // Later positions move only the marker, also off the view.
    const MapRect centred = w.core->viewRect;
    w.handleFix(fixAt(mapLon + 20000000, mapLat - 20000000));
    QCOMPARE(w.core->viewRect, centred);
    QCOMPARE(w.gpsLong, mapLon + 20000000);
    QCOMPARE(w.fixCount, 3);

    // Another map opened later is not centred on the position.
    w.slLoadData();
    const MapRect reopened = w.core->viewRect;
    w.handleFix(fixAt(mapLon, mapLat));
    QCOMPARE(w.core->viewRect, reopened);
}

void TestPositionDisplay::followModeMovesOnlyOutsideTheMiddleHalf()
{
    TinyMapWindow w;
    w.following = 1;
    w.handleFix(fixAt(mapLon, mapLat));
    QVERIFY(w.centredOn(mapLon, mapLat));
    const MapRect view = w.core->viewRect;
    const MapRect box = FollowBox::of(view).box;

    w.handleFix(fixAt(box.x2, box.y1)); // on the edge: inside
    QCOMPARE(w.core->viewRect, view);
    w.handleFix(fixAt(0, 0)); // no position: only a repaint
    QCOMPARE(w.core->viewRect, view);
    w.handleFix(fixAt(box.x2 + 1, mapLat));
    QVERIFY(w.centredOn(box.x2 + 1, mapLat));
    w.handleFix(fixAt(box.x2 + 1, box.y1 - 1 - (view.y2 - view.y1))); // south of the new box
    QVERIFY(w.centredOn(box.x2 + 1, box.y1 - 1 - (view.y2 - view.y1)));
    QCOMPARE(w.fixCount, 5);
}

void TestPositionDisplay::followCommands()
{
    OrvaneUI w; // neither a map nor a receiver is needed
    QStringList texts;
    closeNextBox(&texts);
    w.StartZZ();
    QCOMPARE(w.following, char(1));
    closeNextBox(&texts);
    w.StopZZ();
    QCOMPARE(w.following, char(0));
    QCOMPARE(texts, QStringList({QStringLiteral("Began to follow"), QStringLiteral("Stop Tracking")}));
}

void TestPositionDisplay::noMapNoUpdate()
{
    OrvaneUI w;
    w.handleFix(fixAt(-mapLon, -mapLat));
    QCOMPARE(w.gpsLong, -mapLon);
    QCOMPARE(w.gpsLat, -mapLat);
    QCOMPARE(w.gpsHeading, 45);
    QCOMPARE(w.gpsSpeed, 3);
    QCOMPARE(w.fixCount, 0);
    QCOMPARE(w.blinkPhase, 0);
    QCOMPARE(w.centredOnFix, char(0));
}

QTEST_MAIN(TestPositionDisplay)
#include "test_position_display.moc"
