// SPDX-License-Identifier: GPL-3.0-or-later
// The utility object's message boxes: which text and which button label each
// argument form shows, and that the call waits until the box is closed.
#include "ModalAnswers.h"
#include "OrvaneUtil.h"
#include "TestSupport.h"
#include "ZMessageBox.h"

#include <QPushButton>
#include <QTest>
#include <QTextCodec>
#include <QTimer>
#include <functional>

using ShowCall = std::function<void(const OrvaneUtil &)>;
// Lets a test column carry a whole call, so each row can pick its own overload of showMsg.
Q_DECLARE_METATYPE(ShowCall)

class TestMessages : public QObject
{
    Q_OBJECT
private slots:
    // Runs before any row: the GBK forms need the codec to become readable text.
    void initTestCase() { util.setQTextCodec(QTextCodec::codecForName("GBK")); }
    void formShowsTextAndLabel_data();
    void formShowsTextAndLabel();
    void secondMessageOpensOverTheFirst();

private:
    OrvaneUtil util;
};

namespace {
// Filled while the box is open and read after showMsg has returned, when the box may no longer be
// looked at.
struct Seen
{
    QString text;
    QString label;
    bool visibleWhenAnswered = false;
};

// Answers the next box by its button and records what it showed.
void answerAndRecord(Seen &seen)
{
    // Must be called before the box is shown, since showMsg does not return until the box is
    // answered. It keeps a reference, so seen has to live until then.
    answerNextModal([&seen](QWidget *w) {
        auto *box = qobject_cast<ZMessageBox *>(w);
        QVERIFY(box);
        seen.text = box->text();
        seen.label = box->buttonText();
        seen.visibleWhenAnswered = box->isVisible();
        // Comes last: the click closes the box and lets the waiting call return.
        box->firstButton()->click();
    });
}
} // namespace

void TestMessages::formShowsTextAndLabel_data()
{
    QTest::addColumn<ShowCall>("show");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");

    // The form that takes a string pointer labels its button "OK"; the other forms here use "O K".
    const QString spaced = QStringLiteral("O K");
    const QString plain = QStringLiteral("OK");
    const QString map = QString::fromUtf8("\xe7\x94\xb5\xe5\xad\x90\xe5\x9c\xb0\xe5\x9b\xbe"); // the four GBK characters below

    QTest::newRow("ascii bytes, trailing blanks kept")
        << ShowCall([](const OrvaneUtil &u) { u.showMsg("No Result     ", nullptr); })
        << QStringLiteral("No Result     ") << spaced;
    QTest::newRow("GBK bytes")
        << ShowCall([](const OrvaneUtil &u) { u.showMsg("E680\xb5\xe7\xd7\xd3\xb5\xd8\xcd\xbc", nullptr); })
        << QStringLiteral("E680") + map << spaced;
    QTest::newRow("byte array")
        << ShowCall([](const OrvaneUtil &u) { u.showMsg(QByteArray("\xb5\xe7\xd7\xd3\xb5\xd8\xcd\xbc"), nullptr); })
        << map << spaced;
    QTest::newRow("latin-1 held GBK string")
        << ShowCall([](const OrvaneUtil &u) {
               // Each GBK byte sits in one character. The text has to be turned back into bytes
               // and then decoded, or eight Latin-1 characters would show instead of four Chinese
               // ones.
               QString title = QString::fromLatin1("\xb5\xe7\xd7\xd3\xb5\xd8\xcd\xbc");
               u.showMsg(&title, nullptr);
           })
        << map << plain;
    QTest::newRow("int -1") << ShowCall([](const OrvaneUtil &u) { u.showMsg(-1, nullptr); })
                            << QStringLiteral("-1") << spaced;
    QTest::newRow("long") << ShowCall([](const OrvaneUtil &u) { u.showMsg(long{-2147483647 - 1}, nullptr); }) // 32 bits wide is the narrowest long
                          << QStringLiteral("-2147483648") << spaced;
    QTest::newRow("double 0.5") << ShowCall([](const OrvaneUtil &u) { u.showMsg(0.5, nullptr); })
                                << QStringLiteral("0.5") << spaced;
    // Six significant digits are kept, so 1234567 turns into the exponent form.
    QTest::newRow("double exponent") << ShowCall([](const OrvaneUtil &u) { u.showMsg(1234567.0, nullptr); })
                                     << QStringLiteral("1.23457e+06") << spaced;
}

void TestMessages::formShowsTextAndLabel()
{
    QFETCH(ShowCall, show);
    QFETCH(QString, text);
    QFETCH(QString, label);
    Seen seen;
    answerAndRecord(seen);
    show(util); // returns only after the answer closed the box
    // The prepared answer was used up, so a box did open.
    QCOMPARE(pendingModalAnswers(), 0);
    QVERIFY(seen.visibleWhenAnswered);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.label, label);
}

void TestMessages::secondMessageOpensOverTheFirst()
{
    // A timer firing inside the first box raises a second one; it is answered
    // first, then the first box, and both calls return.
    QStringList order;
    // The first box is left open here. The zero timer fires in its event loop, and the second
    // message is raised from there.
    answerNextModal([&](QWidget *first) {
        QTimer::singleShot(0, [&, first] {
            answerNextModal([&, first](QWidget *second) {
                QVERIFY(second != first);
                order << qobject_cast<ZMessageBox *>(second)->text();
                qobject_cast<ZMessageBox *>(second)->firstButton()->click();
                // Prepared only after the second box was clicked, so that the next modal window
                // found is the first box again.
                answerNextModal([&](QWidget *again) {
                    order << qobject_cast<ZMessageBox *>(again)->text();
                    qobject_cast<ZMessageBox *>(again)->firstButton()->click();
                });
            });
            util.showMsg("Stop Tracking", nullptr);
            // Noted while the first box is still open, which shows that the inner call returns by
            // itself.
            order << QStringLiteral("second returned");
        });
    });
    // Waits through the whole exchange, so the locals captured by reference above stay alive while
    // they are used.
    util.showMsg("Began to follow", nullptr);
    QCOMPARE(order, QStringList({QStringLiteral("Stop Tracking"), QStringLiteral("second returned"),
                                 QStringLiteral("Began to follow")}));
}

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
