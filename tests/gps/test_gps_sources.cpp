// SPDX-License-Identifier: GPL-3.0-or-later
// The sources a user names: the one conversion of gpsd's reports into fixes,
// one fix per gpsd epoch, the source texts, and the log replay.
#include "GpsSource.h"
#include "GpsdEpochFilter.h"
#include "GpsdReport.h"
#include "ReplaySource.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// Builds gpsd reports, source texts and small logs by hand, feeds them to the conversion, the
// epoch filter, the parser and the replay, and compares the results with literal values. One
// helper makes a report and another flattens an optional fix into a line of text, so a table row
// can hold a whole conversion. The filter test depends on the order of its calls, because an offer
// meets the state the previous one left. The replay test needs an event loop and real time. The
// metatypes let reports sit in test tables and fixes in signal spies.
Q_DECLARE_METATYPE(GpsdReport)
Q_DECLARE_METATYPE(GpsFix)

namespace {
// Stands for a value gpsd did not report. It has to differ from 0, which is a real speed, course
// or height.
const double none = std::nan("");

timespec utc(int year, int month, int day, int hour, int minute, int second, long nanoseconds)
{
    // The date and time are read as UTC, so the expected texts do not depend on the time zone of
    // the machine.
    const qint64 seconds = QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
    return timespec{time_t(seconds), nanoseconds};
}

// Latitude comes before longitude here, while the fix text has longitude first. The default time
// reads as "003956.00,120419" in a fix.
GpsdReport report(int mode, double lat, double lon, double speed, double track, double altMSL, double altHAE,
                  std::optional<timespec> time = utc(2019, 4, 12, 0, 39, 56, 0))
{
    GpsdReport r;
    r.mode = mode;
    r.hasTime = time.has_value();
    if (time)
        r.time = *time;
    r.lat = lat;
    r.lon = lon;
    r.speed = speed;
    r.track = track;
    r.altMSL = altMSL;
    r.altHAE = altHAE;
    return r;
}

// The order is that of a track line: time, date, longitude, latitude, speed, heading, height. An
// absent fix becomes "none", which a fix with empty fields (",,0,0,0,0,0") cannot be mistaken for.
QByteArray fixText(const std::optional<GpsFix> &fix)
{
    if (!fix)
        return "none";
    return fix->time + ',' + fix->date + ',' + QByteArray::number(fix->lon) + ',' + QByteArray::number(fix->lat) + ','
           + QByteArray::number(fix->speed) + ',' + QByteArray::number(fix->heading) + ','
           + QByteArray::number(fix->height);
}
} // namespace

class TestGpsSources : public QObject
{
    Q_OBJECT
private slots:
    void reportToFix_data()
    {
        QTest::addColumn<GpsdReport>("in");
        QTest::addColumn<QByteArray>("out");
        // 3.601 m/s is 6.9998 knots, so the 7 shows that speed is rounded, while 84.9 and 14.7
        // become 84 and 14 by dropping the fraction. The height is the one above sea level, not
        // the 30.1 above the ellipsoid.
        QTest::newRow("south and west, 7 knots as 3.601 m/s")
            << report(3, -45.8775636, -170.5001093, 3.601, 84.9, 14.7, 30.1)
            << QByteArray("003956.00,120419,-1705001093,-458775636,7,84,14");
        // In units of 1e-7 degree the inputs are 0.5 and -1.5, which become 1 and -2.
        QTest::newRow("nearest unit, halves away from zero")
            << report(2, 0.00000005, -0.00000015, 0, 0, 0, 0) << QByteArray("003956.00,120419,-2,1,0,0,0");
        QTest::newRow("no speed, track or altitude: 0")
            << report(2, 48.1172995, 11.5166646, none, none, none, none)
            << QByteArray("003956.00,120419,115166646,481172995,0,0,0");
        // The ellipsoid height stands in when the sea level one is missing, and -12.7 is cut
        // towards zero to -12. A course of 359.99 stays 359 and so cannot turn into 360.
        QTest::newRow("only the height above the ellipsoid")
            << report(3, 1, 1, 0, 359.99, none, -12.7) << QByteArray("003956.00,120419,10000000,10000000,0,359,-12");
        // Rounding 0.999999999 s up would give 1.00 and carry into the next second; cutting gives
        // .99.
        QTest::newRow("midnight, hundredths truncated")
            << report(3, 1, 1, 0, 0, 5, 5, utc(2020, 2, 29, 0, 0, 0, 999999999))
            << QByteArray("000000.99,290220,10000000,10000000,0,0,5");
        QTest::newRow("the last second of a day and year")
            << report(3, 1, 1, 0, 0, 5, 5, utc(2019, 12, 31, 23, 59, 59, 500000000))
            << QByteArray("235959.50,311219,10000000,10000000,0,0,5");
        // The report does carry a latitude, longitude, speed and course, but the mode overrules
        // them and they come out as 0.
        QTest::newRow("mode 1: position not known, time kept")
            << report(1, 48, 11, 3, 90, 5, 5) << QByteArray("003956.00,120419,0,0,0,0,0");
        // Having neither time nor position still gives a fix, with empty time and date. Only a
        // claimed position that lacks its time or a coordinate gives none, as the next two rows
        // show.
        QTest::newRow("mode 0 without time") << report(0, none, none, none, none, none, none, std::nullopt)
                                             << QByteArray(",,0,0,0,0,0");
        QTest::newRow("a position without time is no report")
            << report(3, 48, 11, 0, 0, 0, 0, std::nullopt) << QByteArray("none");
        QTest::newRow("mode 2 without latitude") << report(2, none, 11, 0, 0, 0, 0) << QByteArray("none");
    }
    void reportToFix()
    {
        QFETCH(GpsdReport, in);
        QFETCH(QByteArray, out);
        QCOMPARE(fixText(gpsFixFromReport(in)), out);
    }

