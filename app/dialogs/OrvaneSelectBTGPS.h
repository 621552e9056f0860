#pragma once
#include "ZBaseDialog.h"

#include <QString>

class OrvaneUtil;
class QListWidget;
class QPushButton;
class QTextCodec;

// The device list of the last Bluetooth scan: one row per device line of the
// scan file, showing the caller's name table entry of the same number. OK
// ends the dialog with 100 + the current row, ReScan with 9, Cancel with 1.
// The name and address tables and the scan file's path stay the caller's.
class OrvaneSelectBTGPS : public ZBaseDialog
{
    Q_OBJECT
public:
    OrvaneSelectBTGPS(QWidget *parent, const char *name, int modal, unsigned int flags);
    ~OrvaneSelectBTGPS() override;

    void setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString *scanFilePath,
                  QString *nameTable, QString *addrTable);
    void init();

    QString *names = nullptr; // raw bytes, one byte per character
    QString *addrs = nullptr;
    int dlgWidth = 0;
    int dlgHeight = 0;
    QTextCodec *codec = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *rescanButton = nullptr;
    OrvaneUtil *util = nullptr;
    QString *scanFile = nullptr;
    QListWidget *listBox = nullptr;

public slots:
    void getSelectName();
    void resetscan();
};
