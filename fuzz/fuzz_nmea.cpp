// SPDX-License-Identifier: GPL-3.0-or-later
// NMEA line assembly and the sentence decoder on any byte stream.
// Properties:
//   - the stream cut into any pieces gives the fixes it gives whole, in the
//     same order, and the line kept between pieces stays within its bound;
//   - the plain decoder takes the same lines as the fast one and leaves the
//     same fix and height after each, and gives the same fixes over the
//     whole stream;
//   - every fix written as a track line reads back as the same fix.
#include "FuzzSupport.h"
#include "NmeaDecoder.h"
#include "NmeaPlainDecoder.h"
#include "TrackLine.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<GpsFix> decodeInPieces(const char *data, qsizetype size, qsizetype firstPiece)
{
    NmeaDecoder decoder;
    std::vector<GpsFix> fixes;
    const auto take = [&fixes](const GpsFix &fix) { fixes.push_back(fix); };
    // Pieces of 1, 2, ... 13 bytes in turn, the first of `firstPiece`.
    qsizetype piece = firstPiece;
    for (qsizetype at = 0; at < size;) {
        const qsizetype n = qMin(piece, size - at);
        decoder.feed(data + at, n, take);
        at += n;
        piece = piece % 13 + 1;
    }
    decoder.finish(take);
    return fixes;
}

// Lines cut at "\n" only, so that a "\r" or any other byte may stand
// anywhere in a line, and a line may be empty or of any length.
void compareLineByLine(QByteArrayView stream)
{
    NmeaDecoder fast;
    NmeaPlainDecoder plain;
    for (qsizetype start = 0; start <= stream.size();) {
        const qsizetype end = stream.indexOf('\n', start);
        const QByteArrayView line = stream.sliced(start, (end < 0 ? stream.size() : end) - start);
        fuzzCheck(fast.decodeLine(line) == plain.decodeLine(line),
                  "the plain decoder takes the lines the fast one takes");
        fuzzCheck(fast.fix() == plain.fix(), "the plain decoder gives the fast one's fix");
        fuzzCheck(fast.height() == plain.height(), "the plain decoder gives the fast one's height");
        start += line.size() + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const auto *data = reinterpret_cast<const char *>(input);
    const qsizetype length = qsizetype(size);
    const std::vector<GpsFix> whole = decodeInPieces(data, length, qMax<qsizetype>(length, 1));
    fuzzCheck(decodeInPieces(data, length, 1) == whole, "a stream in pieces gives the fixes it gives whole");
    fuzzCheck(decodeInPieces(data, length, 7) == whole, "a stream in pieces gives the fixes it gives whole");

    const QByteArrayView stream(data, length);
    compareLineByLine(stream);
    const QList<GpsFix> plain = NmeaPlainDecoder().decodeStream(stream);
    fuzzCheck(std::equal(whole.begin(), whole.end(), plain.begin(), plain.end()),
              "the plain decoder gives the fast one's fixes over the stream");

    NmeaLineAssembler lines;
    for (qsizetype at = 0; at < length; at += 5) {
        lines.feed(data + at, qMin<qsizetype>(5, length - at), [](const char *, qsizetype size) {
            fuzzCheck(size > 0 && size <= NmeaLineAssembler::maxLineLength, "a line passed on has 1 to maxLineLength bytes");
        });
        fuzzCheck(lines.keptSize() <= NmeaLineAssembler::maxLineLength + 5, "the kept part of a line stays bounded");
    }

    for (const GpsFix &fix : whole) {
        QByteArray line = formatTrackLine(fix);
        fuzzCheck(line.endsWith('\n'), "a track line ends with its line feed");
        line.chop(1);
        fuzzCheck(parseTrackLine(line) == fix, "a fix written as a track line reads back the same");
    }
    return 0;
}
