// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FixFreshness.h"
#include "GpsSerialPoll.h"
#include "ScanDeviceLine.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class OrvaneCore;
class OrvaneData;
class OrvaneUtil;
class PositionSource;
struct GpsSource;
class QFile;
class QMenu;
class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTextCodec;
class QTextStream;
class QTimer;

// The one full-screen window: the map area over the tool bar (their rows are
// in ScreenGeometry.h). Every command is one of its slots.
class OrvaneUI : public QWidget
{
    Q_OBJECT
public:
    explicit OrvaneUI(QWidget *parent = nullptr, const char *name = nullptr);
    ~OrvaneUI() override;

    void init();
    void init_menu();
    void map_repaint();
    void drawRect(QPainter *painter, int x1, int y1, int x2, int y2);
    void removescanfile();
    void startLisiter(QString *address);
    void showgpstrace(const QString &trackPath);
    void showgpstrace(const QByteArray &rawTrackPath); // as the folder listing names it

    // Paths under the install location chosen by installedOnDisk.
    QString resourceFolder() const;
    QString toolFolder() const;
    QString trackFolder() const;

    // Repaint the whole window now, without erasing it first.
    void repaintNow();

    // Exit step that stops the Bluetooth daemons, on the UI thread, through a
    // worker object that is never started.
    void stopBluetoothOnExit();
    // Ends the processes the window started: a running bring-up and rfcomm.
    void stopBluetoothProcesses();
    // Shows "Bluetooth busy, wait" and gives true while a bring-up runs.
    bool bringUpIsBusy();

    int toolIndex = -1;
    int mapCode = -1;
    OrvaneCore *core = nullptr;
    OrvaneUtil *util = nullptr;
    OrvaneData *data = nullptr;
    QString btNames[scanTableSize];
    QString btAddrs[scanTableSize];
    int gpsLong = 0;   // 10^-7 degree; 0 = no position
    int gpsLat = 0;    // 10^-7 degree; 0 = no position
    int gpsHeading = 0; // whole degrees
    int gpsSpeed = 0;   // whole knots
    int gpsHeight = 0;  // whole metres
    char installedOnDisk = 1;
    QFont mainFont;
    QTimer *loadTimer = nullptr;
    QTimer *scanTimer = nullptr;
    QTimer *serialTimer = nullptr;
    QByteArray mapTitle; // raw GBK
    QByteArray mapPath; // raw bytes, as the folder listing gave them
    char loading = 0;
    char following = 0;
    char btStarted = 0;
    char recording = 0;
    QImage toolbarImage;
    QImage helpImage;
    int blinkPhase = 0;
    QMenu *popupMenu = nullptr;
    QTextCodec *codec = nullptr;
    QRect mapAreaRect;
    int menuCount = 9;
    int loadState = -1;
    int helpShown = 0;
    int dragStartX = -1;
    int dragStartY = -1;
    int dragCurX = -1;
    int dragCurY = -1;
    int openAttempts = 0;
    int dragging = 0;
    QFile *trackFile = nullptr;
    QTextStream *trackStream = nullptr;
    int fixCount = 0;
    int serialFd = -1;
    // The first centring waits for a known position (centredOnFix); a track
    // line that failed makes the next stop report it (trackFailed); the serial
    // link keeps its partial line and last altitude across ticks (serialPoll).
    char centredOnFix = 0;
    char trackFailed = 0;
    GpsSerialPoll serialPoll;

    // A source named on the command line (orvane --gps), which a receiver
    // chosen with the Bluetooth button replaces. Its position turns grey when
    // it is no longer current (FixFreshness); the phone's road keeps the last
    // values in colour.
    PositionSource *gpsSource = nullptr;
    FixFreshness freshness;
    QTimer *freshnessTimer = nullptr;
    char staleShown = 0;
    char gpsProblemShown = 0;
    void useGpsSource(const GpsSource &source);
    void dropGpsSource();
    bool positionStale() const;
    void checkFreshness(); // repaints when the look has changed

    // One handled RMC: the position fields, the position update while a map
    // is open, the track line while recording.
    void handleFix(const GpsFix &fix);
    void positionUpdate();

public slots:
    void close_me();
    void menu_about();
    void menu_help();
    void menu_query();
    void shwomaplist();
    void slLoadData();
    void menu_btgps();
    void btscanresult();
    void OpenRfcomm0();
    void StartRecGpsLog();
    void StopRecGpsLog();
    void SelectGpsLog();
    void StartZZ();
    void StopZZ();

signals:
    void closing();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
