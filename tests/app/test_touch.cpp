// SPDX-License-Identifier: GPL-3.0-or-later
// Stylus handling on the real window: which press hits what, what a drag with
// each tool does to the view, and what is ignored. The view's effect is
// checked against a second view over the same map given the calls that the
// drag should make.
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUI.h"
#include "TestSupport.h"
#include "TinyMaps.h"

#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QTest>

namespace {
struct Window : OrvaneUI
{
    TempDeviceRoot root;
    Window()
    {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
    }
    void openMap()
    {
        const QString path = root.place(QStringLiteral("/diska/MyPrograms/m.mapdata"));
        QVERIFY(writeTinyMap(path, "Map"));
        mapPath = QFile::encodeName(path);
        mapCode = 100;
        slLoadData();
        QCOMPARE(loadState, 1);
    }
};

// Records and closes whatever modal widget a press brings up: "catalogue" for
// the map list, "menu" for the command menu (with where it stands).
struct ModalLog
{
    QStringList seen;
    QRect menuRect;
};

const char noModal[] = "answerNextModal: no modal widget appeared in time";

void expectModal(ModalLog *log, int timeoutMs)
{
    answerNextModal(
        [log](QWidget *w) {
            if (auto *menu = qobject_cast<QMenu *>(w)) {
                log->seen << QStringLiteral("menu");
                log->menuRect = menu->geometry();
                menu->close();
            } else {
                log->seen << (w->objectName() == QLatin1String("SelectData") ? QStringLiteral("catalogue")
                                                                              : w->objectName());
                static_cast<QDialog *>(w)->reject();
            }
        },
        timeoutMs);
}

void press(QWidget *w, QPoint p)
{
    QTest::mousePress(w, Qt::LeftButton, {}, p);
}
void move(QWidget *w, QPoint p)
{
    QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &e);
}
void release(QWidget *w, QPoint p)
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, p);
}

MapRect fittedView(OrvaneData *data, OrvaneUtil *util)
{
    OrvaneCore fresh(240, 294);
    fresh.setData(data, util, nullptr);
    fresh.repaint(); // as map_repaint does after every change of the view
    return fresh.viewRect;
}
} // namespace

class TestTouch : public QObject
{
    Q_OBJECT
private slots:
    void pressHits_data();
    void pressHits();
    void drags_data();
    void drags();
    void wholeMapButton();
    void unchangedViewKeepsItsPicture_data();
    void unchangedViewKeepsItsPicture();
    void inputDroppedWhileLoading();
};

void TestTouch::pressHits_data()
{
    QTest::addColumn<bool>("mapOpen");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("modals"); // in the order they come up
    QTest::addColumn<int>("tool");           // toolIndex afterwards (it starts at -1)
    QTest::addColumn<bool>("armed");         // a drag starts here
    const QStringList none, menu{"menu"}, catalogue{"catalogue"};
    QTest::newRow("empty map area") << false << QPoint(120, 100) << catalogue << -1 << true;
    QTest::newRow("map area, map open") << true << QPoint(120, 100) << none << -1 << true;
    QTest::newRow("row 294 on menu, no map") << false << QPoint(0, 294) << QStringList{"catalogue", "menu"} << -1 << true;
    QTest::newRow("row 294 on menu, map open") << true << QPoint(59, 294) << menu << -1 << true;
    QTest::newRow("menu button below row 294") << true << QPoint(30, 319) << menu << -1 << false;
    QTest::newRow("right of the menu button") << true << QPoint(60, 300) << none << -1 << false;
    QTest::newRow("row 294 over a tool") << true << QPoint(80, 294) << none << -1 << true;
    QTest::newRow("row 295 over a tool") << true << QPoint(80, 295) << none << -1 << false;
    QTest::newRow("zoom in, top left") << true << QPoint(67, 296) << none << 0 << false;
    QTest::newRow("zoom in, bottom right") << true << QPoint(96, 319) << none << 0 << false;
    QTest::newRow("zoom out, left edge") << true << QPoint(97, 300) << none << 1 << false;
    QTest::newRow("zoom out, right edge") << true << QPoint(126, 300) << none << 1 << false;
    QTest::newRow("pan") << true << QPoint(127, 310) << none << 2 << false;
    QTest::newRow("whole map") << true << QPoint(186, 310) << none << 3 << false;
    QTest::newRow("whole map, no map") << false << QPoint(170, 310) << none << 3 << false;
    // With a scan file that lists no device the button's command only says so.
    QTest::newRow("Bluetooth") << true << QPoint(216, 310) << QStringList{"ZMessageBox"} << 4 << false;
    QTest::newRow("right of the tools") << true << QPoint(217, 310) << none << -1 << false;
    QTest::newRow("left of the tools") << true << QPoint(66, 310) << none << -1 << false;
}

