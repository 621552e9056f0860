// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListDialog.h"

#include "GbkDecode.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int titleHeight = 30; // pixels
constexpr int buttonHeight = 30; // pixels
} // namespace

ListDialog::ListDialog(QWidget *parent, const char *name, int modal, unsigned int flags)
    : ZBaseDialog(parent, name, modal, flags)
{
}

// Must run before the add functions, which compute positions from the size and decode their texts
// with this codec.
void ListDialog::setCommonParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility)
{
    dlgWidth = width;
    dlgHeight = height;
    codec = textCodec;
    util = utility;
}

void ListDialog::addTitleAndList(const char *gbkTitle)
{
    auto *title = new QLabel(decodeGbk(codec, gbkTitle), this);
    title->setFrameStyle(QFrame::Box | QFrame::Sunken);
    title->resize(dlgWidth, titleHeight);
    title->move(0, 0);

    listBox = new QListWidget(this);
    // What the title and buttons leave: at a height of 256 the list is 196 high and ends at 226,
    // where the button row begins.
    listBox->resize(dlgWidth, dlgHeight - titleHeight - buttonHeight);
    listBox->move(0, titleHeight);
}

QPushButton *ListDialog::addBottomButton(const char *gbkLabel, int x, int width)
{
    // The dialog is the parent and so deletes the button; callers keep the pointer only for
    // connecting signals.
    auto *button = new QPushButton(decodeGbk(codec, gbkLabel), this);
    button->resize(width, buttonHeight);
    button->move(x, dlgHeight - buttonHeight);
    return button;
}

void ListDialog::addOkButton(int width)
{
    okButton = addBottomButton("OK  ", 0, width);
    connect(okButton, &QPushButton::clicked, this, &ListDialog::getSelectName);
}

void ListDialog::addCancelButton(int x, int width)
{
    cancelButton = addBottomButton("Cancel", x, width);
    // accept() ends the dialog with QDialog::Accepted, which is 1, so Cancel gives the result 1
    // despite the slot's name.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ListDialog::getSelectName()
{
    // A list not yet created counts as no current row.
    const int row = listBox ? listBox->currentRow() : -1;
    if (row < 0)
        return;
    // The offset keeps rows apart from the small codes: row 0 gives 100, not the 0 of a rejected
    // dialog.
    done(firstResult + row);
}
