// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

class OrvaneData;
class OrvaneUtil;
class QString;
class QTextCodec;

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

// True when key occurs in name, comparing raw bytes, starting at a character
// of the name: the name is walked by GBK characters (util/GbkCharacter.h), so
// a key that would begin inside a two-byte character (across two characters)
// is no match there, while a later occurrence at a character still is. Names
// mix one-byte and two-byte characters ("9号楼", "长安 Loop"), so byte parity
// says nothing. An empty key occurs at 0. Names of one byte or less never
// match, whatever the key. The name is the bytes before its first zero byte.
bool nameMatchesKey(QByteArrayView name, QByteArrayView key);

// The typed key as the GBK bytes names are held in, or nothing when it holds
// a character GBK cannot: its replacement "?" would be searched instead and
// find something else. A null codec stands for GBK.
std::optional<QByteArray> searchKeyFromTyped(QTextCodec *gbk, const QString &typed);

// "id:layer" for a feature of the given layer name.
QByteArray resultKey(qint32 id, const QByteArray &layerName);

// Searches the names of every loaded layer in order (not the temporary
// layer), features in file order, and returns at most maxResults matches in
// that order. Features not decoded yet get their name decoded; only matches
// are decoded in full. Decoded names stay for the next search.
QList<NameSearchResult> searchNames(OrvaneData &data, const OrvaneUtil &util, const QByteArray &key,
                                    int maxResults = maxSearchResults);
