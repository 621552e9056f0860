/*
 * Places a list dialog's widgets at fixed positions as children of the given dialog, which then
 * owns them, and ends that dialog with the chosen row. The caller keeps the returned list pointer
 * and passes it to doneWithCurrentRow.
 */
#include "ListDialogLayout.h"

#include "GbkDecode.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kTitleHeight = 30; // pixels
constexpr int kButtonHeight = 30; // pixels
} // namespace

QListWidget *addTitleAndList(QDialog *dialog, QTextCodec *codec, const char *gbkTitle, int w, int h)
{
    auto *title = new QLabel(decodeGbk(codec, gbkTitle), dialog);
    title->setFrameStyle(QFrame::Box | QFrame::Sunken);
    title->resize(w, kTitleHeight);
    title->move(0, 0);

    auto *list = new QListWidget(dialog);
    list->resize(w, h - kTitleHeight - kButtonHeight);
    list->move(0, kTitleHeight);
    return list;
}

QPushButton *addBottomButton(QDialog *dialog, QTextCodec *codec, const char *gbkLabel, int x, int width, int h)
{
    auto *button = new QPushButton(decodeGbk(codec, gbkLabel), dialog);
    button->resize(width, kButtonHeight);
    // Measured from the dialog's bottom edge: with h at 256, the button's top is at 226.
    button->move(x, h - kButtonHeight);
    return button;
}

void doneWithCurrentRow(QDialog *dialog, const QListWidget *list)
{
    // A null list is treated like one without a current row.
    const int row = list ? list->currentRow() : -1;
    if (row < 0)
        return;
    dialog->done(100 + row);
}
