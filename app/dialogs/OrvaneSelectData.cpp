#include "OrvaneSelectData.h"

#include "GbkDecode.h"
#include "ListDialogLayout.h"
#include "OrvaneUtil.h"

#include <QListWidget>
#include <QPushButton>

OrvaneSelectData::OrvaneSelectData(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ZBaseDialog(parent, name, modal, flags)
{
}

OrvaneSelectData::~OrvaneSelectData() = default;

void OrvaneSelectData::setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString first,
                                QString second, QString pattern)
{
    dlgWidth = width;
    dlgHeight = height;
    codec = textCodec;
    util = utility;
    firstDir = first;
    secondDir = second;
    nameFilter = pattern;
}

void OrvaneSelectData::init()
{
    const int w = dlgWidth;
    const int h = dlgHeight;
    listBox = addTitleAndList(this, codec, "Choose Map", w, h);

    // A missing folder lists nothing, so the second one needs no test of its own.
    shownEntries = listFolder(firstDir, nameFilter) + listFolder(secondDir, nameFilter);
    for (const FolderEntry &entry : shownEntries) {
        const std::optional<QByteArray> title = util ? util->getMapName(entry.path) : std::nullopt;
        // Every entry keeps its row, so that row k stays entry k; one whose
        // title cannot be read (a folder, an unreadable or empty-titled file)
        // is shown by its file name, GBK like the titles.
        listBox->addItem(decodeGbk(codec, title && !title->isEmpty() ? *title : entry.name));
    }

    okButton = addBottomButton(this, codec, "OK  ", 0, w / 2, h);
    cancelButton = addBottomButton(this, codec, "Cancel", w / 2, w / 2, h);
    connect(okButton, &QPushButton::clicked, this, &OrvaneSelectData::getSelectName);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::accept);
}

void OrvaneSelectData::getSelectName()
{
    doneWithCurrentRow(this, listBox);
}
