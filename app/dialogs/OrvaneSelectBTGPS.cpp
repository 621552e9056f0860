// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneSelectBTGPS.h"

#include "GbkDecode.h"
#include "ScanDeviceLine.h"

#include <QListWidget>
#include <QPushButton>

OrvaneSelectBTGPS::OrvaneSelectBTGPS(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ListDialog(parent, name, modal, flags)
{
}

OrvaneSelectBTGPS::~OrvaneSelectBTGPS() = default;

void OrvaneSelectBTGPS::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility,
                                 QString *scanFilePath, QString *nameTable, QString *addrTable)
{
    setCommonParam(width, height, textCodec, utility);
    scanFile = scanFilePath;
    names = nameTable;
    addrs = addrTable;
}

void OrvaneSelectBTGPS::init()
{
    addTitleAndList("ChooseEquipmnt");

    // Row n is device line n of the scan file, the line that filled entry n of
    // the caller's tables; only the names are shown. The tables were filled
    // from the file just before (a device line's address holds its ":", so is
    // never empty), and the file is not read a second time.
    if (names && addrs)
        for (int n = 0; n < scanTableSize && !addrs[n].isEmpty(); ++n)
            listBox->addItem(decodeGbk(codec, names[n].toLatin1()));

    const int third = dlgWidth / 3;
    addOkButton(third);
    rescanButton = addBottomButton("ReScan..", third, third);
    addCancelButton(2 * third, third);
    connect(rescanButton, &QPushButton::clicked, this, &OrvaneSelectBTGPS::resetscan);
}

void OrvaneSelectBTGPS::resetscan()
{
    done(rescanResult);
}
