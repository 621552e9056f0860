// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanFileLines.h"

#include "LinePieces.h"

#include <QFile>

std::optional<QList<QByteArray>> readScanDeviceLines(const QString &path, int limit)
{
    if (!QFile::exists(path))
        return std::nullopt;
    auto pieces = readLinePieces(path);
    if (!pieces)
        return std::nullopt;
    QList<QByteArray> lines;
    for (const QByteArray &piece : std::as_const(*pieces)) {
        // Tested before the piece is looked at, so a limit of 0 gives an empty list.
        if (lines.size() >= limit)
            break;
        if (piece.contains(':'))
            lines << piece;
    }
    // Also empty, not nullopt, when a readable file has no device line.
    return lines;
}
