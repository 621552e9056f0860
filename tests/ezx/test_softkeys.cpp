// SPDX-License-Identifier: GPL-3.0-or-later
// The platform window's soft-key bar and the key field that the search
// window builds on.
#include "ScreenGeometry.h"
#include "ZGlobal.h"
#include "ZMainWidget.h"
#include "ZMultiLineEdit.h"
#include "ZPushButton.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

// Checks where the soft keys and the content sit in the platform window, then how the one-line key
// field behaves. The key rectangles are in screen coordinates, while a key is placed relative to
// the bar that holds it, so the tests cover both the rectangles and the mapping between the two.
// Each test builds its own widgets and shares no state with the others.
class TestSoftKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysTileTheBar()
    {
        const QRect keys[] = {ZGlobal::getCst3a_1R(), ZGlobal::getCst3a_2R(), ZGlobal::getCst3a_3R()};
        QCOMPARE(keys[0].left(), 0);
        QCOMPARE(keys[2].right(), ScreenGeometry::width - 1);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(keys[i].bottom(), ScreenGeometry::height - 1);
            QCOMPARE(keys[i].height(), ZGlobal::softKeyBarHeight);
            // QRect::right() is the last column inside the rectangle, so a neighbour without gap
            // or overlap starts one further.
            if (i > 0)
                QCOMPARE(keys[i].left(), keys[i - 1].right() + 1);
        }
    }

    // A screen rectangle placed through mapFromGlobalR lands at the same
    // place on the window, whatever the parent's offset.
    void mappedKeysLandOnTheirScreenPlace()
    {
        ZMainWidget window(true, nullptr, "w");
        QWidget *bar = window.getCSTWidget();
        QCOMPARE(bar->geometry(), QRect(0, 290, 240, 30));
        for (const QRect &r : {ZGlobal::getCst3a_1R(), ZGlobal::getCst3a_2R(), ZGlobal::getCst3a_3R()}) {
            ZPushButton key(QString(), QStringLiteral("k"), bar, 0, 1, 1);
            // The bar starts at y 290, so a key whose screen top is 290 needs top 0 inside it.
            key.setGeometry(ZGlobal::mapFromGlobalR(&key, r));
            QCOMPARE(QRect(key.mapTo(&window, QPoint(0, 0)), key.size()), r);
        }
    }

    void contentAreaAboveTheBar()
    {
        ZMainWidget window(true, nullptr, "w");
        auto *content = new QWidget;
        window.setContentWidget(content);
        QCOMPARE(content->parentWidget(), &window);
        // The bar's 30 rows come off the 320 of the screen, which leaves 290.
        QCOMPARE(content->geometry(), QRect(0, 0, 240, 290));
    }

    void fieldKeepsIndentAndReportsTaps()
    {
        ZMultiLineEdit field(nullptr, true, 1);
        field.setIndent(40);
        QSignalSpy taps(&field, &ZMultiLineEdit::clicked);
        field.show();
        QTest::keyClicks(&field, QStringLiteral("abc"));
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier); // select all
        QTest::keyClicks(&field, QStringLiteral("x"));
        // The indent belongs to the text block's format, so it is checked only after the text has
        // been replaced and cleared.
        field.clear();
        QTest::keyClicks(&field, QStringLiteral("xy"));
        QTest::keyClick(&field, Qt::Key_Return); // one line only
        QCOMPARE(field.text(), QStringLiteral("xy"));
        QCOMPARE(field.document()->firstBlock().blockFormat().textIndent(), 40.0);
        // The spy has listened since before the typing, so a count of one also shows that keys do
        // not report taps.
        QTest::mouseClick(field.viewport(), Qt::LeftButton);
        QCOMPARE(taps.count(), 1);
    }
};

QTEST_MAIN(TestSoftKeys)
#include "test_softkeys.moc"
