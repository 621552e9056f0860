// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's message box and dialog base: what the callers rely on is that
// exec() returns only once the box is closed, that a timed box closes itself,
// and that a dialog's exec() gives back the code it was ended with.
#include "ModalAnswers.h"
#include "TestSupport.h"
#include "ZBaseDialog.h"
#include "ZMessageBox.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class TestMessageBox : public QObject
{
    Q_OBJECT
private slots:
    void oneButtonFormShowsTextAndFirstLabel();
    void execWaitsForTheButton();
    void timedFormClosesItselfAfterItsSeconds();
    void timedCountdownStartsWhenShown();
    void timedFormCanBeClosedEarly();
    void millisecondFormClosesAfterItsTime();
    void wrappedTextFitsTheBox_data();
    void wrappedTextFitsTheBox();
    void dialogExecReturnsItsCode_data();
    void dialogExecReturnsItsCode();
};

void TestMessageBox::oneButtonFormShowsTextAndFirstLabel()
{
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("Load Maps     "), QStringLiteral("O K"), QString(),
                    QString(), 1);
    QCOMPARE(box.text(), QStringLiteral("Load Maps     "));
    QCOMPARE(box.buttonText(), QStringLiteral("O K"));
    QVERIFY(box.isModal());
    const auto buttons = box.findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 1); // empty second and third labels add no button
    QCOMPARE(buttons.first()->text(), QStringLiteral("O K"));
}

void TestMessageBox::execWaitsForTheButton()
{
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("Record Success"), QStringLiteral("O K"), QString(),
                    QString(), 1);
    bool clicked = false;
    // Click only after a while: exec() must still be waiting then.
    answerNextModal([&](QWidget *w) {
        QCOMPARE(w, &box);
        QTimer::singleShot(300, &box, [&] {
            clicked = true;
            box.firstButton()->click();
        });
    });
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(clicked);
    QVERIFY(elapsed.elapsed() >= 300);
    QVERIFY(!box.isVisible());
}

void TestMessageBox::timedFormClosesItselfAfterItsSeconds()
{
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("wait"), 1, 1);
    QCOMPARE(box.seconds(), 1);
    QVERIFY(box.findChildren<QPushButton *>().isEmpty());
    QElapsedTimer elapsed;
    elapsed.start();
    box.exec(); // nobody answers: only the box's own timer can end this
    QVERIFY2(elapsed.elapsed() >= 950, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(elapsed.elapsed() < 10000);
}

void TestMessageBox::timedCountdownStartsWhenShown()
{
    // A box built some time before it is run still stays up for its full time.
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("wait"), 1, 1);
    QTest::qWait(1200);
    QElapsedTimer elapsed;
    elapsed.start();
    box.exec();
    QVERIFY2(elapsed.elapsed() >= 950, qPrintable(QString::number(elapsed.elapsed())));
}

void TestMessageBox::timedFormCanBeClosedEarly()
{
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("wait"), 30, 1);
    answerNextModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QElapsedTimer elapsed;
    elapsed.start();
    box.exec();
    QVERIFY(elapsed.elapsed() < 10000);
}

void TestMessageBox::millisecondFormClosesAfterItsTime()
{
    ZMessageBox box(nullptr, QPixmap(), QStringLiteral("Search GPS.Wait30sec"), std::chrono::milliseconds(300), 1);
    QCOMPARE(box.time(), std::chrono::milliseconds(300));
    QVERIFY(box.findChildren<QPushButton *>().isEmpty());
    QElapsedTimer elapsed;
    elapsed.start();
    box.exec();
    QVERIFY2(elapsed.elapsed() >= 290, qPrintable(QString::number(elapsed.elapsed())));
    QVERIFY(elapsed.elapsed() < 950); // not rounded up to a whole second
    QCOMPARE(ZMessageBox(nullptr, QPixmap(), QString(), 2, 1).time(), std::chrono::milliseconds(2000));
}

// A text wider than the screen wraps, and the box is as tall as the wrapped
// text needs: no line is cut at the top or the bottom.
void TestMessageBox::wrappedTextFitsTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("short") << QStringLiteral("Record Success");
    QTest::newRow("about") << QStringLiteral("A780/A768/E680\u7535\u5b50\u5730\u56fe\n\nhttps://orvane.example.org\n\n"
                                             "Map data \u00a9 OpenStreetMap contributors, ODbL 1.0\nMade with Natural Earth");
    QTest::newRow("one long line") << QString(QStringLiteral("word ")).repeated(40);
}

void TestMessageBox::wrappedTextFitsTheBox()
{
    QFETCH(QString, text);
    ZMessageBox box(nullptr, QPixmap(), text, QStringLiteral("O K"), QString(), QString(), 1);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *label = box.findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY2(box.width() <= 240 && box.height() <= 320, "within the screen");
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("label %1x%2 needs %3").arg(label->width()).arg(label->height())
                            .arg(label->heightForWidth(label->width()))));
    QVERIFY(box.rect().contains(label->geometry()));
}

void TestMessageBox::dialogExecReturnsItsCode_data()
{
    QTest::addColumn<int>("doneCode");   // -1: accept(), -2: reject()
    QTest::addColumn<int>("execResult");
    QTest::newRow("done with a list choice") << 103 << 103;
    QTest::newRow("done with rescan") << 9 << 9;
    QTest::newRow("accept") << -1 << 1;
    QTest::newRow("reject") << -2 << 0;
}

void TestMessageBox::dialogExecReturnsItsCode()
{
    QFETCH(int, doneCode);
    QFETCH(int, execResult);
    ZBaseDialog dialog(nullptr, "SelectData", 1, 0);
    QCOMPARE(dialog.objectName(), QStringLiteral("SelectData"));
    QVERIFY(dialog.isModal());
    answerNextModal([&](QWidget *) {
        if (doneCode == -1)
            dialog.accept();
        else if (doneCode == -2)
            dialog.reject();
        else
            dialog.done(doneCode);
    });
    QCOMPARE(dialog.exec(), execResult);
}

QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
