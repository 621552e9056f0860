// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a track meets outside the phone: decimal degrees read into map
// units exactly, and track times between a line's fields and ISO 8601.
#include "DegreesText.h"
#include "TrackTime.h"

#include <QTest>

// Checks the conversions between a track's stored values and readable text. Degrees are read into
// whole units of 1e-7 degree and written back; times go from the time and date fields to ISO 8601
// and the other way. Tables list what must be read along with near misses that must be refused,
// and a refusal shows as an empty optional. The tests share no state and may run in any order.
class TestTrackTexts : public QObject
{
    Q_OBJECT
private slots:
    void degreesRead_data();
    void degreesRead();
    void degreesBothWays();
    void fromFields_data();
    void fromFields();
    void fromIso_data();
    void fromIso();
    void fieldsBack_data();
    void fieldsBack();
    void secondsBetween();
};

void TestTrackTexts::degreesRead_data()
{
    QTest::addColumn<QString>("text");
    // Whole degrees allowed to either side of zero: 90 for a latitude, 180 for a longitude.
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("readable");
    // Not looked at when the text is unreadable; those rows just put 0.
    QTest::addColumn<int>("units");
    const auto C = [](const char *name, const char *text, int limit, bool readable, int units) {
        QTest::newRow(name) << QString::fromLatin1(text) << limit << readable << units;
    };
    C("seven decimals", "48.1172995", 90, true, 481172995);
    C("south west", "-122.3263923", 180, true, -1223263923);
    // As doubles times 1e7 these are 20.999999999999996 and 115166603.99999999:
    // truncating them would lose a unit.
    C("small", "0.0000021", 90, true, 21);
    C("a unit below through a double", "11.5166604", 180, true, 115166604);
    C("few decimals", "151.2", 180, true, 1512000000);
    C("point last", "151.", 180, true, 1510000000);
    // Digits are needed on one side of the point, not on both; a point or sign with no digit at
    // all is refused further down.
    C("point first, plus", "+.5", 90, true, 5000000);
    C("blanks around", " \t1.5\n", 90, true, 15000000);
    C("leading zeros", "0000000000000000000012.5", 90, true, 125000000);
    // Half a unit goes away from zero at both signs: 0.5 becomes 1, and -1.5 below becomes -2,
    // while 0.49999999 becomes 0.
    C("half rounds away", "0.00000005", 90, true, 1);
    C("under half", "0.000000049999999", 90, true, 0);
    C("negative half", "-0.00000015", 90, true, -2);
    C("long tail", "11.51666466666666666666666666", 180, true, 115166647);
    C("the limit", "-180", 180, true, -1800000000);
    // The limit applies after rounding: 900000000.4 units round to 900000000 and pass, 900000000.5
    // round to 900000001 and are refused.
    C("rounds onto the limit", "90.00000004", 90, true, 900000000);
    C("rounds past the limit", "90.00000005", 90, false, 0);
    C("past the limit", "91", 90, false, 0);
    // More digits than a 64-bit integer holds; a sum that wrapped around could land inside the
    // range.
    C("far past, no overflow", "99999999999999999999999", 180, false, 0);
    C("empty", "", 90, false, 0);
    C("sign only", "-", 90, false, 0);
    C("point only", ".", 90, false, 0);
    // An ordinary number parser would read this as 10; the format takes digits and one point, no
    // exponent.
    C("exponent", "1e1", 90, false, 0);
    C("comma", "1,5", 90, false, 0);
    C("two points", "1.2.3", 90, false, 0);
    C("two signs", "--1", 90, false, 0);
    C("blank inside", "1 .5", 90, false, 0);
    C("not a number", "north", 90, false, 0);
}

void TestTrackTexts::degreesRead()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, readable);
    const std::optional<qint32> units = degreesUnits(text, limit);
    // Checked first, because reading the value of an empty optional below would be undefined.
    QCOMPARE(units.has_value(), readable);
    if (readable)
        QTEST(*units, "units");
}

// Every unit a text of seven decimals names is the unit it came from,
// across the whole range and at both signs.
void TestTrackTexts::degreesBothWays()
{
    int wrong = 0;
    // The step of 9973 shares no factor with 10, so the last decimal runs through all digits. That
    // makes about 361,000 values, starting exactly at -180 degrees.
    for (qint64 u = -1800000000; u <= 1800000000; u += 9973) {
        const std::optional<qint32> back = degreesUnits(degreesText(qint32(u)), 180);
        if (!back || *back != u)
            ++wrong;
    }
    // One comparison for the whole range, so the result tells how many values failed.
    QCOMPARE(wrong, 0);
}

