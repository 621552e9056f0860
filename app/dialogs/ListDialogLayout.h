#pragma once
#include <QString>

class QDialog;
class QListWidget;
class QPushButton;
class QTextCodec;

// The common face of the list dialogs, for a dialog of w by h pixels: a boxed
// title 30 high on top, the list below it down to the button row, and buttons
// 30 high along the bottom. Texts are GBK bytes shown through the codec.
QListWidget *addTitleAndList(QDialog *dialog, QTextCodec *codec, const char *gbkTitle, int w, int h);
// A bottom-row button `width` wide whose left edge is at x.
QPushButton *addBottomButton(QDialog *dialog, QTextCodec *codec, const char *gbkLabel, int x, int width, int h);
// OK of every list dialog: ends it with 100 + the current row, and does
// nothing while no row is current.
void doneWithCurrentRow(QDialog *dialog, const QListWidget *list);
