// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ListDialog.h"

#include <QString>

// The device list of the last Bluetooth scan: one row per device line of the
// scan file, showing the caller's name table entry of the same number. OK
// ends the dialog with 100 + the current row, ReScan with 9, Cancel with 1.
// The name and address tables and the scan file's path stay the caller's.
class OrvaneSelectBTGPS : public ListDialog
{
    Q_OBJECT
public:
    static constexpr int rescanResult = 9;

    OrvaneSelectBTGPS(QWidget *parent, const char *name, int modal, unsigned int flags);
    ~OrvaneSelectBTGPS() override;

    void setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString *scanFilePath,
                  QString *nameTable, QString *addrTable);
    void init();

    QString *names = nullptr; // raw bytes, one byte per character
    QString *addrs = nullptr;
    QPushButton *rescanButton = nullptr;
    QString *scanFile = nullptr;

public slots:
    void resetscan();
};
