// SPDX-License-Identifier: GPL-3.0-or-later
// The GPS commands of the window: the serial poll, follow mode, track
// recording and track display.
#include "OrvaneUI.h"

#include "BluetoothFiles.h"
#include "DevicePath.h"
#include "DigSelectGPSLog.h"
#include "FolderListing.h"
#include "FollowBox.h"
#include "GpsPosition.h"
#include "MapBTGPS.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "TrackLayer.h"
#include "TrackRecorder.h"
#include "WrapInt.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int maxFailedOpens = 60; // one a second: about a minute
const char trackPattern[] = "*.txt";

// Non-blocking: neither the open (an RFCOMM device connects on open) nor a
// read may hold the window; the poll waits for input instead.
int openSerialDevice()
{
    const QByteArray path = QFile::encodeName(devicePath(QString::fromLatin1(serialDevicePhonePath)));
    return ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// 19200 baud, 8 data bits, no parity, 1 stop bit, by the worker's two set-up
// operations (a worker made only for them, never started).
bool configureSerialLine(OrvaneUI *window, int fd)
{
    MapBTGPS worker(window, false);
    worker.set_speed(fd, 19200);
    return worker.set_Parity(fd, 8, 1, 'N');
}

// A descriptor whose terminal no longer answers belongs to a link that is gone.
bool lineAnswers(int fd)
{
    termios settings{};
    return tcgetattr(fd, &settings) == 0;
}
} // namespace

void OrvaneUI::OpenRfcomm0()
{
    if (openAttempts > maxFailedOpens) {
        serialTimer->stop();
        openAttempts = 0;
        util->showMsg("Bluetooth Comm Apart  ", this);
        return;
    }
    if (serialFd == -1) {
        serialFd = openSerialDevice();
        if (serialFd < 0) {
            serialFd = -1;
            openAttempts = wrapAdd(openAttempts, 1);
            return;
        }
        serialPoll.restart();
        // Configured once per open: the set-up clears the input queue, which
        // on a later tick would throw away the lines the tick is there for.
        if (!configureSerialLine(this, serialFd)) {
            ::close(serialFd);
            serialFd = -1;
            return;
        }
    } else if (!lineAnswers(serialFd)) {
        ::close(serialFd);
        serialFd = -1;
        return;
    }

    const GpsTickResult tick = serialPoll.tick(serialFd);
    if (tick.linkGone) {
        // The next tick opens the device anew.
        ::close(serialFd);
        serialFd = -1;
    }
    if (tick.haveFix)
        handleFix(tick.fix); // with the altitude in force when it came
    if (tick.heightSet)
        gpsHeight = tick.height; // a GGA after the newest RMC counts from the next one
}

void OrvaneUI::handleFix(const GpsFix &fix)
{
    gpsSpeed = fix.speed;
    gpsHeading = fix.heading;
    gpsHeight = fix.height;
    gpsLong = fix.lon;
    gpsLat = fix.lat;
    if (loadState == 1)
        positionUpdate();
    if (recording == 1 && !writeTrackLine(*trackStream, *trackFile, fix)) {
        // A line that did not reach the file ends the recording at once;
        // the next stop reports the failure.
        recording = 0;
        trackFailed = 1;
        closeTrackFile(trackFile, trackStream);
    }
}

void OrvaneUI::positionUpdate()
{
    blinkPhase = blinkPhase == 1 ? 0 : 1;
    const FollowBox box = FollowBox::of(core->viewRect); // before any move below
    const bool known = positionKnown(gpsLong, gpsLat);

    // The view is centred once, on the first known position: sentences
    // without a fix (position 0, 0) come first on most receivers.
    if (centredOnFix == 0 && known) {
        centredOnFix = 1;
        core->setMapCenter(gpsLong, gpsLat);
        map_repaint();
        repaintNow();
    }
    fixCount = wrapAdd(fixCount, 1);

    if (following == 1 && known && !box.contains(gpsLong, gpsLat)) {
        core->setMapCenter(gpsLong, gpsLat);
        map_repaint();
        return;
    }
    repaintNow(); // the marker and the panel move over the unchanged map
}

void OrvaneUI::StartZZ()
{
    following = 1;
    util->showMsg("Began to follow", this);
}

void OrvaneUI::StopZZ()
{
    following = 0;
    util->showMsg("Stop Tracking", this);
}

void OrvaneUI::StartRecGpsLog()
{
    if (!positionKnown(gpsLong, gpsLat)) {
        util->showMsg("Reconnect BluetoothGPS", this);
        return;
    }
    if (recording == 1) {
        util->showMsg("RecordHasBeenRunInTheProcess", this);
        return;
    }
    QFile *file = createTrackFile(trackFolder(), trackBaseName(QDateTime::currentDateTime()));
    if (!file) {
        util->showMsg("Record Failed", this);
        return;
    }
    recording = 1;
    trackFile = file;
    trackStream = trackStreamFor(file);
}

void OrvaneUI::StopRecGpsLog()
{
    recording = 0;
    const bool closed = closeTrackFile(trackFile, trackStream);
    const bool failed = trackFailed == 1 || !closed;
    trackFailed = 0;
    util->showMsg(failed ? "Record Failed" : "Record Success", this);
}

namespace {
// The track folder's entries as the track list shows them: row k is entry k,
// by the raw bytes of its path (track names may be GBK). The one place the
// window lists that folder.
QByteArray trackFileAtRow(const QString &folder, int row)
{
    const QList<FolderEntry> entries = listFolder(folder, QString::fromLatin1(trackPattern));
    return row >= 0 && row < entries.size() ? entries.at(row).path : QByteArray();
}
} // namespace

void OrvaneUI::SelectGpsLog()
{
    if (loadState != 1) {
        util->showMsg("Load Maps     ", this);
        return;
    }
    auto *dialog = new DigSelectGPSLog(this, "SelectGPSLog", 1, 0);
    helpShown = 0;
    dialog->resize(ListDialog::openWidth, ListDialog::openHeight);
    dialog->setParam(ListDialog::openWidth, ListDialog::openHeight, codec, util, trackFolder(),
                     QString::fromLatin1(trackPattern));
    dialog->init();
    dialog->show();
    const int r = dialog->exec();
    delete dialog;
    if (r < ListDialog::firstResult)
        return;
    showgpstrace(trackFileAtRow(trackFolder(), r - ListDialog::firstResult));
    // Rendered and shown now: closing the dialog need not paint the window,
    // and without a receiver nothing else would until the stylus moves.
    map_repaint();
}

void OrvaneUI::showgpstrace(const QString &trackPath)
{
    showgpstrace(QFile::encodeName(trackPath));
}

void OrvaneUI::showgpstrace(const QByteArray &trackPath)
{
    fillTrackLayer(trackPath, *data); // a file that cannot be opened leaves the layer as it was
}
