// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: what it builds at start-up, where its files live, its menu,
// the two small commands of the shell (about, help) and the exit command.
#include "OrvaneUI.h"

#include "DevicePath.h"
#include "GbkDecode.h"
#include "OrvaneCore.h"
#include "OrvaneData.h"
#include "OrvaneFont.h"
#include "OrvaneMenuStyle.h"
#include "OrvaneUtil.h"
#include "ScreenGeometry.h"

#include <QFile>
#include <QMenu>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

namespace {
// The program's folders on the internal disk and on the memory card.
const char diskInstall[] = "/diska/.system/QTDownLoad/orvane";
const char cardInstall[] = "/mmc/mmca1/.system/QTDownLoad/orvane";

// A folder of the installation, as a device path.
QString installed(bool onDisk, const char *folder)
{
    return devicePath(QString::fromLatin1(onDisk ? diskInstall : cardInstall) + QString::fromLatin1(folder));
}

// Menu texts are GBK bytes, used exactly as they stand (trailing blanks too).
// A null text is a separator line.
struct MenuEntry
{
    const char *text;
    void (OrvaneUI::*slot)();
};

const MenuEntry menuEntries[] = {
    {"Open Map ", &OrvaneUI::shwomaplist},
    {"Inquiry", &OrvaneUI::menu_query},
    {nullptr, nullptr},
    {"Track..", &OrvaneUI::StartZZ},
    {"StopTracking", &OrvaneUI::StopZZ},
    {nullptr, nullptr},
    {"TrackRecord", &OrvaneUI::StartRecGpsLog},
    {"Record  ", &OrvaneUI::StopRecGpsLog},
    {"TrackInterval", &OrvaneUI::SelectGpsLog},
    {nullptr, nullptr},
    {"ON/Help  ", &OrvaneUI::menu_about},
    {nullptr, nullptr},
    {"From ", &OrvaneUI::close_me},
};
} // namespace

OrvaneUI::OrvaneUI(QWidget *parent, const char *name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // Every paint covers what it needs from the window's fields; repaints do
    // not erase first, so that drags and position updates stay cheap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    init();
    resize(ScreenGeometry::width, ScreenGeometry::height);
}

// The program never deletes its window; the members are released here so that
// a window made and dropped (as the tests do) leaves nothing behind.
OrvaneUI::~OrvaneUI()
{
    stopBluetoothProcesses();
    if (serialFd >= 0)
        ::close(serialFd);
    delete trackStream;
    delete trackFile;
    delete popupMenu;
    delete loadTimer;
    delete scanTimer;
    delete serialTimer;
    delete core;
    delete data;
    delete util;
}

// The plain fields (flags, states, drag corners, position, device tables)
// start with the values declared beside them in OrvaneUI.h; init() builds the
// objects the window owns. The constructor calls it once.
void OrvaneUI::init()
{
    data = new OrvaneData();

    loadTimer = new QTimer();
    scanTimer = new QTimer();
    serialTimer = new QTimer();
    connect(loadTimer, &QTimer::timeout, this, &OrvaneUI::slLoadData);
    connect(serialTimer, &QTimer::timeout, this, &OrvaneUI::OpenRfcomm0);
    connect(scanTimer, &QTimer::timeout, this, &OrvaneUI::btscanresult);

    codec = gbkCodec();

    util = new OrvaneUtil();
    util->setQTextCodec(codec);

    core = new OrvaneCore(ScreenGeometry::width, ScreenGeometry::mapHeight);
    mapAreaRect = QRect(QPoint(0, 0), QPoint(ScreenGeometry::width - 1, ScreenGeometry::mapBottom));

    // Only the presence of the card's marker file counts; any other answer
    // (no card, no file, unreadable) means the internal disk.
    if (QFile::exists(installed(false, "/res/readme.txt")))
        installedOnDisk = 0;

    toolbarImage = QImage(resourceFolder() + QStringLiteral("/menubar.png"));
    helpImage = QImage(resourceFolder() + QStringLiteral("/sp.png"));

    mainFont = orvaneFont(16);

    init_menu();
}

QString OrvaneUI::resourceFolder() const
{
    return installed(installedOnDisk, "/res");
}

QString OrvaneUI::toolFolder() const
{
    return installed(installedOnDisk, "/bluez");
}

QString OrvaneUI::trackFolder() const
{
    return devicePath(installedOnDisk ? QStringLiteral("/diska/MyPrograms") : QStringLiteral("/mmc/mmca1/"));
}

void OrvaneUI::init_menu()
{
    popupMenu = new QMenu();
    // The style belongs to the window, which deletes the menu before it.
    auto *menuStyle = new OrvaneMenuStyle;
    menuStyle->setParent(this);
    popupMenu->setStyle(menuStyle);
    menuCount = 9;
    for (const MenuEntry &entry : menuEntries) {
        if (!entry.text) {
            popupMenu->addSeparator();
            continue;
        }
        popupMenu->addAction(decodeGbk(codec, entry.text), this, entry.slot);
    }
}

namespace {
const char mapCredits[] = "\n\nMap data \u00a9 OpenStreetMap contributors, ODbL 1.0\nMade with Natural Earth";
} // namespace

void OrvaneUI::menu_about()
{
    // "A780/A768/E680" and the GBK words for "electronic map".
    QByteArray about("A780/A768/E680\xb5\xe7\xd7\xd3\xb5\xd8\xcd\xbc");
    about += "\n\nhttps://orvane.example.org";
    // The demo maps' credits; the copyright sign is not in GBK, so the
    // credit lines are added after decoding.
    util->showUnicodeMsg(decodeGbk(codec, about) + QString::fromUtf8(mapCredits), this);

    const QByteArray count = "Positioning" + QByteArray::number(fixCount) + "Times";
    util->showMsg(count, this);
}

void OrvaneUI::menu_help()
{
    helpShown = 1;
    repaintNow();
}

void OrvaneUI::close_me()
{
    stopBluetoothOnExit();
    // The view lets go of the store and the utility object before they go,
    // so that nothing is left pointing at them.
    core->setData(nullptr, nullptr, nullptr);
    delete data;
    data = nullptr;
    delete util;
    util = nullptr;
    emit closing();
}
