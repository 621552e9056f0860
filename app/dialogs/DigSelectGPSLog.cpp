// SPDX-License-Identifier: GPL-3.0-or-later
#include "DigSelectGPSLog.h"

#include "GbkDecode.h"

#include <QListWidget>

DigSelectGPSLog::DigSelectGPSLog(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ListDialog(parent, name, modal, flags)
{
}

DigSelectGPSLog::~DigSelectGPSLog() = default;

// Call before init(), which takes the sizes, codec, folder and pattern from here.
void DigSelectGPSLog::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString folder,
                               QString pattern)
{
    setCommonParam(width, height, textCodec, utility);
    dirPath = folder;
    nameFilter = pattern;
}

void DigSelectGPSLog::init()
{
    addTitleAndList("TrackSelection");

    shownEntries = listFolder(dirPath, nameFilter);
    // No entry is skipped, even if its name decodes badly, because a row number is used as an
    // index into shownEntries.
    for (const FolderEntry &entry : shownEntries)
        listBox->addItem(decodeGbk(codec, entry.name));

    // At a width of 192, OK covers x 0 to 95 and Cancel starts at 96.
    addOkButton(dlgWidth / 2);
    addCancelButton(dlgWidth / 2, dlgWidth / 2);
}
