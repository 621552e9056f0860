#include "ScanFileLines.h"

#include <QFile>

std::optional<QList<QByteArray>> readScanDeviceLines(const QString &path, int limit)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QByteArray> lines;
    char buffer[1024];
    while (lines.size() < limit) {
        const qint64 got = file.readLine(buffer, sizeof buffer); // at most 1023 bytes
        if (got <= 0)
            break;
        const QByteArray piece(buffer, int(got));
        if (piece.contains(':'))
            lines << piece;
    }
    return lines;
}
