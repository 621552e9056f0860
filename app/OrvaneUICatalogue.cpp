// SPDX-License-Identifier: GPL-3.0-or-later
// The map catalogue: the map list dialog over the two map folders, then the
// loading screen, and half a second later the read of the chosen map.
#include "OrvaneUI.h"

#include "DevicePath.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneSelectData.h"
#include "OrvaneUtil.h"

#include <QTimer>

namespace {
const char diskMaps[] = "/diska/MyPrograms";
const char cardMaps[] = "/mmc/mmca1/Maps";
const char mapPattern[] = "*.mapdata";
constexpr int loadDelayMs = 500; // lets the loading screen show before the read blocks
} // namespace

void OrvaneUI::shwomaplist()
{
    auto *dialog = new OrvaneSelectData(this, "SelectData", 1, 0);
    helpShown = 0;
    dialog->resize(ListDialog::openWidth, ListDialog::openHeight);
    dialog->setParam(ListDialog::openWidth, ListDialog::openHeight, codec, util,
                     devicePath(QString::fromLatin1(diskMaps)), devicePath(QString::fromLatin1(cardMaps)),
                     QString::fromLatin1(mapPattern));
    dialog->init();
    dialog->show();
    const int r = dialog->exec();
    // The chosen row is turned into a file through the listing the user saw:
    // a second listing could differ if a file came or went in between.
    const QList<FolderEntry> listed = dialog->entries();
    delete dialog;

    const int row = r - ListDialog::firstResult;
    if (row < 0 || row >= listed.size())
        return; // nothing chosen
    const QByteArray path = listed.at(row).path;
    // The map that is open (or being opened) chosen again: nothing to do. The
    // file decides, not the row, which a file added in between shifts.
    // mapCode is -1 after a failed load, so that entry can be retried.
    if (mapCode != -1 && path == mapPath)
        return;

    loading = 1;
    mapCode = r;
    mapTitle = util->getMapName(path).value_or(QByteArray());
    mapPath = path;

    loadTimer->setSingleShot(true);
    loadTimer->start(loadDelayMs);
    repaintNow(); // the loading screen with the new title
}

void OrvaneUI::slLoadData()
{
    if (loadState == 1)
        data->cleardata();
    data->setOrvaneUtil(util, this, mapPath);
    loadState = data->loaddata(); // repaints the window before each layer
    if (loadState == 1) {
        data->layersRead = 0;
        core->setData(data, util, this);
        loading = 0;
        map_repaint();
        return;
    }

    util->showMsg("LoadingDataFail", this);
    util->showMsg(loadState, this);
    // The store is empty now; the view lets go of it so that the window shows
    // the screen for no open map, not the last picture of the old one.
    core->setData(nullptr, util, this);
    // Forget the failed choice: the user may fix the file or insert the card
    // and pick the same entry again.
    mapCode = -1;
    loading = 0;
    repaintNow();
}
