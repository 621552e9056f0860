#include "OrvaneSelectBTGPS.h"

#include "GbkDecode.h"
#include "ListDialogLayout.h"
#include "ScanFileLines.h"

#include <QListWidget>
#include <QPushButton>

OrvaneSelectBTGPS::OrvaneSelectBTGPS(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ZBaseDialog(parent, name, modal, flags)
{
}

OrvaneSelectBTGPS::~OrvaneSelectBTGPS() = default;

void OrvaneSelectBTGPS::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility,
                                 QString *scanFilePath, QString *nameTable, QString *addrTable)
{
    dlgWidth = width;
    dlgHeight = height;
    codec = textCodec;
    util = utility;
    scanFile = scanFilePath;
    names = nameTable;
    addrs = addrTable;
}

void OrvaneSelectBTGPS::init()
{
    const int w = dlgWidth;
    const int h = dlgHeight;
    listBox = addTitleAndList(this, codec, "ChooseEquipmnt", w, h);

    // Row n is device line n of the scan file, the line that filled entry n of
    // the caller's tables; only the names are shown.
    if (scanFile && names) {
        const auto lines = readScanDeviceLines(*scanFile);
        const int count = lines ? int(lines->size()) : 0;
        for (int n = 0; n < count; ++n)
            listBox->addItem(decodeGbk(codec, names[n].toLatin1()));
    }

    okButton = addBottomButton(this, codec, "OK  ", 0, w / 3, h);
    rescanButton = addBottomButton(this, codec, "ReScan..", w / 3, w / 3, h);
    cancelButton = addBottomButton(this, codec, "Cancel", 2 * (w / 3), w / 3, h);
    connect(okButton, &QPushButton::clicked, this, &OrvaneSelectBTGPS::getSelectName);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(rescanButton, &QPushButton::clicked, this, &OrvaneSelectBTGPS::resetscan);
}

void OrvaneSelectBTGPS::getSelectName()
{
    doneWithCurrentRow(this, listBox);
}

void OrvaneSelectBTGPS::resetscan()
{
    done(9);
}