void TestTouch::pressHits()
{
    QFETCH(bool, mapOpen);
    QFETCH(QPoint, at);
    QFETCH(QStringList, modals);
    QFETCH(int, tool);
    QFETCH(bool, armed);
    Window w;
    if (mapOpen)
        w.openMap();
    w.helpShown = 1;
    if (tool == 4)
        QFile(w.root.place(QStringLiteral("/diska/.system/QTDownLoad/orvane/bluez/bthcitool_scan.txt")))
            .open(QIODevice::WriteOnly);

    ModalLog log;
    for (int i = 0; i < modals.size(); ++i)
        expectModal(&log, 5000);
    if (modals.isEmpty()) { // a short guard, which must find nothing
        QTest::ignoreMessage(QtWarningMsg, noModal);
        expectModal(&log, 200);
    }
    press(&w, at);
    QTRY_COMPARE(pendingModalAnswers(), 0);

    QCOMPARE(log.seen, modals);
    if (modals.contains("menu")) { // its bottom sits on the tool bar: 9 entries of 30 pixels
        QCOMPARE(log.menuRect.topLeft(), w.mapToGlobal(QPoint(0, 294 - 30 * w.menuCount)));
        QCOMPARE(log.menuRect.bottom() + 1, w.mapToGlobal(QPoint(0, 294)).y());
    }
    QCOMPARE(w.toolIndex, tool);
    // A tool button and the catalogue both leave the help picture.
    QCOMPARE(w.helpShown, tool == -1 && !modals.contains("catalogue") ? 1 : 0);
    QCOMPARE(w.dragStartX, armed ? at.x() : -1);
    QCOMPARE(w.dragging, armed ? 1 : 0);
}

// A drag in the map area with the given tool: press, moves, release; then the
// calls that the reference view gets, and whether the drag is still armed.
void TestTouch::drags_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<QPoint>>("path"); // press, moves..., release
    QTest::addColumn<QString>("expected");   // what the view should have done
    QTest::addColumn<bool>("stillArmed");
    using P = QList<QPoint>;
    QTest::newRow("zoom in to a rectangle, ends at last move")
        << 0 << P{{40, 40}, {90, 80}, {100, 120}, {150, 200}} << "zoom 40 40 100 120" << false;
    QTest::newRow("zoom in by a tap") << 0 << P{{120, 140}, {120, 140}} << "zoom 120 140 120 140" << false;
    QTest::newRow("zoom out from a rectangle") << 1 << P{{60, 60}, {180, 200}, {180, 200}} << "zoom 60 60 180 200" << false;
    QTest::newRow("zoom out by a tap") << 1 << P{{30, 50}, {30, 50}} << "zoom 30 50 30 50" << false;
    QTest::newRow("move below the map is dropped")
        << 0 << P{{40, 40}, {100, 120}, {100, 300}, {150, 200}} << "zoom 40 40 100 120" << false;
    QTest::newRow("release below the map is ignored") << 0 << P{{40, 40}, {100, 120}, {100, 295}} << "none" << true;
    QTest::newRow("pan") << 2 << P{{100, 100}, {120, 95}, {130, 90}, {10, 10}} << "pan 100 100 130 90" << false;
    QTest::newRow("pan, row 294 still map") << 2 << P{{100, 200}, {60, 294}, {60, 294}} << "pan 100 200 60 294" << false;
    // A pan that never moves the view leaves it as it was, top edge included.
    QTest::newRow("pan released where pressed") << 2 << P{{100, 100}, {100, 100}} << "none" << false;
    QTest::newRow("pan along one axis only") << 2 << P{{100, 100}, {140, 100}, {140, 100}} << "none" << false;
    QTest::newRow("whole-map tool drags nothing") << 3 << P{{40, 40}, {100, 120}, {100, 120}} << "none" << true;
    QTest::newRow("no tool drags nothing") << -1 << P{{40, 40}, {100, 120}, {100, 120}} << "none" << true;
}

