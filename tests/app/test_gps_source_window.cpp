// SPDX-License-Identifier: GPL-3.0-or-later
// The window with a source named on the command line: positions from the
// start through the serial road's handler, the grey look of a position that
// is no longer current (the clock driven, no waiting), a recording from a
// replayed capture, and the Bluetooth receiver replacing the source.
#include "GpsSource.h"
#include "ModalAnswers.h"
#include "OrvaneCore.h"
#include "PositionSource.h"
#include "TestSupport.h"
#include "TinyMapWindow.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(GpsFix)

namespace {
const QColor blue(0, 0, 255), red(255, 0, 0), grey(128, 128, 128), black(0, 0, 0);

struct MapWindow : TinyMapWindow
{
    qint64 now = 1000000; // the freshness clock, driven by the test

    MapWindow() { freshness.setClock([this] { return now; }); }
    QImage shot()
    {
        QImage image(240, 320, QImage::Format_RGB32);
        render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    // Colours of the marker's ring (left of the point) and arrow (heading 90,
    // right of it).
    std::pair<QColor, QColor> marker()
    {
        const QImage image = shot();
        const QPoint at = core->transformNumericToScreen(gpsLong, gpsLat);
        return {image.pixelColor(at.x() - 12, at.y()), image.pixelColor(at.x() + 5, at.y())};
    }
    // Pixels of the panel's longitude value (right of its label's full-width colon) in black (normal) or grey.
    int panelValuePixels(const QColor &colour)
    {
        const QImage image = shot();
        int n = 0;
        for (int y = 246; y <= 260; ++y)
            for (int x = 56; x < 160; ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
};

QString writeLog(const QTemporaryDir &dir, const QByteArrayList &times)
{
    QByteArray log;
    for (const QByteArray &time : times)
        log += "$GPRMC," + time + ",A,3918.0000,N,11618.0000,E,5.0,90.0,230394,,\r\n";
    const QString path = dir.filePath(QStringLiteral("log.nmea"));
    return writeFileBytes(path, log) ? path : QString();
}

GpsSource sourceFor(const QString &text)
{
    QString error;
    const std::optional<GpsSource> source = GpsSource::parse(text, error);
    if (!source)
        qFatal("%s", qPrintable(error));
    return *source;
}
} // namespace

class TestGpsSourceWindow : public QObject
{
    Q_OBJECT
private slots:
    // A position, 10 s without one, a position again, the link gone.
    void staleTurnsGrey()
    {
        QTemporaryDir dir;
        const QString log = writeLog(dir, {"120000", "120001", "120002"});
        MapWindow w;
        w.useGpsSource(sourceFor(QStringLiteral("replay:") + log + QStringLiteral("@4")));
        QSignalSpy fixes(w.gpsSource, &PositionSource::fixReady);
        QSignalSpy lost(w.gpsSource, &PositionSource::linkLost);
        // The first position came at start: centred on it, in colour.
        QCOMPARE(w.gpsLat, 39 * 10000000 + 18 * 166666);
        QVERIFY(w.centredOnFix == 1);
        auto [ring, arrow] = w.marker();
        QVERIFY(ring == blue || ring == red);
        QCOMPARE(arrow, blue);
        QVERIFY(w.panelValuePixels(black) > 0);
        QCOMPARE(w.panelValuePixels(grey), 0);

        w.now += 9999;
        w.checkFreshness();
        QCOMPARE(w.marker().second, blue);
        w.now += 1;
        w.checkFreshness();
        std::tie(ring, arrow) = w.marker();
        QCOMPARE(ring, grey);
        QCOMPARE(arrow, grey);
        QCOMPARE(w.panelValuePixels(black), 0);
        QVERIFY(w.panelValuePixels(grey) > 0);

        QVERIFY(fixes.wait(3000)); // the next position restores the look
        std::tie(ring, arrow) = w.marker();
        QVERIFY(ring == blue || ring == red);
        QCOMPARE(arrow, blue);

        QVERIFY(lost.wait(3000)); // the end of the log: grey at once
        QCOMPARE(w.marker().first, grey);
    }

    // The phone's road keeps its look: without a source nothing turns grey.
    void noSourceNoGrey()
    {
        MapWindow w;
        GpsFix fix;
        fix.lon = 1163000000;
        fix.lat = 393000000;
        fix.heading = 90;
        w.handleFix(fix);
        w.now += 60000;
        w.checkFreshness();
        QCOMPARE(w.marker().second, blue);
    }

    // A recording from a replayed capture holds the lines orvanetool track
    // gives for the same capture, from the position the recording began at.
    void recordingFromAReplay()
    {
        const QString capture = sharedDataDir() + QStringLiteral("/nmea/nmea-rtk.log");
        if (sharedDataDir().isEmpty() || !QFile::exists(capture))
            QSKIP("the shared NMEA captures are absent");
        const ToolRun track = runOrvanetool({QStringLiteral("track"), capture, QStringLiteral("--out"), QStringLiteral("-")});
        QCOMPARE(track.exitCode, 0);
        const QByteArrayList expected = track.out.split('\n');

        MapWindow w;
        QVERIFY(QDir().mkpath(w.trackFolder()));
        int handled = 0;
        int startedAfter = -1;
        w.useGpsSource(sourceFor(QStringLiteral("replay:") + capture + QStringLiteral("@1000")));
        // Counted after the window's own handler: the first fix came at start.
        handled = 1;
        connect(w.gpsSource, &PositionSource::fixReady, &w, [&] {
            ++handled;
            if (startedAfter < 0 && w.gpsLong != 0) {
                w.StartRecGpsLog();
                startedAfter = handled;
            }
        });
        QSignalSpy lost(w.gpsSource, &PositionSource::linkLost);
        QVERIFY(lost.wait(30000));
        QVERIFY(w.recording == 1);
        QStringList texts;
        closeNextBox(&texts);
        w.StopRecGpsLog();
        QCOMPARE(texts, QStringList{QStringLiteral("Record Success")});
        const QStringList files = QDir(w.trackFolder()).entryList({QStringLiteral("*.txt")});
        QCOMPARE(files.size(), 1);
        const QByteArrayList recorded = readFileBytes(w.trackFolder() + u'/' + files.first()).split('\n');
        QVERIFY(recorded.size() > 10);
        QCOMPARE(recorded, expected.mid(startedAfter));
    }

    // A device that is no receiver's line is said once, then tried quietly.
    void unusableDeviceSaidOnce()
    {
        MapWindow w;
        // Under the device root, as every device path.
        QVERIFY(writeFileBytes(w.root.place(QStringLiteral("/dev/ttyUSB0")), QByteArray()));
        QStringList texts;
        closeNextBox(&texts);
        closeNextBox(&texts); // would answer a second box
        w.useGpsSource(sourceFor(QStringLiteral("/dev/ttyUSB0@4800")));
        QTest::qWait(2500); // two more tries
        QCOMPARE(texts, QStringList{QStringLiteral("GPS device unusable: not a terminal")});
        QVERIFY(w.gpsSource);
    }

    // Choosing a receiver with the Bluetooth button replaces the source.
    void bluetoothReceiverReplacesTheSource()
    {
        QTemporaryDir dir;
        const QString log = writeLog(dir, {"120000", "120001"});
        MapWindow w;
        w.useGpsSource(sourceFor(QStringLiteral("replay:") + log));
        QVERIFY(w.gpsSource);
        w.btStarted = 1; // no bring-up: the stand-ins on PATH take rfcomm
        QString address = QStringLiteral("00:11:22:33:44:55");
        w.startLisiter(&address);
        QVERIFY(!w.gpsSource);
        QVERIFY(!w.positionStale());
        QVERIFY(w.serialTimer->isActive());
    }
};

QTEST_MAIN(TestGpsSourceWindow)
#include "test_gps_source_window.moc"
