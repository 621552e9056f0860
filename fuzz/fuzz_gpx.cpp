// SPDX-License-Identifier: GPL-3.0-or-later
// The GPX reader of orvanetool track on any bytes. Properties: a refusal says
// why; the lines of a document it takes are track file lines, each of which
// reads back and is written again exactly as it stands.
#include "FuzzSupport.h"
#include "GpxTrackReader.h"
#include "TrackLine.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    QByteArray document(reinterpret_cast<const char *>(input), qsizetype(size));
    QBuffer in(&document);
    in.open(QIODevice::ReadOnly);
    GpxTrackReader gpx;
    if (!gpx.read(&in)) {
        fuzzCheck(!gpx.error().isEmpty(), "a refused document is refused with a reason");
        return 0;
    }
    const QByteArray &lines = gpx.lines();
    fuzzCheck(lines.isEmpty() || lines.endsWith('\n'), "every track line ends with its line feed");
    for (const QByteArray &line : lines.split('\n')) {
        if (line.isEmpty())
            continue;
        fuzzCheck(formatTrackLine(parseTrackLine(line)) == line + '\n', "a track line reads back and is written the same");
    }
    return 0;
}
