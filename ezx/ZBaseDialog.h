// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

// Base of the list dialogs. exec() returns the code given to done(), 1 after
// accept(); closing the window any other way gives 0 (rejected).
class ZBaseDialog : public QDialog
{
    Q_OBJECT
public:
    ZBaseDialog(QWidget *parent, const char *name, int modal, unsigned int flags);
};
