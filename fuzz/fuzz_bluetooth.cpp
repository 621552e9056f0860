// SPDX-License-Identifier: GPL-3.0-or-later
// The Bluetooth tools' files on any bytes, read as the bring-up and the scan
// read them: the bton report, the process listing and the scan file's device
// lines. Properties:
//   - the report's address has the twelve digits of a long enough line;
//   - only all-digit process numbers reach the kill script;
//   - a device line splits into an address and a name that are its start and
//     its end, and an address that passes the receiver check is six
//     hexadecimal pairs joined by ':' (nothing else reaches rfcomm).
#include "BluetoothFiles.h"
#include "BtonReport.h"
#include "FuzzSupport.h"
#include "LinePieces.h"
#include "ProcessListing.h"
#include "ReceiverAddress.h"
#include "ScanDeviceLine.h"

#include <QRegularExpression>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QString path = fuzzInputFile(input, size, ".txt");
    const std::optional<QList<QByteArray>> pieces = readLinePieces(path, processListingLimit);
    fuzzCheck(pieces.has_value(), "an existing file is read");
    for (const QByteArray &piece : *pieces)
        fuzzCheck(!piece.isEmpty() && piece.size() <= 1023, "a piece has 1 to 1023 bytes");

    if (const std::optional<QByteArray> line = addressLineAfterMarker(*pieces)) {
        const QString address = localAddress(*line);
        fuzzCheck(address.size() <= 12, "a local address has at most twelve digits");
        fuzzCheck(line->size() < 17 || address.size() == 12, "a long enough line gives twelve digits");
    }

    const QList<QByteArray> numbers = daemonProcessNumbers(*pieces);
    fuzzCheck(numbers.size() <= pieces->size(), "at most one process number a line");
    for (const QByteArray &number : numbers)
        fuzzCheck(isProcessNumber(number) && !number.isEmpty()
                      && std::all_of(number.cbegin(), number.cend(), [](char c) { return c >= '0' && c <= '9'; }),
                  "only all-digit process numbers reach the kill script");

    static const QRegularExpression receiver(QStringLiteral("\\A([0-9A-Fa-f]{2}:){5}[0-9A-Fa-f]{2}\\z"));
    for (const QByteArray &line : readScanDeviceLines(path).value_or(QList<QByteArray>())) {
        const ScanDeviceLine device = ScanDeviceLine::fromLine(line);
        fuzzCheck(line.startsWith(device.address) && line.endsWith(device.name), "a device line is its address and its name");
        const QString address = QString::fromLatin1(device.address).trimmed();
        if (isReceiverAddress(address))
            fuzzCheck(receiver.match(address).hasMatch(), "only a well-formed address reaches rfcomm");
    }
    return 0;
}
