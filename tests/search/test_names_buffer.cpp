// SPDX-License-Identifier: GPL-3.0-or-later
// The name search through the layers' names buffers against the walk over
// every feature: on thousands of keys in a row (parts of names, keys that
// span the end of one name and the start of the next, keys that start inside
// a character, random bytes, the empty key) and several result caps, over
// three layers of raw and decoded features with GBK and Latin names, both
// list the same results in the same order and leave every feature in the
// same state, search after search. Between searches, features are decoded
// as drawing and labels would (names alone, or in full, bodies that do not
// hold together among them), and layers are copied, so that the searches'
// marks meet every other way a name gets known.
#include "MapFeatureData.h"
#include "MapFixture.h"
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QTest>
#include <random>

namespace {
constexpr int layerCount = 3;
constexpr int featuresPerLayer = 6000; // more than one chunk of 4096 records

QByteArray randomName(std::mt19937 &random)
{
    std::uniform_int_distribution<int> percent(0, 99);
    const int roll = percent(random);
    const int length = roll < 5 ? percent(random) % 2 : roll < 10 ? 9 + percent(random) % 20 : 1 + percent(random) % 6; // characters
    QByteArray name;
    for (int c = 0; c < length; ++c) {
        const int kind = percent(random);
        if (kind < 60) { // a GBK character from a small set, so that keys recur
            name += char(0xb0 + percent(random) % 4);
            name += char(percent(random) < 80 ? 0xa1 + percent(random) % 4 : 0x40 + percent(random) % 4);
        } else if (kind < 95) {
            name += char('A' + percent(random) % 4);
        } else if (kind < 98) {
            name += '\0'; // the name ends here; the declared length goes on
        } else {
            name += char(0xb1); // a lead byte, maybe the name's last
        }
    }
    return name;
}

MapFeatureData randomFeature(std::mt19937 &random, qint32 id)
{
    MapFixture::Feature wanted;
    wanted.kind = 1;
    wanted.id = id;
    wanted.name = randomName(random);
    wanted.partLengths = {2};
    wanted.coords = {id, id};
    MapFeatureData f;
    f.kind = 1;
    f.minX = f.maxX = f.minY = f.maxY = id;
    if (random() % 5 == 0) { // decoded, as in a layer drawn before
        f.id = id;
        f.name = wanted.name;
        f.nameLength = qint32(wanted.name.size());
        f.partLengths = wanted.partLengths;
        f.coords = wanted.coords;
        f.decoded = true;
    } else {
        f.body = MapFixture::body(wanted);
        const int broken = int(random() % 50);
        if (broken == 0) // the name holds, the rest is cut: decodes without geometry
            f.body.truncate(2 + wanted.name.size() + qsizetype(random() % 6));
        else if (broken == 1 && !wanted.name.isEmpty()) // the name runs past the body
            f.body.truncate(2 + qsizetype(random() % wanted.name.size()));
    }
    return f;
}

// The same decoding, as drawing or the labels would do it, on a few features
// of the same layer in both maps.
void decodeSome(std::mt19937 &random, const OrvaneUtil &util, OrvaneData &a, OrvaneData &b)
{
    const size_t l = random() % layerCount;
    for (int n = 0; n < 20; ++n) {
        const qsizetype f = qsizetype(random() % featuresPerLayer);
        const bool full = random() % 2 == 0;
        for (OrvaneData *data : {&a, &b}) {
            const MapFeature feature = data->layers[l].features[f];
            if (feature.decoded())
                continue;
            if (full)
                util.processFeature(feature);
            else
                util.processFeatureName(feature);
        }
    }
}

// The search as a walk over every feature, one name after the other.
QList<NameSearchResult> walkingSearch(OrvaneData &data, const OrvaneUtil &util, const QByteArray &key, int maxResults)
{
    QList<NameSearchResult> results;
    for (int l = 0; l < int(data.layers.size()); ++l) {
        MapLayer &layer = data.layers[size_t(l)];
        for (qsizetype f = 0; f < layer.features.size(); ++f) {
            const MapFeature feature = layer.features[f];
            if (!feature.decoded())
                util.processFeatureName(feature);
            if (!nameMatchesKey(feature.name(), key))
                continue;
            if (!feature.decoded())
                util.processFeature(feature);
            results.append({l, int(f), resultKey(feature.id(), layer.name), feature.name().toByteArray()});
            if (results.size() >= maxResults)
                return results;
        }
    }
    return results;
}

QString resultsText(const QList<NameSearchResult> &results)
{
    QStringList texts;
    for (const NameSearchResult &r : results)
        texts << QStringLiteral("%1/%2 %3 %4").arg(r.layerIndex).arg(r.featureIndex)
                     .arg(QString::fromLatin1(r.key.toHex()), QString::fromLatin1(r.name.toHex()));
    return texts.join(u' ');
}

// A key from the names: part of one (at any byte), or the end of one and the
// start of the next, or random bytes.
QByteArray randomKey(std::mt19937 &random, const FeatureStore &features)
{
    std::uniform_int_distribution<qsizetype> pick(0, features.size() - 2);
    const MapFeatureData a = features[pick(random)].values();
    const qsizetype at = pick(random);
    const QByteArray first = features[at].values().name.isEmpty() ? a.name : features[at].values().name;
    const QByteArray next = features[at + 1].values().name;
    switch (random() % 4) {
    case 0:
    case 1: {
        if (first.isEmpty())
            return QByteArray();
        const qsizetype from = qsizetype(random() % first.size());
        return first.mid(from, 1 + qsizetype(random() % 4));
    }
    case 2:
        return first.right(1 + qsizetype(random() % 2)) + next.left(1 + qsizetype(random() % 2));
    default: {
        QByteArray bytes;
        for (int i = 0; i < 1 + int(random() % 3); ++i)
            bytes += char(0xb0 + random() % 4);
        return bytes;
    }
    }
}
} // namespace

