// SPDX-License-Identifier: GPL-3.0-or-later
// The search window driven as a user would: type a key, search, tap an
// entry, show it; the window closes and the main window's view has moved.
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "OrvaneQueryUI.h"
#include "OrvaneUI.h"
#include "SearchFixture.h"
#include "TestSupport.h"
#include "ZGlobal.h"
#include "ZMessageBox.h"
#include "ZMultiLineEdit.h"
#include "ZPushButton.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTextCodec>

using namespace fixture;

namespace {
QPointer<OrvaneQueryUI> openSearchWindow(OrvaneUI &ui)
{
    ui.menu_query();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *q = qobject_cast<OrvaneQueryUI *>(w); q && q->isVisible())
            return q;
    }
    return nullptr;
}

// Answers the next message box with Escape and keeps its text.
void closeNextBox(QString *text)
{
    answerNextModal([text](QWidget *w) {
        if (auto *box = qobject_cast<ZMessageBox *>(w))
            *text = box->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
}

// Chinese text arrives through the input method, committed as a whole.
void typeText(QWidget *field, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(field, &commit);
}

void tap(QWidget *w, QPoint at = QPoint(-1, -1))
{
    QTest::mouseClick(w, Qt::LeftButton, {}, at.x() < 0 ? w->rect().center() : at);
}

void tapEntry(QListWidget *list, int row)
{
    tap(list->viewport(), list->visualItemRect(list->item(row)).center());
}

// Replaces the key field's text and runs the search.
void searchFor(OrvaneQueryUI *window, const QString &key)
{
    window->keyEdit->clear();
    typeText(window->keyEdit, key);
    tap(window->queryButton);
}

// The same for a search that finds nothing: the text of the box it shows.
QString searchForNothing(OrvaneQueryUI *window, const QString &key)
{
    QString message;
    closeNextBox(&message);
    searchFor(window, key);
    return message;
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0);
    }
    return count;
}
} // namespace

class TestQueryWindow : public QObject
{
    Q_OBJECT

private:
    TempDeviceRoot root;
    QTextCodec *gbk = QTextCodec::codecForName("GBK");

    // A main window with the fixture map open, as the catalogue leaves it.
    void openFixture(OrvaneUI &ui, LoadedMap &map)
    {
        ui.data->setOrvaneUtil(ui.util, &ui, map.path);
        QCOMPARE(ui.data->loaddata(), 1);
        ui.core->setData(ui.data, ui.util, &ui);
        ui.loadState = 1;
    }

private slots:
    void searchTapShow()
    {
        LoadedMap map;
        OrvaneUI ui;
        openFixture(ui, map);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        QCOMPARE(window->queryButton->text(), QStringLiteral("Inquiry"));
        const QPoint back = window->backButton->mapTo(window, QPoint(0, 0));
        QCOMPARE(back, ZGlobal::getCst3a_1R().topLeft());
        QCOMPARE(window->queryButton->mapTo(window, QPoint(0, 0)), ZGlobal::getCst3a_2R().topLeft());
        QCOMPARE(window->getKbBtn()->width(), ZGlobal::getCst3a_3R().width());

        typeText(window->keyEdit, gbk->toUnicode(bei));
        tap(window->queryButton);
        QCOMPARE(window->resultList->count(), 3);
        QCOMPARE(window->resultList->item(0)->text(), gbk->toUnicode(beijing));
        QCOMPARE(window->resultList->item(1)->text(), gbk->toUnicode("A" + bei + "B" + bei));
        QCOMPARE(window->resultList->item(2)->text(), gbk->toUnicode(jingBei));
        QCOMPARE(window->resultKeys.size(), 50);
        QCOMPARE(window->resultKeys[2], "6:" + roads);

        // Below the entries nothing is current yet: still search mode.
        tap(window->resultList->viewport(), QPoint(20, window->resultList->viewport()->height() - 4));
        QCOMPARE(window->showMode, 0);
        tapEntry(window->resultList, 2);
        QCOMPARE(window->showMode, 1);
        QCOMPARE(window->queryButton->text(), QStringLiteral("Show"));
        tap(window->keyEdit->viewport()); // back to search mode, no search run
        QCOMPARE(window->showMode, 0);
        QCOMPARE(window->queryButton->text(), QStringLiteral("Inquiry"));
        QCOMPARE(window->resultList->count(), 3);
        // Any tap on the list asks for show mode; with an entry current, one
        // below the entries gets it as well.
        tap(window->resultList->viewport(), QPoint(20, window->resultList->viewport()->height() - 4));
        QCOMPARE(window->resultList->currentRow(), 2);
        QCOMPARE(window->showMode, 1);
        QCOMPARE(window->queryButton->text(), QStringLiteral("Show"));

        tapEntry(window->resultList, 2);
        const MapRect before = ui.core->viewRect;
        tap(window->queryButton);
        QTRY_VERIFY(window.isNull()); // closed and released
        QVERIFY(!(ui.core->viewRect == before));
        // The region "京北" spans x 2000..3000; the view shows about twice
        // that, centred on it (the redraw rounds the width to whole pixels).
        const MapRect v = ui.core->viewRect;
        QVERIFY2(v.x1 <= 2000 && v.x2 >= 3000 && v.x2 - v.x1 < 2200, "twice the region's width");
        QVERIFY2(qAbs((v.x1 + v.x2) / 2 - 2500) <= (v.x2 - v.x1) / 20, "centred on the region");
        QCOMPARE(ui.data->tempLayer.featureCount, 1);
        QCOMPARE(ui.data->tempLayer.features.front().name().toByteArray(), jingBei);
    }

