// SPDX-License-Identifier: GPL-3.0-or-later
// The track file reader on any file. Property: it reads the lines the file
// holds (ended by "\n", a "\r" before it dropped, a last line without "\n"
// counted), each cut to maxLineLength, and parses each as parseTrackLine does.
#include "FuzzSupport.h"
#include "TrackFileReader.h"
#include "TrackLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(input), qsizetype(size));
    QList<QByteArray> expected = file.split('\n');
    if (expected.constLast().isEmpty())
        expected.removeLast(); // the file ends with a line's "\n", or is empty
    for (QByteArray &line : expected) {
        if (line.endsWith('\r'))
            line.chop(1);
        line.truncate(TrackFileReader::maxLineLength);
    }

    const QString path = fuzzInputFile(input, size, ".txt");
    TrackFileReader lines;
    fuzzCheck(lines.open(path), "a track file opens");
    QByteArray line;
    for (const QByteArray &want : expected) {
        fuzzCheck(lines.nextLine(line), "every line of the file is read");
        fuzzCheck(line == want, "a line reads as the file holds it");
    }
    fuzzCheck(!lines.nextLine(line), "nothing is read past the last line");

    TrackFileReader fixes;
    fuzzCheck(fixes.open(path), "a track file opens");
    GpsFix fix;
    for (const QByteArray &want : expected) {
        fuzzCheck(fixes.next(fix), "every line of the file is read as a fix");
        fuzzCheck(fix == parseTrackLine(want), "a line parses as parseTrackLine parses it");
    }
    return 0;
}
