// SPDX-License-Identifier: GPL-3.0-or-later
// A real gpsd (gpsfake over real receiver captures): orvanetool watch gives
// the fixes orvanetool nmea gives for the same capture, resumes when gpsd
// comes back, and the window shows, follows and records gpsd's positions.
#include "GpsFake.h"
#include "GpsSource.h"
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "PositionSource.h"
#include "ScreenGeometry.h"
#include "TestSupport.h"
#include "TinyMapWindow.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

// Plays receiver captures through gpsd and checks what its clients make of them. The first test
// matches the fixes of a live watch, by time of day, with those read straight from the same
// capture. The second cuts the connection under a running watch and restores it on the same port.
// The third drives the map window through its first position, follow mode and a recording, in that
// order, since later steps compare with the position and view the earlier ones left. Timeouts
// bound the waits, as gpsd delivers in real time.
Q_DECLARE_METATYPE(GpsFix)

namespace {
// The pace at which a capture is played, from which the agreement test also works out how long its
// watch must run.
constexpr double secondsPerSentence = 0.01;
// 166,666 units a minute against exact degrees: at most 40 units apart.
constexpr qint64 coordinateSlack = 41;

QString capturePath(const QString &name)
{
    return sharedDataDir() + QStringLiteral("/nmea/") + name;
}

void skipWithoutGpsd(const QString &capture)
{
    if (sharedDataDir().isEmpty() || !QFile::exists(capture))
        QSKIP("the shared NMEA captures are absent");
    if (!GpsFake::available())
        QSKIP("gpsfake (package gpsd-clients) is not installed");
}

QList<QJsonObject> jsonLines(const QByteArray &text)
{
    QList<QJsonObject> fixes;
    // Output ends with a line break, so the last piece of the split is empty and is passed over. A
    // line that is not JSON would become an empty object, whose numbers read as 0.
    for (const QByteArray &line : text.split('\n'))
        if (!line.isEmpty())
            fixes << QJsonDocument::fromJson(line).object();
    return fixes;
}

// The tenth of a second of the day a fix is matched by: gpsd writes the
// time truncated to hundredths (.997 as .99), receivers send up to ten fixes
// a second.
QString secondOf(const QJsonObject &fix)
{
    const QString time = fix.value(QStringLiteral("time")).toString();
    // Rounding, not cutting, makes both spellings meet: 003956.997 is 2396.997 s and 003956.99 is
    // 2396.99 s, and both give "23970". The date is left out of the key.
    const double seconds = time.left(2).toInt() * 3600 + time.mid(2, 2).toInt() * 60 + time.mid(4).toDouble();
    return QString::number(qRound64(seconds * 10));
}

qint64 number(const QJsonObject &fix, const char *key)
{
    // A missing key reads as 0, the same as a stored 0.
    return fix.value(QLatin1String(key)).toInteger();
}

// Tells whether a height can be compared. An RMC sentence carries none and a GGA does, so the
// height of a cycle is known at its RMC only if the GGA came first. The first of the two kinds in
// the file decides; a file with neither, or one that cannot be opened, counts as no.
bool ggaBeforeRmc(const QString &capture)
{
    QFile file(capture);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Characters 3 to 5 follow the "$" and the two-letter talker, so $GPGGA and $GNGGA both
        // match.
        if (line.size() > 6 && line.startsWith('$') && line.mid(3, 3) == "GGA")
            return true;
        if (line.size() > 6 && line.startsWith('$') && line.mid(3, 3) == "RMC")
            return false;
    }
    return false;
}

int sentenceCount(const QString &capture)
{
    // Counts line ends, so lines that are not sentences count too. It serves only to estimate the
    // playing time.
    return int(readFileBytes(capture).count('\n'));
}

} // namespace