void TestTrackTexts::fromFields_data()
{
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QString>("iso"); // empty: not readable
    const auto C = [](const char *name, const char *time, const char *date, const char *iso) {
        QTest::newRow(name) << QByteArray(time) << QByteArray(date) << QString::fromLatin1(iso);
    };
    // The time is hhmmss and the date ddmmyy: 230394 is 23 March 1994.
    C("example", "123519", "230394", "1994-03-23T12:35:19Z");
    C("decimals kept as written", "123519.250", "230394", "1994-03-23T12:35:19.250Z");
    C("many decimals", "000000.000123", "010100", "2000-01-01T00:00:00.000123Z");
    // Two-digit years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, which gives the
    // range 1980 to 2079.
    C("year 79 is 2079", "235959", "311279", "2079-12-31T23:59:59Z");
    C("year 80 is 1980", "000000", "010180", "1980-01-01T00:00:00Z");
    C("leap day", "120000", "290200", "2000-02-29T12:00:00Z");
    C("no leap day", "120000", "290201", "");
    C("hour 24", "240000", "010100", "");
    C("minute 60", "126000", "010100", "");
    // A leap second is refused as well; seconds end at 59.
    C("second 60", "123560", "010100", "");
    C("short time", "12351", "230394", "");
    C("point without decimals", "123519.", "230394", "");
    C("letters in decimals", "123519.2x", "230394", "");
    C("seven digits", "1235190", "230394", "");
    C("day 32", "123519", "320394", "");
    C("month 13", "123519", "231394", "");
    C("short date", "123519", "23039", "");
    C("long date", "123519", "2303944", "");
    C("empty", "", "", "");
    // Six characters long, and a plain integer conversion would accept the sign, so each character
    // has to be a digit.
    C("sign", "+23519", "230394", "");
}

void TestTrackTexts::fromFields()
{
    QFETCH(QByteArray, time);
    QFETCH(QByteArray, date);
    QFETCH(QString, iso);
    const std::optional<TrackTime> t = TrackTime::fromFields(time, date);
    // A refused pair turns into an empty text, so one comparison covers both readable and refused
    // rows.
    QCOMPARE(t ? t->isoText() : QString(), iso);
    if (t) { // and back to the same fields
        QCOMPARE(t->timeField(), time);
        QCOMPARE(t->dateField().value_or("(none)"), date);
    }
}

void TestTrackTexts::fromIso_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iso"); // empty: not readable
    const auto C = [](const char *name, const char *text, const char *iso) {
        QTest::newRow(name) << QString::fromLatin1(text) << QString::fromLatin1(iso);
    };
    C("UTC", "2007-03-08T09:05:04Z", "2007-03-08T09:05:04Z");
    C("decimals", "2007-03-08T09:05:04.123456Z", "2007-03-08T09:05:04.123456Z");
    C("no zone is UTC", "2007-03-08T09:05:04", "2007-03-08T09:05:04Z");
    // The offset is subtracted: 02:00 less 8 hours is 18:00 the day before, and 2007 has no 29
    // February.
    C("east offset, day back", "2007-03-01T02:00:00.5+08:00", "2007-02-28T18:00:00.5Z");
    // A negative offset adds: 22:00 plus 3:30 is 01:30 on the next day, here in the next year.
    C("west offset, year on", "1999-12-31T22:00:00-03:30", "2000-01-01T01:30:00Z");
    C("blanks around", "\n  2007-03-08T09:05:04Z  ", "2007-03-08T09:05:04Z");
    C("blank for T", "2007-03-08 09:05:04Z", "");
    C("no seconds", "2007-03-08T09:05Z", "");
    C("point without decimals", "2007-03-08T09:05:04.Z", "");
    C("30 February", "2007-02-30T00:00:00Z", "");
    C("hour 25", "2007-03-08T25:00:00Z", "");
    C("offset without colon", "2007-03-08T09:05:04+0800", "");
    C("offset beyond 14 h", "2007-03-08T09:05:04+15:00", "");
    C("other zone letter", "2007-03-08T09:05:04A", "");
    C("date only", "2007-03-08", "");
}

void TestTrackTexts::fromIso()
{
    QFETCH(QString, text);
    const std::optional<TrackTime> t = TrackTime::fromIso(text);
    QTEST(t ? t->isoText() : QString(), "iso");
}

void TestTrackTexts::fieldsBack_data()
{
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("date"); // empty: the two digits cannot hold the year
    QTest::newRow("1980") << "1980-01-01T00:00:00Z" << QByteArray("000000") << QByteArray("010180");
    QTest::newRow("2079") << "2079-12-31T23:59:59.9Z" << QByteArray("235959.9") << QByteArray("311279");
    // One second before the range of two-digit years. Only the date is missing; the time field is
    // still given.
    QTest::newRow("1979") << "1979-12-31T23:59:59Z" << QByteArray("235959") << QByteArray();
    QTest::newRow("2080") << "2080-01-01T00:00:00Z" << QByteArray("000000") << QByteArray();
}

void TestTrackTexts::fieldsBack()
{
    QFETCH(QString, iso);
    const std::optional<TrackTime> t = TrackTime::fromIso(iso);
    QVERIFY(t);
    QTEST(t->timeField(), "time");
    // No date is turned into an empty field, as the rows for 1979 and 2080 expect.
    QTEST(t->dateField().value_or(QByteArray()), "date");
}

void TestTrackTexts::secondsBetween()
{
    // Takes the value without a check, so the fields passed in must be readable ones.
    const auto at = [](const char *time, const char *date) { return *TrackTime::fromFields(time, date); };
    // Half a second to midnight and 1.25 s after it. The result is second minus first, so swapping
    // the two gives -1.75.
    QCOMPARE(TrackTime::secondsBetween(at("235959.5", "311299"), at("000001.25", "010100")), 1.75);
    QCOMPARE(TrackTime::secondsBetween(at("000001.25", "010100"), at("235959.5", "311299")), -1.75);
    QCOMPARE(TrackTime::secondsBetween(at("120000", "010124"), at("120000", "020124")), 86400.0);
}

QTEST_GUILESS_MAIN(TestTrackTexts)
#include "test_track_texts.moc"
