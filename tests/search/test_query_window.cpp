// The search window driven as a user would: type a key, search, tap an
// entry, show it; the window closes and the main window's view has moved.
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
