// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZApplication.h"

// Passes the arguments to QApplication, then sets the application name.
ZApplication::ZApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("orvane"));
}