class TestGpsd : public QObject
{
    Q_OBJECT
private slots:
    void watchAgreesWithNmea_data()
    {
        QTest::addColumn<QString>("capture");
        QTest::addColumn<bool>("compareDates"); // gpsd moves dates before 2019 by 1,024 weeks
        QTest::newRow("ch-4711") << "ch-4711.log" << false;
        QTest::newRow("nokia-ld-4w") << "nokia-ld-4w.log" << false;
        QTest::newRow("sirfstarv") << "sirfstarv-nmea.log" << true;
        QTest::newRow("nmea-rtk") << "nmea-rtk.log" << true;
        QTest::newRow("firefly-II") << "firefly-II.log" << false;
    }
    void watchAgreesWithNmea()
    {
        QFETCH(QString, capture);
        QFETCH(bool, compareDates);
        capture = capturePath(capture);
        skipWithoutGpsd(capture);
        // A capture of 1,000 lines takes 10 s at this pace, and 4 s are added: the watch runs for
        // 14 s. The limits for gpsd and for the tool are derived from that and are longer, so the
        // watch ends by itself.
        const int seconds = int(sentenceCount(capture) * secondsPerSentence) + 4;
        GpsFake gpsd;
        QVERIFY(gpsd.start(capture, secondsPerSentence, seconds + 30));
        const ToolRun watch = runOrvanetool({QStringLiteral("watch"), gpsd.source(), QStringLiteral("--seconds"),
                                             QString::number(seconds)},
                                            (seconds + 20) * 1000);
        QCOMPARE(watch.exitCode, 0);
        const ToolRun nmea = runOrvanetool({QStringLiteral("nmea"), capture});
        QCOMPARE(nmea.exitCode, 0);

        // The direct reading is the reference. Of several fixes in the same tenth of a second the
        // last one stays.
        QHash<QString, QJsonObject> bySecond;
        for (const QJsonObject &fix : jsonLines(nmea.out))
            bySecond.insert(secondOf(fix), fix);
        const bool compareHeights = ggaBeforeRmc(capture);
        int matched = 0;
        for (const QJsonObject &fix : jsonLines(watch.out)) {
            // The direct reading is not asked about fixes without a position.
            if (number(fix, "lon") == 0 && number(fix, "lat") == 0)
                continue; // no position
            const QString second = secondOf(fix);
            // Has to come before the lookup below, because operator[] would insert an empty object
            // for an unknown key.
            QVERIFY2(bySecond.contains(second), qPrintable(second));
            const QJsonObject &serial = bySecond[second];
            const QString where = capture + u' ' + second;
            // A minute is 166,666.67 units, so whole units lose two thirds of a unit per minute,
            // close to 40 units at 59.9999 minutes.
            QVERIFY2(qAbs(number(fix, "lon") - number(serial, "lon")) <= coordinateSlack, qPrintable(where));
            QVERIFY2(qAbs(number(fix, "lat") - number(serial, "lat")) <= coordinateSlack, qPrintable(where));
            QCOMPARE(number(fix, "speed"), number(serial, "speed"));
            QCOMPARE(number(fix, "heading"), number(serial, "heading"));
            if (compareDates)
                QCOMPARE(fix.value(QStringLiteral("date")), serial.value(QStringLiteral("date")));
            if (compareHeights)
                QCOMPARE(number(fix, "height"), number(serial, "height"));
            ++matched;
        }
        // Without this a watch that printed no position at all would pass, as the loop would have
        // compared nothing.
        QVERIFY2(matched >= 3, qPrintable(QString::fromLatin1(watch.out + watch.err)));
    }

    // gpsd stopped and started again while a watch runs: it says so once and
    // goes on printing fixes.
    void watchResumes()
    {
        const QString capture = capturePath(QStringLiteral("sirfstarv-nmea.log"));
        skipWithoutGpsd(capture);
        const double cycle = 0.05; // about 18 s for the capture
        GpsFake gpsd;
        QVERIFY(gpsd.start(capture, cycle, 60));
        QProcess watch;
        // Started as a separate process, because its output has to be read while it is still
        // running.
        startTargetProgram(watch, qEnvironmentVariable("ORVANETOOL"),
                           {QStringLiteral("watch"), gpsd.source(), QStringLiteral("--seconds"), QStringLiteral("40")});
        QVERIFY(watch.waitForStarted());
        QByteArray out;
        const auto fixesSoFar = [&] {
            // Reading empties the pipe, so the text is collected and counted from the beginning at
            // each call.
            out += watch.readAllStandardOutput();
            return out.count('\n');
        };
        QTRY_VERIFY_WITH_TIMEOUT(fixesSoFar() >= 2, 15000);
        gpsd.stop();
        QByteArray err;
        // The condition is evaluated again and again, and each round appends what is new; a
        // message that arrives in pieces is still found.
        QTRY_VERIFY_WITH_TIMEOUT((err += watch.readAllStandardError()).contains("lost"), 10000);
        // Counted only after the loss was announced, so that the two further fixes asked for below
        // come from the restarted gpsd.
        const qsizetype before = fixesSoFar();
        // The same port again, as the running watch was given its source once, at its start.
        QVERIFY(gpsd.start(capture, cycle, 60, gpsd.port()));
        QTRY_VERIFY_WITH_TIMEOUT(fixesSoFar() >= before + 2, 20000);
        err += watch.readAllStandardError();
        QCOMPARE(err.count("lost"), 1);
        watch.terminate();
        watch.waitForFinished();
    }

