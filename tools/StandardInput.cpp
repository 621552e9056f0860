// SPDX-License-Identifier: GPL-3.0-or-later
#include "StandardInput.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

// Copies standard input in blocks of 64 KiB to a temporary file and returns that file's name. The
// static pointer owns the file, so it outlives the call, and after a successful copy later calls
// return the same name without reading again.
QString standardInputCopy(QString *error)
{
    static std::unique_ptr<QTemporaryFile> copy;
    if (copy)
        return copy->fileName(); // standard input is read once
    copy = std::make_unique<QTemporaryFile>();
    QFile in;
    if (!copy->open() || !in.open(stdin, QIODevice::ReadOnly)) {
        *error = QStringLiteral("standard input cannot be copied to a temporary file: ") + copy->errorString();
        return QString();
    }
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || copy->write(buffer, n) != n) {
            *error = QStringLiteral("standard input cannot be copied to a temporary file: ")
                + (n < 0 ? in.errorString() : copy->errorString());
            return QString();
        }
    }
    // Readers open the file by name, so bytes still in this object's buffer would be missing for
    // them; a full disk may also show only here.
    if (!copy->flush()) {
        *error = QStringLiteral("standard input cannot be copied to a temporary file: ") + copy->errorString();
        return QString();
    }
    return copy->fileName();
}
