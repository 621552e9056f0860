// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinePieces.h"

#include <QFile>

std::optional<QList<QByteArray>> readLinePieces(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> pieces;
    char buffer[1024];
    for (;;) {
        const qint64 got = file.readLine(buffer, sizeof buffer); // at most 1023 bytes
        if (got <= 0)
            break;
        pieces << QByteArray(buffer, int(got));
    }
    return pieces;
}
