// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameSearch.h"

#include "FeatureNames.h"
#include "GbkCharacter.h"
#include "GbkDecode.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QTextCodec>
#include <algorithm>
#include <cstring>

bool nameMatchesKey(QByteArrayView name, QByteArrayView key)
{
    // Names are held cut at their first zero byte, so size() counts the bytes
    // before it.
    if (name.size() <= 1)
        return false;
    // Each occurrence is checked against the character starts walked so far;
    // one that falls inside a character sends the search on from the next
    // character, since nothing between the two is a start.
    qsizetype start = 0;
    for (qsizetype at = name.indexOf(key); at >= 0; at = name.indexOf(key, start)) {
        while (start < at)
            start += gbkCharacterLength(name, start);
        if (start == at)
            return true;
    }
    return false;
}

std::optional<QByteArray> searchKeyFromTyped(QTextCodec *gbk, const QString &typed)
{
    QTextCodec *codec = gbk ? gbk : gbkCodec();
    QTextCodec::ConverterState state;
    const QByteArray key = codec->fromUnicode(typed.constData(), int(typed.size()), &state);
    if (state.invalidChars > 0)
        return std::nullopt;
    return key;
}

QByteArray resultKey(qint32 id, const QByteArray &layerName)
{
    return QByteArray::number(id) + ':' + layerName;
}

namespace {
// Where the name that starts at `at` in the names buffer ends (its zero byte).
qint64 nameEndAt(const char *names, qint64 at)
{
    return static_cast<const char *>(std::strchr(names + at, 0)) - names;
}

// Calls found(f) for each feature f in [from, to) whose name in the names
// buffer matches the key, in feature order, while found returns true.
// One memmem over the names laid end to end finds the occurrences; as no
// name holds a zero byte, each lies within one name. It is mapped back to its
// name (by the marks, then name by name) and kept only when the name is two
// bytes or more and it starts at one of the name's characters, as
// nameMatchesKey decides. A name is done at its first match.
template <typename Found>
bool forEachMatch(const FeatureNames &buffer, QByteArrayView key, qsizetype from, qsizetype to, Found found)
{
    if (from >= to || key.contains('\0'))
        return true;
    const char *names = buffer.bytes();
    const qint64 begin = buffer.start(from);
    const qint64 end = buffer.start(to);
    if (key.isEmpty()) { // at 0 in every name of two bytes or more
        qint64 at = begin;
        for (qsizetype f = from; f < to; ++f) {
            const qint64 nameEnd = nameEndAt(names, at);
            if (nameEnd - at > 1 && !found(f))
                return false;
            at = nameEnd + 1;
        }
        return true;
    }
    const std::vector<quint32> &marks = buffer.marks();
    qsizetype f = from; // the name that holds the occurrence, from fStart to fEnd
    qint64 fStart = begin;
    qint64 fEnd = nameEndAt(names, begin);
    qint64 characterStart = fStart; // of name f, walked so far
    for (qint64 at = begin; at + key.size() <= end;) {
        const void *hit = memmem(names + at, size_t(end - at), key.data(), size_t(key.size()));
        if (!hit)
            break;
        const qint64 h = static_cast<const char *>(hit) - names;
        if (h > fEnd) {
            // Far on: from the last mark at or before it, then name by name.
            const qsizetype mark = qsizetype(std::upper_bound(marks.begin(), marks.end(), quint32(h)) - marks.begin()) - 1;
            ++f;
            fStart = fEnd + 1;
            if (mark * FeatureNames::namesPerMark > f) {
                f = mark * FeatureNames::namesPerMark;
                fStart = marks[size_t(mark)];
            }
            fEnd = nameEndAt(names, fStart);
            while (h > fEnd) {
                ++f;
                fStart = fEnd + 1;
                fEnd = nameEndAt(names, fStart);
            }
            characterStart = fStart;
        }
        if (fEnd - fStart <= 1) {
            at = fEnd + 1;
            continue;
        }
        const QByteArrayView name(names + fStart, fEnd - fStart);
        while (characterStart < h)
            characterStart += gbkCharacterLength(name, characterStart - fStart);
        if (characterStart != h) {
            at = h + 1; // inside a character: on from the next byte
            continue;
        }
        if (!found(f))
            return false;
        at = fEnd + 1;
    }
    return true;
}
} // namespace

// The walk over every feature, in layer and feature order, decoding the name
// of each feature not decoded, and in full each match, as it reaches it, up
// to the maxResults-th match. The names buffer of each layer gives the
// matches among the names reached before; then the layer's mark moves on to
// its end, which decodes the rest of its names, and the matches are found
// among them; a search that stops early moves the mark back past its last
// match, giving back the names it did not reach.
QList<NameSearchResult> searchNames(OrvaneData &data, const OrvaneUtil &util, const QByteArray &key,
                                    int maxResults)
{
    QList<NameSearchResult> results;
    if (maxResults <= 0)
        return results;
    for (int l = 0; l < int(data.layers.size()); ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        FeatureStore &features = layer.features;
        FeatureNames &names = features.names();
        qsizetype looked = 0; // features of the layer this search has passed
        while (looked < features.size()) {
            const bool appended = looked == names.reached();
            if (appended)
                names.reachTo(features.size());
            const qsizetype upTo = names.reached();
            qsizetype last = -1;
            const bool more = forEachMatch(names, key, looked, upTo, [&](qsizetype f) {
                const MapFeature feature = features[f];
                // Decoded from a body that did not hold together before its
                // name was known: no name, whatever the buffer holds.
                if (feature.name().isEmpty())
                    return true;
                last = f;
                if (!feature.decoded())
                    util.processFeature(feature);
                results.append({l, int(f), resultKey(feature.id(), layer.name), feature.name().toByteArray()});
                return results.size() < maxResults;
            });
            if (!more) {
                if (appended)
                    names.giveBack(last + 1);
                return results;
            }
            looked = upTo;
        }
    }
    return results;
}
