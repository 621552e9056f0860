// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZBaseDialog.h"

// Maps the constructor's arguments onto QDialog: a null name is skipped, and any nonzero modal
// means modal.
ZBaseDialog::ZBaseDialog(QWidget *parent, const char *name, int modal, unsigned int flags)
    : QDialog(parent, Qt::WindowFlags(flags))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal != 0);
}