void TestTouch::drags()
{
    QFETCH(int, tool);
    QFETCH(QList<QPoint>, path);
    QFETCH(QString, expected);
    QFETCH(bool, stillArmed);
    Window w;
    w.openMap();
    w.core->RectZoomMap(60, 60, 180, 200, 0); // start zoomed in, so zooming out has room
    w.map_repaint();
    w.toolIndex = tool;

    OrvaneCore ref(240, 294);
    ref.setData(w.data, w.util, nullptr);
    ref.repaint();
    ref.RectZoomMap(60, 60, 180, 200, 0);
    ref.repaint();
    QCOMPARE(ref.viewRect, w.core->viewRect);

    const MapRect start = w.core->viewRect;
    press(&w, path.first());
    for (int i = 1; i + 1 < path.size(); ++i)
        move(&w, path.at(i));
    release(&w, path.last());

    const QStringList e = expected.split(' ');
    if (e.first() == "zoom") {
        ref.RectZoomMap(e[1].toInt(), e[2].toInt(), e[3].toInt(), e[4].toInt(), tool);
    } else if (e.first() == "pan") {
        ref.setMoveMapXY();
        ref.MoveMap(e[1].toInt(), e[2].toInt(), e[3].toInt(), e[4].toInt(), nullptr);
    }
    if (e.first() != "none")
        ref.repaint();
    QCOMPARE(ref.viewRect != start, e.first() != "none"); // each row tells a change from none
    QCOMPARE(w.core->viewRect, ref.viewRect);
    QCOMPARE(w.dragging, stillArmed ? 1 : 0);
    QCOMPARE(w.dragStartX, stillArmed ? path.first().x() : -1);
    if (stillArmed && tool == 0) // the rubber band stays where the stylus last moved
        QCOMPARE(QPoint(w.dragCurX, w.dragCurY), path.at(path.size() - 2));
}

void TestTouch::wholeMapButton()
{
    Window w;
    w.openMap();
    w.toolIndex = 0;
    press(&w, {40, 40});
    move(&w, {100, 100});
    release(&w, {100, 100});
    QVERIFY(w.core->viewRect != fittedView(w.data, w.util));
    press(&w, {170, 310});
    QCOMPARE(w.toolIndex, 3);
    QCOMPARE(w.core->viewRect, fittedView(w.data, w.util));
}

// Touches that leave the view where it is keep the picture: no render, and
// the pixels of a render anew; touches that move it render once.
void TestTouch::unchangedViewKeepsItsPicture_data()
{
    QTest::addColumn<bool>("zoomedFirst"); // the view starts zoomed in, not at the whole map
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<QPoint>>("path"); // press, moves..., release; one press for the whole map
    QTest::addColumn<int>("renders");
    using P = QList<QPoint>;
    QTest::newRow("whole map at the whole map") << false << 3 << P{{170, 310}} << 0;
    QTest::newRow("whole map from a zoomed view") << true << 3 << P{{170, 310}} << 1;
    QTest::newRow("pan without movement") << true << 2 << P{{100, 100}, {100, 100}} << 0;
    QTest::newRow("pan moved and back") << true << 2 << P{{100, 100}, {120, 130}, {100, 100}, {100, 100}} << 1;
    QTest::newRow("pan moved") << true << 2 << P{{100, 100}, {120, 130}, {120, 130}} << 1;
}

void TestTouch::unchangedViewKeepsItsPicture()
{
    QFETCH(bool, zoomedFirst);
    QFETCH(int, tool);
    QFETCH(QList<QPoint>, path);
    QFETCH(int, renders);
    Window w;
    w.openMap();
    w.helpShown = 0;
    if (zoomedFirst)
        w.core->RectZoomMap(60, 60, 180, 200, 0);
    if (zoomedFirst)
        w.map_repaint();
    else
        w.repaintNow(); // the map as loaded
    w.toolIndex = tool;
    const qint64 before = w.core->renderCount;
    const MapRect view = w.core->viewRect;

    if (tool == 2)
        press(&w, {140, 310}); // the pan tool
    press(&w, path.first());
    for (int i = 1; i + 1 < path.size(); ++i)
        move(&w, path.at(i));
    if (path.size() > 1)
        release(&w, path.last());

    QCOMPARE(int(w.core->renderCount - before), renders);
    if (renders == 0)
        QCOMPARE(w.core->viewRect, view);
    QVERIFY(w.core->pictureShowsView());
    OrvaneCore fresh(240, 294);
    fresh.setData(w.data, w.util, nullptr);
    fresh.SetMapBounds(w.core->viewRect.x1, w.core->viewRect.y1, w.core->viewRect.x2, w.core->viewRect.y2);
    fresh.scale = w.core->scale;
    fresh.render();
    QCOMPARE(w.core->mapImage, fresh.mapImage);
}

void TestTouch::inputDroppedWhileLoading()
{
    Window w;
    w.openMap();
    w.toolIndex = 0;
    w.loading = 1;
    const MapRect before = w.core->viewRect;
    ModalLog log;
    QTest::ignoreMessage(QtWarningMsg, noModal);
    expectModal(&log, 200);
    for (QPoint p : {QPoint(120, 100), QPoint(30, 300), QPoint(140, 310)}) // map, menu, pan tool
        press(&w, p);
    press(&w, {40, 40});
    move(&w, {100, 100});
    release(&w, {100, 100});
    QTRY_COMPARE(pendingModalAnswers(), 0);
    QVERIFY(log.seen.isEmpty());
    QCOMPARE(w.toolIndex, 0);
    QCOMPARE(w.dragStartX, -1);
    QCOMPARE(w.core->viewRect, before);
}

QTEST_MAIN(TestTouch)
#include "test_touch.moc"
