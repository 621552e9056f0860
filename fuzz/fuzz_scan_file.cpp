// SPDX-License-Identifier: GPL-3.0-or-later
// The scan file reader on any bytes. Properties: at most the table's size of
// device lines, each a piece of at most 1023 bytes that holds a ':', taken
// in the file's order.
#include "FuzzSupport.h"
#include "ScanDeviceLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QString path = fuzzInputFile(input, size, ".txt");
    const QByteArray file(reinterpret_cast<const char *>(input), qsizetype(size));
    for (const int limit : {scanTableSize, 2}) {
        const std::optional<QList<QByteArray>> lines = readScanDeviceLines(path, limit);
        fuzzCheck(lines.has_value(), "an existing scan file is read");
        fuzzCheck(lines->size() <= limit, "no more device lines than table entries");
        qsizetype from = 0;
        for (const QByteArray &line : *lines) {
            fuzzCheck(line.size() <= 1023 && line.contains(':'), "a device line is a piece of at most 1023 bytes with a ':'");
            const qsizetype at = file.indexOf(line, from);
            fuzzCheck(at >= from, "device lines are pieces of the file, in order");
            from = at + line.size();
        }
    }
    return 0;
}