    // A fixed epoch reported twice, the first time without the course: one
    // fix, the later report's. A report with a course goes on at once, and
    // its epoch is not handed on again.
    void oneFixPerEpoch()
    {
        GpsdEpochFilter filter;
        const timespec first = utc(2019, 4, 12, 0, 39, 56, 0);
        const timespec second = utc(2019, 4, 12, 0, 39, 57, 0);
        // No course, so the report is held back and nothing comes out yet.
        QVERIFY(filter.offer(report(3, 1, 1, 1, none, 7, 7, first)).isEmpty());
        QVERIFY(filter.holding());
        QVERIFY(filter.offer(report(3, 1, 1, 1, none, 8, 8, first)).isEmpty()); // replaces the held one
        QList<GpsFix> out = filter.offer(report(3, 1, 1, 1, 45, 9, 9, first));
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().heading, 45);
        QVERIFY(!filter.holding());
        // The epoch has already been handed on, so a second report with a course for it is
        // dropped, even though the course differs.
        QVERIFY(filter.offer(report(3, 1, 1, 1, 46, 9, 9, first)).isEmpty());

        // Standing still (no course): held until the next epoch or flush.
        QVERIFY(filter.offer(report(3, 2, 2, 0, none, 3, 3, second)).isEmpty());
        // A new epoch pushes out the held one: the height 3 belongs to the earlier report. The new
        // report has no course either and takes its place, which is why flush() below still finds
        // 003958.00, and finds nothing the second time.
        out = filter.offer(report(3, 3, 3, 0, none, 4, 4, utc(2019, 4, 12, 0, 39, 58, 0)));
        QCOMPARE(out.size(), 1);
        QCOMPARE(out.first().height, 3);
        QCOMPARE(fixText(filter.flush()).left(9), QByteArray("003958.00"));
        QVERIFY(!filter.flush());
    }

    void sourceTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed"); // kind host port path baud factor, or "error"
        // Without a host and port the text means localhost and port 2947.
        QTest::newRow("gpsd") << "gpsd" << "gpsd localhost 2947";
        QTest::newRow("host") << "gpsd://gps.local" << "gpsd gps.local 2947";
        QTest::newRow("host and port") << "gpsd://127.0.0.1:3000" << "gpsd 127.0.0.1 3000";
        QTest::newRow("IPv6") << "gpsd://[::1]:3000" << "gpsd ::1 3000";
        QTest::newRow("port too big") << "gpsd://host:99999" << "error";
        QTest::newRow("port 0") << "gpsd://host:0" << "error";
        QTest::newRow("no host") << "gpsd://" << "error";
        // Baud 0 means that the text named no speed. An explicit "@0" is refused below, so the two
        // cannot be confused.
        QTest::newRow("device") << "/dev/ttyACM0" << "device /dev/ttyACM0 0";
        QTest::newRow("device at 4800") << "/dev/ttyUSB0@4800" << "device /dev/ttyUSB0 4800";
        QTest::newRow("device at 230400") << "/dev/ttyUSB0@230400" << "device /dev/ttyUSB0 230400";
        QTest::newRow("speed 0") << "/dev/ttyUSB0@0" << "error";
        QTest::newRow("speed abc") << "/dev/ttyUSB0@abc" << "error";
        QTest::newRow("speed not of the table") << "/dev/ttyUSB0@2400" << "error";
        QTest::newRow("unknown scheme") << "bluetooth://00:11" << "error";
        QTest::newRow("empty") << "" << "error";
        QTest::newRow("missing replay file") << "replay:/nonexistent/log.nmea" << "error";
    }
    void sourceTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        QString error;
        const std::optional<GpsSource> source = GpsSource::parse(text, error);
        if (parsed == QLatin1String("error")) {
            QVERIFY(!source);
            // A refusal has to come with a message, and one that fits on a single line.
            QVERIFY(!error.isEmpty() && !error.contains(u'\n'));
            return;
        }
        QVERIFY2(source, qPrintable(error));
        // Only gpsd and device sources are spelled out here; accepted replay texts are checked in
        // replayTexts().
        const QString got = source->kind == GpsSource::Gpsd
                                ? QStringLiteral("gpsd %1 %2").arg(source->host).arg(source->port)
                                : QStringLiteral("device %1 %2").arg(source->path).arg(source->baud);
        QCOMPARE(got, parsed);
    }

    // A replay file holding "@" is taken whole when it exists; otherwise the
    // part after the last "@" is the factor.
    void replayTexts()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("a@b.nmea"));
        // The file must exist before the text is parsed, since its existence decides whether
        // "@b.nmea" belongs to the name.
        QVERIFY(writeFileBytes(log, "$GPRMC\n"));
        QString error;
        std::optional<GpsSource> source = GpsSource::parse(QStringLiteral("replay:") + log, error);
        QVERIFY(source && source->kind == GpsSource::Replay && source->path == log && source->factor == 1);
        source = GpsSource::parse(QStringLiteral("replay:") + log + QStringLiteral("@2.5"), error);
        QVERIFY(source && source->path == log && source->factor == 2.5);
        QVERIFY(!GpsSource::parse(QStringLiteral("replay:") + log + QStringLiteral("@-1"), error));
        QVERIFY(!GpsSource::parse(QStringLiteral("replay:") + log + QStringLiteral("@x"), error));
    }

    // Every RMC in turn, at the pace of the times over the factor (one a
    // second where a time goes back or is missing), then the link is gone.
    void replayPace()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("log.nmea"));
        // The rest of an RMC sentence after its time field, so that the lines of the log differ
        // only in their times.
        const QByteArray rmc = ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W\r\n";
        // Gaps 2 s, back (1 s), missing (1 s), 0.5 s: 4.5 s at factor 20 is 225 ms.
        QVERIFY(writeFileBytes(log, "$GPRMC,120000" + rmc + "$GPGGA,1,2,3\r\n$GPRMC,120002" + rmc + "$GPRMC,115959"
                                        + rmc + "$GPRMC," + rmc + "$GPRMC,120003.5" + rmc.chopped(2)));
        ReplaySource replay(log, 20);
        // Both spies must be connected before start(), which emits the first fix before it
        // returns; the count is checked below without the event loop having run.
        QSignalSpy fixes(&replay, &PositionSource::fixReady);
        QSignalSpy lost(&replay, &PositionSource::linkLost);
        QElapsedTimer clock;
        clock.start();
        replay.start();
        QCOMPARE(fixes.size(), 1); // the first at once
        // Runs the event loop until the replay reports its end, or fails after five seconds.
        QVERIFY(lost.wait(5000));
        const qint64 took = clock.elapsed();
        QCOMPARE(fixes.size(), 5);
        QVERIFY2(took >= 220 && took < 2000, qPrintable(QString::number(took)));
        QStringList times;
        for (const QList<QVariant> &fix : fixes)
            times << QString::fromLatin1(fix.first().value<GpsFix>().time);
        // The times keep the log's own spelling and order, the backward step and the empty one
        // included. The GGA line gives no fix, and the last sentence counts although its line end
        // was cut off.
        QCOMPARE(times, QStringList({"120000", "120002", "115959", "", "120003.5"}));
    }

    void secondsOfDay()
    {
        // 12 * 3600 + 35 * 60 + 19 = 45319.
        QCOMPARE(ReplaySource::secondsOfDay("123519"), std::optional<double>(45319));
        QCOMPARE(ReplaySource::secondsOfDay("000000.25"), std::optional<double>(0.25));
        // Text that is not a time gives no value rather than 0, which would be midnight.
        QVERIFY(!ReplaySource::secondsOfDay(""));
        QVERIFY(!ReplaySource::secondsOfDay("12a519"));
        QVERIFY(!ReplaySource::secondsOfDay("123519,5"));
    }
};

QTEST_GUILESS_MAIN(TestGpsSources)
#include "test_gps_sources.moc"
