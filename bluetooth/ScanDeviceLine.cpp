// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanDeviceLine.h"

#include "BluetoothFiles.h"
#include "LinePieces.h"

#include <QFile>

// Reads the device lines of a saved Bluetooth scan and splits one such line into address and name
// by position.
ScanDeviceLine ScanDeviceLine::fromLine(const QByteArray &line)
{
    // Without a ":" indexOf() gives -1, which is raised to 0.
    const qsizetype p = qMax<qsizetype>(0, line.indexOf(':'));
    return {line.left(p + 15), line.mid(p + 16)};
}

std::optional<QList<QByteArray>> readScanDeviceLines(const QString &path, int limit)
{
    if (!QFile::exists(path))
        return std::nullopt;
    int deviceLines = 0;
    const auto isDeviceLine = [](const QByteArray &piece) { return piece.contains(':'); };
    auto pieces = readLinePieces(path, scanFileLimit, [&](const QByteArray &piece) {
        return isDeviceLine(piece) && ++deviceLines >= limit;
    });
    if (!pieces)
        return std::nullopt;
    QList<QByteArray> lines;
    // The counter is tested after a device line is met, so even a limit of 0 lets one through.
    if (limit <= 0)
        return lines;
    for (const QByteArray &piece : std::as_const(*pieces))
        if (isDeviceLine(piece))
            lines << piece;
    return lines;
}
