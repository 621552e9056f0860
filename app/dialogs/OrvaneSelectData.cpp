// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneSelectData.h"

#include "GbkDecode.h"
#include "OrvaneUtil.h"

#include <QListWidget>

OrvaneSelectData::OrvaneSelectData(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ListDialog(parent, name, modal, flags)
{
}

OrvaneSelectData::~OrvaneSelectData() = default;

void OrvaneSelectData::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString first,
                                QString second, QString pattern)
{
    setCommonParam(width, height, textCodec, utility);
    firstDir = first;
    secondDir = second;
    nameFilter = pattern;
}

void OrvaneSelectData::init()
{
    addTitleAndList("Choose Map");

    // A missing folder lists nothing, so the second one needs no test of its own.
    shownEntries = listFolder(firstDir, nameFilter) + listFolder(secondDir, nameFilter);
    for (const FolderEntry &entry : shownEntries) {
        const std::optional<QByteArray> title = util ? util->getMapName(entry.path) : std::nullopt;
        // Every entry keeps its row, so that row k stays entry k; one whose
        // title cannot be read (a folder, an unreadable or empty-titled file)
        // is shown by its file name, GBK like the titles.
        listBox->addItem(decodeGbk(codec, title && !title->isEmpty() ? *title : entry.name));
    }

    addOkButton(dlgWidth / 2);
    addCancelButton(dlgWidth / 2, dlgWidth / 2);
}