class TestNamesBuffer : public QObject
{
    Q_OBJECT
private slots:
    void searchesMatchTheWalk();
};

void TestNamesBuffer::searchesMatchTheWalk()
{
    std::mt19937 random(4711);
    OrvaneData buffered, walked;
    for (int l = 0; l < layerCount; ++l) {
        MapLayer layer;
        layer.name = "layer " + QByteArray::number(l % 2); // two layers of one name
        for (int i = 0; i < featuresPerLayer; ++i)
            layer.features.push_back(randomFeature(random, l * featuresPerLayer + i));
        layer.featureCount = featuresPerLayer;
        buffered.layers.push_back(layer);
        walked.layers.push_back(std::move(layer));
    }
    OrvaneUtil util;
    const int caps[] = {maxSearchResults, 1, 7, 400, 100000};
    for (int k = 0; k < 3000; ++k) {
        if (k % 3 == 0)
            decodeSome(random, util, buffered, walked);
        if (k % 400 == 399) { // a copy keeps each feature's state, the marks' doing included
            const size_t l = random() % layerCount;
            const MapLayer copy = buffered.layers[l];
            buffered.layers[l] = copy;
        }
        const QByteArray key = k % 500 == 0 ? QByteArray() : randomKey(random, walked.layers[size_t(k % layerCount)].features);
        const int cap = caps[(k / 7) % 5];
        const QList<NameSearchResult> expected = walkingSearch(walked, util, key, cap);
        const QList<NameSearchResult> got = searchNames(buffered, util, key, cap);
        const QByteArray what = "key " + key.toHex() + ", cap " + QByteArray::number(cap);
        QVERIFY2(resultsText(got) == resultsText(expected), what.constData());
        for (int l = 0; l < layerCount; ++l) {
            for (qsizetype f = 0; f < featuresPerLayer; ++f) {
                const MapFeature a = buffered.layers[size_t(l)].features[f];
                const MapFeature b = walked.layers[size_t(l)].features[f];
                if (a.decoded() != b.decoded() || a.nameLength() != b.nameLength() || a.name() != b.name()
                    || a.id() != b.id() || a.coords().size() != b.coords().size())
                    QFAIL(qPrintable(QStringLiteral("%1: layer %2 feature %3 differs after the search")
                                         .arg(QString::fromLatin1(what)).arg(l).arg(f)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestNamesBuffer)
#include "test_names_buffer.moc"
