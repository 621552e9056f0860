// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinePieces.h"

#include <QFile>

// Collects a file's lines in bounded pieces. A read error ends the loop like the end of the file,
// keeping the pieces so far.
std::optional<QList<QByteArray>> readLinePieces(const QString &path, qint64 maxBytes,
                                                const std::function<bool(const QByteArray &piece)> &last)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> pieces;
    char buffer[1024];
    // readLine() reserves one byte for a terminating zero, so left + 1 allows exactly left bytes.
    for (qint64 left = maxBytes; left > 0;) {
        // At most 1023 bytes, and no more than the limit leaves.
        const qint64 got = file.readLine(buffer, qMin<qint64>(sizeof buffer, left + 1));
        if (got <= 0)
            break;
        left -= got;
        pieces << QByteArray(buffer, int(got));
        // The piece is already stored, so the one that stops the reading is part of the result.
        if (last && last(pieces.constLast()))
            break;
    }
    return pieces;
}
