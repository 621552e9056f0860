// SPDX-License-Identifier: GPL-3.0-or-later
// The one time seam: ORVANE_TIME_SCALE read once, a positive decimal factor,
// anything else exact times; scaled times kept in milliseconds.
#include "TimeScale.h"

#include <QTest>
#include <climits>

class TestTimeScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void scaledInMilliseconds();
};

void TestTimeScale::initTestCase()
{
    qputenv("ORVANE_TIME_SCALE", "0.01");
}

void TestTimeScale::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("factor");
    QTest::newRow("unset or empty") << QByteArray() << 1.0;
    QTest::newRow("a hundredth") << QByteArray("0.01") << 0.01;
    QTest::newRow("slower") << QByteArray("2.5") << 2.5;
    QTest::newRow("blanks around") << QByteArray(" 0.5 ") << 0.5;
    QTest::newRow("zero") << QByteArray("0") << 1.0;
    QTest::newRow("negative") << QByteArray("-0.5") << 1.0;
    QTest::newRow("not a number") << QByteArray("fast") << 1.0;
    QTest::newRow("trailing text") << QByteArray("0.5s") << 1.0;
    QTest::newRow("infinite") << QByteArray("inf") << 1.0;
    QTest::newRow("nan") << QByteArray("nan") << 1.0;
}

void TestTimeScale::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(double, factor);
    QCOMPARE(parseTimeScale(text), factor);
}

void TestTimeScale::scaledInMilliseconds()
{
    QCOMPARE(scaledMilliseconds(30), 300); // not rounded to whole seconds (0)
    QCOMPARE(scaledMilliseconds(1), 10);
    // Read once: a later change does not count.
    qputenv("ORVANE_TIME_SCALE", "1");
    QCOMPARE(scaledMilliseconds(20), 200);
    QCOMPARE(scaledMilliseconds(0), 0);
    QCOMPARE(scaledMilliseconds(INT_MAX), INT_MAX); // stays in range
}

QTEST_APPLESS_MAIN(TestTimeScale)
#include "test_timescale.moc"