    // The window over gpsd: the panel and the marker at gpsd's first
    // position, follow mode, a recording.
    void windowOverGpsd()
    {
        const QString capture = capturePath(QStringLiteral("sirfstarv-nmea.log"));
        skipWithoutGpsd(capture);
        GpsFake gpsd;
        QVERIFY(gpsd.start(capture, 0.02, 60));
        TinyMapWindow w;
        QVERIFY(QDir().mkpath(w.trackFolder()));
        QString error;
        w.useGpsSource(*GpsSource::parse(gpsd.source(), error));
        // The source exists only after useGpsSource(), so the spy cannot be set up earlier.
        QSignalSpy fixes(w.gpsSource, &PositionSource::fixReady);
        QTRY_VERIFY_WITH_TIMEOUT(w.gpsLong != 0, 15000);
        // Copies, because the window's own values move on with later fixes.
        const qint32 firstLon = w.gpsLong, firstLat = w.gpsLat;
        // The capture's position: 44.069 N, 121.314 W.
        QVERIFY(qAbs(firstLat - 440689183) < 100000 && qAbs(firstLon + 1213142600) < 100000);
        QVERIFY(w.centredOn(firstLon, firstLat));
        QImage shot(240, 320, QImage::Format_RGB32);
        w.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        const QPoint at = w.core->transformNumericToScreen(firstLon, firstLat);
        // Samples one point of the marker's ring, 12 pixels left of the position and 3 below it.
        // The ring may be blue or red.
        const QColor ring = shot.pixelColor(at.x() - 12, at.y() + 3);
        QVERIFY2(ring == QColor(0, 0, 255) || ring == QColor(255, 0, 0), qPrintable(ring.name()));
        QCOMPARE(shot.pixelColor(0, ScreenGeometry::statusPanelTop), QColor(0, 0, 255)); // the panel's rule

        // Follow mode: a view moved away comes back to the next position.
        QStringList boxes;
        // Must be arranged before the call that opens the box, since a modal box blocks until it
        // is closed. The text of the box is added to the list.
        closeNextBox(&boxes);
        w.StartZZ();
        // Moves the view 5 degrees east, far enough that only following can bring it back.
        w.core->setMapCenter(firstLon + 50000000, firstLat);
        w.StartRecGpsLog();
        QVERIFY(w.recording == 1);
        // Forgets the fixes so far, so that the three awaited came after the view was moved and
        // the recording began.
        fixes.clear();
        QTRY_VERIFY_WITH_TIMEOUT(fixes.size() >= 3, 15000);
        QVERIFY(w.centredOn(w.gpsLong, w.gpsLat));
        closeNextBox(&boxes);
        w.StopRecGpsLog();
        QCOMPARE(boxes, (QStringList{QStringLiteral("Began to follow"), QStringLiteral("Record Success")}));
        const QStringList files = QDir(w.trackFolder()).entryList({QStringLiteral("*.txt")});
        QCOMPARE(files.size(), 1);
        const QByteArrayList lines = readFileBytes(w.trackFolder() + u'/' + files.first()).trimmed().split('\n');
        QVERIFY(lines.size() >= 3);
        // The comma ties the match to the start of a field: the longitude, -121.31 degrees in
        // units of 1e-7.
        QVERIFY2(lines.first().contains(",-12131"), lines.first().constData());
    }
};

// The window is a widget, so this test needs a full GUI application.
QTEST_MAIN(TestGpsd)
#include "test_gpsd.moc"
