// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>

class QFile;

// File names on the phone are GBK bytes, which Qt 6 cannot name: a QString
// path goes through UTF-8, so a name that is not valid UTF-8 cannot be
// opened by it. Paths the program found by listing a folder are therefore
// kept as the raw bytes the file system gave, and opened through these.

// Opens the regular file at rawPath for reading into `file` (which then owns
// the descriptor). Anything else (missing, a folder, a FIFO, a device) is
// not opened: a FIFO among the maps would block the reader.
bool openRegularFileForReading(QFile &file, const QByteArray &rawPath);
