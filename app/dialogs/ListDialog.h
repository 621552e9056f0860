// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ZBaseDialog.h"

class OrvaneUtil;
class QListWidget;
class QPushButton;
class QTextCodec;

// What the list dialogs share: for a dialog of dlgWidth by dlgHeight pixels, a
// boxed title 30 high on top, the list below it down to the button row, and
// buttons 30 high along the bottom. OK ends the dialog with firstResult + the
// current row, Cancel with 1. Texts are GBK bytes shown through the codec.
class ListDialog : public ZBaseDialog
{
    Q_OBJECT
public:
    static constexpr int firstResult = 100; // OK's result for row 0
    // The size the window gives every list dialog, pixels.
    static constexpr int openWidth = 192;
    static constexpr int openHeight = 256;

    ListDialog(QWidget *parent, const char *name, int modal, unsigned int flags);

    int dlgWidth = 0;
    int dlgHeight = 0;
    QTextCodec *codec = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    OrvaneUtil *util = nullptr;
    QListWidget *listBox = nullptr;

public slots:
    // OK: does nothing while no row is current.
    void getSelectName();

protected:
    void setCommonParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility);
    // The title and the (empty) list, into listBox.
    void addTitleAndList(const char *gbkTitle);
    // A bottom-row button `width` wide whose left edge is at x.
    QPushButton *addBottomButton(const char *gbkLabel, int x, int width);
    // OK at the left end, and Cancel, into okButton and cancelButton.
    void addOkButton(int width);
    void addCancelButton(int x, int width);
};
