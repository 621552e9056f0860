// SPDX-License-Identifier: GPL-3.0-or-later
// The Bluetooth commands of the window: the button, the scan result and the
// device dialog, the connection of the chosen receiver, the stop at exit.
#include "OrvaneUI.h"

#include "BluetoothCommand.h"
#include "BluetoothFiles.h"
#include "DevicePath.h"
#include "GbkDecode.h"
#include "MapBTGPS.h"
#include "OrvaneSelectBTGPS.h"
#include "OrvaneUtil.h"
#include "ReceiverAddress.h"
#include "ScanDeviceLine.h"
#include "TimeScale.h"
#include "ZMessageBox.h"

#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <chrono>
#include <unistd.h>

namespace {
// The modal box shown while a bring-up runs; it closes by itself after its
// time (or earlier, by the user). The scan file is read only after it.
void showWaitBox(OrvaneUI *window, const char *text, int seconds)
{
    auto *box = new ZMessageBox(window, QPixmap(), decodeGbk(window->codec, text),
                                std::chrono::milliseconds(scaledMilliseconds(seconds)), 1);
    box->exec();
    delete box;
}
} // namespace

// One bring-up at a time (the wait box may be closed early and the button
// pressed again): while one runs the user is told so, rather than being
// shown a scan file still being written or "not found" for a scan never made.
bool OrvaneUI::bringUpIsBusy()
{
    if (!MapBTGPS::bringUpRunning())
        return false;
    util->showMsg("Bluetooth busy, wait", this);
    return true;
}

void OrvaneUI::menu_btgps()
{
    if (bringUpIsBusy())
        return;
    // A list from an earlier scan is offered at once; the stack is then
    // brought up again before a device is connected.
    if (QFile::exists(scanFilePath(toolFolder()))) {
        btStarted = 0;
        btscanresult();
        return;
    }
    MapBTGPS::launch(this, true);
    btStarted = 1;
    showWaitBox(this, "Search GPS.Wait30sec", 30);
    scanTimer->setSingleShot(true);
    scanTimer->start(200);
}

void OrvaneUI::btscanresult()
{
    for (int i = 0; i < scanTableSize; ++i) {
        btNames[i].clear();
        btAddrs[i].clear();
    }
    QString scanFile = scanFilePath(toolFolder());
    int found = 0;
    if (QFile::exists(scanFile)) {
        // At most one line per table entry, so that the dialog (which reads
        // the file the same way) offers no row without an entry.
        const auto lines = readScanDeviceLines(scanFile, scanTableSize);
        if (!lines) {
            util->showMsg("Bluetooth find Failed", this);
        } else {
            for (const QByteArray &line : *lines) {
                const ScanDeviceLine device = ScanDeviceLine::fromLine(line);
                btAddrs[found] = QString::fromLatin1(device.address);
                btNames[found] = QString::fromLatin1(device.name);
                ++found;
            }
        }
    }
    if (found == 0) {
        util->showMsg("Bluetooth GPS not found", this);
        removescanfile();
        return;
    }

    helpShown = 0;
    auto *dialog = new OrvaneSelectBTGPS(this, "SelectBTGPS", 1, 0);
    dialog->resize(ListDialog::openWidth, ListDialog::openHeight);
    dialog->setParam(ListDialog::openWidth, ListDialog::openHeight, codec, util, &scanFile, btNames, btAddrs);
    dialog->init();
    dialog->show();
    const int result = dialog->exec();
    delete dialog;

    if (result >= ListDialog::firstResult && result - ListDialog::firstResult < scanTableSize)
        startLisiter(&btAddrs[result - ListDialog::firstResult]);
    else if (result == OrvaneSelectBTGPS::rescanResult) {
        removescanfile();
        menu_btgps();
    }
}

void OrvaneUI::removescanfile()
{
    QFile::remove(scanFilePath(toolFolder()));
}

void OrvaneUI::startLisiter(QString *address)
{
    // Only a well-formed address goes to rfcomm; a malformed device line
    // connects nothing.
    const QString receiver = address ? address->trimmed() : QString();
    if (!isReceiverAddress(receiver))
        return;

    if (!btStarted) {
        if (bringUpIsBusy())
            return;
        MapBTGPS::launch(this, false);
        btStarted = 1;
        showWaitBox(this, "BluetoothActivate 20sec", 20);
    }
    // The phone's receiver replaces a source named on the command line.
    dropGpsSource();
    // rfcomm holds the channel for as long as it runs, in the background; the
    // serial poll opens the same device path it is given.
    const QString device = devicePath(QString::fromLatin1(serialDevicePhonePath));
    startToolInBackground(toolFolder() + QStringLiteral("/bin/rfcomm"), {QStringLiteral("connect"), device, receiver});
    // A descriptor of an earlier connection is stale now; it is closed, not
    // leaked, before the poll opens the device again.
    if (serialFd >= 0)
        ::close(serialFd);
    serialFd = -1;
    openAttempts = 0;
    serialTimer->setSingleShot(false);
    serialTimer->start(1000);
}

void OrvaneUI::stopBluetoothOnExit()
{
    stopBluetoothProcesses();
    MapBTGPS worker(this, false);
    worker.killbt();
}

// What the window started ends with it: a bring-up still running, and the
// rfcomm of a connection.
void OrvaneUI::stopBluetoothProcesses()
{
    MapBTGPS::stopRunning();
    stopBackgroundTools();
}