    void noResultKeepsWindowOpen()
    {
        LoadedMap map;
        OrvaneUI ui;
        openFixture(ui, map);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        QTest::keyClicks(window->keyEdit, QStringLiteral("park"));
        QString message;
        closeNextBox(&message);
        tap(window->queryButton);
        QCOMPARE(message, QStringLiteral("No Result     "));
        QCOMPARE(window->resultList->count(), 0);
        QVERIFY(window->isVisible());
        tap(window->backButton);
        QTRY_VERIFY(window.isNull());
    }

    // Each search empties the list and the keys of the one before; a name
    // is listed as the bytes before its zero byte, and the bytes after it are
    // not searched.
    void searchesInOneWindow()
    {
        LoadedMap map;
        OrvaneUI ui;
        openFixture(ui, map);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        searchFor(window, gbk->toUnicode(bei));
        QCOMPARE(window->resultList->count(), 3);

        searchFor(window, QStringLiteral("Zo"));
        QCOMPARE(window->resultList->count(), 1);
        QCOMPARE(window->resultList->item(0)->text(), QStringLiteral("Zo"));
        QCOMPARE(window->resultKeys.size(), 50);
        QCOMPARE(window->resultKeys[0], "9:" + roads);
        QVERIFY(window->resultKeys[1].isEmpty());

        QCOMPARE(searchForNothing(window, QStringLiteral("Zoo")), QStringLiteral("No Result     "));
        QCOMPARE(window->resultList->count(), 0);
        QVERIFY(window->resultKeys[0].isEmpty());
        window->close();
    }

    // A key GBK cannot hold is refused without a search (no name gets
    // decoded), after the list of the search before is emptied.
    void keyOutsideGbk()
    {
        LoadedMap map;
        OrvaneUI ui;
        openFixture(ui, map);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        const QString emoji = QStringLiteral("\U0001F600");
        QCOMPARE(searchForNothing(window, emoji), QStringLiteral("No Result     "));
        for (const MapLayer &layer : ui.data->layers) {
            for (MapFeature f : layer.features)
                QVERIFY2(f.nameLength() == 0, "no name decoded: nothing was searched");
        }

        searchFor(window, QStringLiteral("Park"));
        QCOMPARE(window->resultList->count(), 1);
        QCOMPARE(searchForNothing(window, QStringLiteral("Park") + emoji), QStringLiteral("No Result     "));
        QCOMPARE(window->resultList->count(), 0);
        QVERIFY(window->resultKeys[0].isEmpty());
        QVERIFY(window->isVisible());
        window->close();
    }

    // Show redraws the map at once: the result is in the main window's map
    // picture, in red, before anything else paints.
    void showRepaintsTheMap()
    {
        LoadedMap map;
        OrvaneUI ui;
        ui.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ui));
        openFixture(ui, map);
        ui.map_repaint();
        QVERIFY(!ui.core->needRedraw);
        QCOMPARE(redPixels(ui.core->mapImage), 0);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        searchFor(window, gbk->toUnicode(jingBei));
        QCOMPARE(window->resultList->count(), 1);
        tapEntry(window->resultList, 0);
        tap(window->queryButton);
        QVERIFY(window.isNull() || !window->isVisible());
        QVERIFY(!ui.core->needRedraw);
        QVERIFY2(redPixels(ui.core->mapImage) > 1000, "the region drawn in red");
    }

    // Show of a result that is no longer on the map (its layer renamed here)
    // changes nothing and leaves the window open for another choice.
    void showFindsNothingWindowStays()
    {
        LoadedMap map;
        OrvaneUI ui;
        openFixture(ui, map);
        QPointer<OrvaneQueryUI> window = openSearchWindow(ui);
        QVERIFY(window);
        searchFor(window, QStringLiteral("Park"));
        tapEntry(window->resultList, 0);
        QCOMPARE(window->showMode, 1);
        ui.data->layers[0].name = "gone";
        const MapRect before = ui.core->viewRect;
        tap(window->queryButton);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(ui.core->viewRect, before);
        QCOMPARE(ui.data->tempLayer.featureCount, 0);
        window->close();
    }

    void noMapNoWindow()
    {
        OrvaneUI ui;
        QString message;
        closeNextBox(&message);
        QVERIFY(!openSearchWindow(ui));
        QCOMPARE(message, QStringLiteral("Pls Open Map  "));
    }
};

QTEST_MAIN(TestQueryWindow)
#include "test_query_window.moc"
