#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

class OrvaneData;
class OrvaneUtil;

// One feature found by a name search.
struct NameSearchResult
{
    int layerIndex = -1;   // in OrvaneData::layers
    int featureIndex = -1; // in that layer's features
    QByteArray key;        // the feature's id in decimal, ':', the layer's name (raw GBK)
    QByteArray name;       // the feature's name (raw GBK)
};

// The most results one search lists.
constexpr int maxSearchResults = 50;

// True when key occurs in name, comparing raw bytes, first at an even byte
// position. Names are GBK: a character is two bytes, so an occurrence at an
// odd position straddles two characters. Only the first occurrence counts.
// Names of one byte or less never match, whatever the key.
bool nameMatchesKey(QByteArrayView name, QByteArrayView key);

// "id:layer" for a feature of the given layer name.
QByteArray resultKey(qint32 id, const QByteArray &layerName);

// Searches the names of every loaded layer in order (not the temporary
// layer), features in file order, and returns at most maxResults matches in
// that order. Features not decoded yet get their name decoded; only matches
// are decoded in full. Decoded names stay for the next search.
QList<NameSearchResult> searchNames(OrvaneData &data, const OrvaneUtil &util, const QByteArray &key,
                                    int maxResults = maxSearchResults);
