#include "DigSelectGPSLog.h"

#include "GbkDecode.h"
#include "ListDialogLayout.h"

#include <QListWidget>
#include <QPushButton>

DigSelectGPSLog::DigSelectGPSLog(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ZBaseDialog(parent, name, modal, flags)
{
}

DigSelectGPSLog::~DigSelectGPSLog() = default;

void DigSelectGPSLog::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString folder,
                               QString pattern)
{
    dlgWidth = width;
    dlgHeight = height;
    codec = textCodec;
    util = utility;
    dirPath = folder;
    nameFilter = pattern;
}

void DigSelectGPSLog::init()
{
    const int w = dlgWidth;
    const int h = dlgHeight;
    listBox = addTitleAndList(this, codec, "TrackSelection", w, h);

    shownEntries = listFolder(dirPath, nameFilter);
    for (const FolderEntry &entry : shownEntries)
        listBox->addItem(decodeGbk(codec, entry.name));

    okButton = addBottomButton(this, codec, "OK  ", 0, w / 2, h);
    cancelButton = addBottomButton(this, codec, "Cancel", w / 2, w / 2, h);
    connect(okButton, &QPushButton::clicked, this, &DigSelectGPSLog::getSelectName);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::accept);
}

void DigSelectGPSLog::getSelectName()
{
    doneWithCurrentRow(this, listBox);
}
