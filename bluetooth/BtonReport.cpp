// SPDX-License-Identifier: GPL-3.0-or-later
#include "BtonReport.h"

// Finds the line behind the marker, then cuts the address from columns counted from that line's
// end.
std::optional<QByteArray> addressLineAfterMarker(const QList<QByteArray> &pieces)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!pieces.at(i).contains(btonMarker))
            continue;
        if (i + 1 < pieces.size())
            return pieces.at(i + 1);
        return std::nullopt;
    }
    return std::nullopt;
}

QString localAddress(const QByteArray &addressLine)
{
    // Counting from the end skips the leading bytes: "00 0a 3a 58 12 9f \n" becomes
    // "000a3a58129f".
    const QByteArray groups = addressLine.right(19).left(17);
    QByteArray address;
    for (int start = 0; start <= 15; start += 3)
        address += groups.mid(start, 2);
    return QString::fromLatin1(address);
}
