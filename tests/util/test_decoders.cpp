// SPDX-License-Identifier: GPL-3.0-or-later
// Byte and feature-body decoders of OrvaneUtil, the title reader and the
// coordinate-list helpers.
#include "MapFeature.h"
#include "MapFeatureData.h"
#include "GbkDecode.h"
#include "MapFixture.h"
#include "OrvaneUtil.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>
#include <cstring>
#include <limits>

#include <sys/stat.h>

// Checks the byte readers against bytes written out by hand and the feature decoders against
// bodies that MapFixture builds. A feature starts as a raw body; processFeatureName reads its name
// and keeps the body, and processFeature reads the rest and empties it. The decoders are given a
// handle taken from a FeatureStore, and what they decode stays in the store, so a handle fetched
// later sees it. The remaining tests cover the title reader, the coordinate lists and GBK text.
// MapRect is registered here so that a test column can hold it.
Q_DECLARE_METATYPE(MapRect)

namespace {
// The pointer belongs to the array and is valid only while that array lives unchanged.
const uchar *bytesOf(const QByteArray &b)
{
    return reinterpret_cast<const uchar *>(b.constData());
}

// Allows an exact comparison, where QCOMPARE on floats would accept a near value.
quint32 bitsOf(float f)
{
    quint32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A store holding the feature's body, raw; its one feature is features[0].
FeatureStore rawFeature(const MapFixture::Feature &f)
{
    MapFeatureData feature;
    feature.kind = f.kind;
    feature.body = MapFixture::body(f);
    FeatureStore features;
    features.push_back(feature);
    return features;
}
} // namespace

class TestDecoders : public QObject
{
    Q_OBJECT
private slots:
    void byteFields_data();
    void byteFields();
    void angleTables();
    void nameDecoding_data();
    void nameDecoding();
    void fullDecodingAfterName();
    void inconsistentBodyGivesNoGeometry();
    void mapTitle();
    void pointsOfPart_data();
    void pointsOfPart();
    void pointsRect_data();
    void pointsRect();
    void gbkText_data();
    void gbkText();
};

void TestDecoders::byteFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    // Only the last four bytes count, highest first: 00000001 00000005 gives 5.
    QTest::newRow("8: high half ignored") << QByteArray::fromHex("0000000100000005") << 8 << 5;
    QTest::newRow("8: minus two") << QByteArray::fromHex("fffffffffffffffe") << 8 << -2;
    QTest::newRow("8: int min") << QByteArray::fromHex("0000000080000000") << 8 << std::numeric_limits<int>::min();
    // 0xFFFFFF85 is 2^32 - 123, hence -123 as a signed number.
    QTest::newRow("4: negative") << QByteArray::fromHex("ffffff85") << 4 << -123;
    QTest::newRow("4: byte order") << QByteArray::fromHex("01020304") << 4 << 0x01020304;
    // Two-byte fields have no sign: 0x8001 is 32769, where a signed reading would give -32767.
    QTest::newRow("2: unsigned") << QByteArray::fromHex("8001") << 2 << 32769;
    QTest::newRow("2: max") << QByteArray::fromHex("ffff") << 2 << 65535;
}

void TestDecoders::byteFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, expected);
    // Read at an offset, to catch decoders that ignore it.
    const QByteArray padded = QByteArray("\xAA\xBB\xCC", 3) + bytes;
    // The width picks the decoder, with two bytes as the remaining case. Offset 3 steps over the
    // padding.
    const qint32 got = width == 8 ? OrvaneUtil::byte8_long(bytesOf(padded), 3)
                     : width == 4 ? OrvaneUtil::byte4_long(bytesOf(padded), 3)
                                  : OrvaneUtil::byte2_long(bytesOf(padded), 3);
    QCOMPARE(got, expected);

    // Eight bytes hold the widest row. The arguments are source, destination, offset in the source
    // and length; zero is the result on success.
    uchar copy[8] = {};
    QCOMPARE(OrvaneUtil::arraycopy(bytesOf(padded), copy, 3, bytes.size()), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(copy), bytes.size()), bytes);
}

void TestDecoders::angleTables()
{
    // Sample entries as single-precision bit patterns.
    const OrvaneUtil util;
    // The constructor has already filled the tables; nothing else has to be called first.
    QCOMPARE(bitsOf(util.sinTable[0]), 0u);
    QCOMPARE(bitsOf(util.sinTable[1]), 0x3C8EF7BCu);
    QCOMPARE(bitsOf(util.sinTable[30]), 0x3EFFFF01u);
    QCOMPARE(bitsOf(util.sinTable[89]), 0x3F7FF5FDu);
    QCOMPARE(bitsOf(util.cosTable[0]), 0x3F800000u);
    QCOMPARE(bitsOf(util.cosTable[60]), 0x3F0000FFu);
    QCOMPARE(bitsOf(util.cosTable[89]), 0x3C8F2EF0u);
}

void TestDecoders::nameDecoding_data()
{
    QTest::addColumn<QByteArray>("name");
    // -1 stands for the real length of the name; another value is written to the body in its
    // place.
    QTest::addColumn<int>("declared");
    QTest::addColumn<QByteArray>("expectedName");
    QTest::newRow("plain") << QByteArray("road") << -1 << QByteArray("road");
    QTest::newRow("gbk") << QByteArray("\xb5\xc0\xc2\xb7") << -1 << QByteArray("\xb5\xc0\xc2\xb7");
    // The length is given because the literal would otherwise end at its zero byte. The name is
    // cut there, yet its declared length stays 5.
    QTest::newRow("cut at zero") << QByteArray("ab\0cd", 5) << -1 << QByteArray("ab");
    // Two bytes of name in a field of six: the name reads "ab", the length stays 6, and the id
    // follows at offset 2 + 6 = 8.
    QTest::newRow("padded with zeros") << QByteArray("ab") << 6 << QByteArray("ab");
    QTest::newRow("empty") << QByteArray() << -1 << QByteArray();
}

void TestDecoders::nameDecoding()
{
    QFETCH(QByteArray, name);
    QFETCH(int, declared);
    QFETCH(QByteArray, expectedName);
    const OrvaneUtil util;
    MapFixture::Feature f;
    f.name = name;
    f.nameLength = declared;
    const FeatureStore store = rawFeature(f);
    const MapFeature feature = store[0];
    const int declaredLength = declared < 0 ? int(name.size()) : declared;

    util.processFeatureName(feature);
    QCOMPARE(feature.name().toByteArray(), expectedName);
    QCOMPARE(feature.nameLength(), declaredLength); // zero for an empty name: still state 1
    QVERIFY(!feature.decoded());
    // The body must survive this step, because processFeature still has to read the other fields
    // from it.
    QVERIFY(!feature.body().isEmpty());
    util.processFeatureName(feature); // asking again changes nothing
    QCOMPARE(feature.name().toByteArray(), expectedName);

    util.processFeature(feature);
    QVERIFY(feature.decoded());
    // Once everything is decoded the raw bytes are dropped.
    QVERIFY(feature.body().isEmpty());
    const MapFeatureData v = feature.values();
    QCOMPARE(v.name, expectedName);
    QCOMPARE(v.nameLength, declaredLength);
    QCOMPARE(v.id, f.id); // found after the declared name, at offset 2 when empty
    QCOMPARE(v.extraText, f.extraText);
    QCOMPARE(v.coords, f.coords);
}

// Decodes the same feature twice, once directly and once with the name read first. Both ways must
// give equal values, so the early name step may not disturb the later one.
void TestDecoders::fullDecodingAfterName()
{
    const OrvaneUtil util;
    MapFixture::Feature f;
    f.name = "two parts";
    f.extraText = QByteArray("ex\0tra", 6);
    // The top bit is set, so the colour is negative as an int; it must come back with all 32 bits
    // intact.
    f.color = int(0xFF000000);
    // Part lengths count single coordinates, not points: 4 + 2 = 6 values, which is two points and
    // then one.
    f.partLengths = {4, 2};
    f.coords = {-1, -2, 3, 4, 5, 6};
    const FeatureStore direct = rawFeature(f);
    const FeatureStore named = rawFeature(f);
    util.processFeatureName(named[0]);
    util.processFeature(direct[0]);
    util.processFeature(named[0]);
    for (const FeatureStore *store : {&direct, &named}) {
        const MapFeatureData g = (*store)[0].values();
        QCOMPARE(g.name, QByteArray("two parts"));
        // The test sets no id, so this is the value a MapFixture::Feature starts with.
        QCOMPARE(g.id, 42);
        QCOMPARE(g.extraText, QByteArray("ex"));
        QCOMPARE(g.color, int(0xFF000000));
        QCOMPARE(g.partCount, 2);
        QCOMPARE(g.partLengths, QList<qint32>({4, 2}));
        QCOMPARE(g.coordCount, 6);
        QCOMPARE(g.coords, f.coords);
    }
}

void TestDecoders::inconsistentBodyGivesNoGeometry()
{
    // A body put together by hand that announces more coordinates than it has
    // must not be read past its end.
    const OrvaneUtil util;
    MapFixture::Feature f;
    // Overrides the count written to the body, while the coordinates themselves stay few.
    f.coordCount = 1000;
    const FeatureStore store = rawFeature(f);
    const MapFeature feature = store[0];
    util.processFeature(feature);
    // Such a feature still counts as decoded, and its parts go along with its coordinates, so no
    // part length is left pointing at values that are not there.
    QVERIFY(feature.decoded());
    QCOMPARE(feature.partCount(), 0);
    QVERIFY(feature.partLengths().empty());
    QCOMPARE(feature.coordCount(), 0);
    QVERIFY(feature.coords().empty());

    MapFeatureData truncated;
    truncated.body = QByteArray::fromHex("0005616263"); // name of 5 bytes, 3 present
    FeatureStore truncatedStore;
    truncatedStore.push_back(truncated);
    util.processFeatureName(truncatedStore[0]);
    // The declared 5 is not reported, since the bytes for it are missing.
    QCOMPARE(truncatedStore[0].nameLength(), 0);
}

void TestDecoders::mapTitle()
{
    const OrvaneUtil util;
    // Blanks, quotes and shell characters in the folder name show that the path is used literally.
    RawTemporaryDir dir(QDir::tempPath() + QStringLiteral("/map title $(x) 'q';XXXXXX"));
    // A failed check in here leaves just this lambda. The file is closed when the lambda ends, so
    // its bytes are written before the title is read.
    auto writeFile = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    MapFixture good;
    MapFixture::Header h;
    h.title = "\xca\xbe\xc0\xfd";
    good.header(h);
    writeFile(QStringLiteral("good map.mapdata"), good.bytes());
    // Eleven bytes reach one byte into the title: eight leading bytes, two of length and one of
    // the four title bytes.
    writeFile(QStringLiteral("short.mapdata"), good.bytes().left(11));
    // Eight zero bytes, the length 3, then "a", a zero byte and "b". The title ends at the zero
    // byte and reads "a".
    writeFile(QStringLiteral("zero.mapdata"), QByteArray::fromHex("00000000000000000003610062"));
    QDir(dir.path()).mkdir(QStringLiteral("folder.mapdata"));
    // Opening a FIFO to read normally waits for a writer. None ever comes here, so a reader that
    // waited would hang the test.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.mapdata"))).constData(), 0600) == 0);
    // The name is put together as bytes, since a QString round trip may not preserve bytes that
    // are not UTF-8.
    const QByteArray gbkName = QFile::encodeName(dir.path()) + "/\xb5\xd8\xcd\xbc.mapdata"; // 地图, not UTF-8
    QVERIFY(writeRawFile(gbkName, good.bytes()));

    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("good map.mapdata"))), std::optional(h.title));
    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("zero.mapdata"))), std::optional(QByteArray("a")));
    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("short.mapdata"))), std::nullopt);
    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("folder.mapdata"))), std::nullopt);
    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("missing.mapdata"))), std::nullopt);
    QCOMPARE(util.getMapName(dir.filePath(QStringLiteral("pipe.mapdata"))), std::nullopt); // at once, no writer
    QCOMPARE(util.getMapName(gbkName), std::optional(h.title));
}

void TestDecoders::pointsOfPart_data()
{
    QTest::addColumn<QList<qint32>>("partLengths");
    QTest::addColumn<int>("k");
    QTest::addColumn<QList<qint32>>("expected");
    // The lengths add up to the twelve coordinates. Part 1 starts after the 4 values of part 0 and
    // has 2, so it is 5 and 6.
    const QList<qint32> lengths = {4, 2, 6};
    QTest::newRow("first") << lengths << 0 << QList<qint32>({1, 2, 3, 4});
    QTest::newRow("middle") << lengths << 1 << QList<qint32>({5, 6});
    QTest::newRow("last") << lengths << 2 << QList<qint32>({7, 8, 9, 10, 11, 12});
    QTest::newRow("past the parts") << lengths << 3 << QList<qint32>();
    QTest::newRow("no parts") << QList<qint32>() << 0 << QList<qint32>();
    // Part 1 would cover values 10 to 19 of only 12. The result is empty, not the two values that
    // remain.
    QTest::newRow("lengths beyond coords") << QList<qint32>({10, 10}) << 1 << QList<qint32>();
}

void TestDecoders::pointsOfPart()
{
    QFETCH(QList<qint32>, partLengths);
    QFETCH(int, k);
    QFETCH(QList<qint32>, expected);
    const QList<qint32> coords = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The span points into coords, which must outlive it; the values are copied into a list for
    // comparison.
    const std::span<const qint32> points = OrvaneUtil::getPoints(coords, partLengths, k);
    QCOMPARE(QList<qint32>(points.begin(), points.end()), expected);
}

void TestDecoders::pointsRect_data()
{
    QTest::addColumn<QList<qint32>>("values");
    QTest::addColumn<MapRect>("expected");
    // The first two fields are the smallest x and y, the last two the largest.
    QTest::newRow("one point") << QList<qint32>({5, -7}) << MapRect{5, -7, 5, -7};
    QTest::newRow("second point smaller") << QList<qint32>({10, 20, 1, 2}) << MapRect{1, 2, 10, 20};
    // Among (0,0), (1,1), (-5,9) and (4,-3) the limits come from different points, so x and y must
    // be widened separately.
    QTest::newRow("widened later") << QList<qint32>({0, 0, 1, 1, -5, 9, 4, -3}) << MapRect{-5, -3, 4, 9};
    QTest::newRow("nothing") << QList<qint32>() << MapRect{};
}

void TestDecoders::pointsRect()
{
    QFETCH(QList<qint32>, values);
    QFETCH(MapRect, expected);
    // The size counts values, not points.
    QCOMPARE(OrvaneUtil::getPointsRect(values.constData(), int(values.size())), expected);
}

void TestDecoders::gbkText_data()
{
    QTest::addColumn<bool>("withCodec");
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("expected");
    const QByteArray daolu("\xb5\xc0\xc2\xb7");
    QTest::newRow("GBK word") << true << daolu << QString::fromUtf8("\xe9\x81\x93\xe8\xb7\xaf");
    // Four bytes become four characters here, where the codec makes two.
    QTest::newRow("no codec: a byte a character") << false << daolu << QString::fromLatin1(daolu);
    // Decoding goes by the array's length and keeps the zero byte, unlike the name fields, which
    // end there.
    QTest::newRow("past a zero byte") << true << QByteArray("A\0B", 3) << QString::fromLatin1("A\0B", 3);
    QTest::newRow("empty") << true << QByteArray() << QString();
}

void TestDecoders::gbkText()
{
    QFETCH(bool, withCodec);
    QFETCH(QByteArray, gbk);
    QFETCH(QString, expected);
    QCOMPARE(decodeGbk(withCodec ? gbkCodec() : nullptr, gbk), expected);
    if (withCodec) {
        OrvaneUtil util;
        // decode works with the codec set here, so it must be set first.
        util.setQTextCodec(gbkCodec());
        QCOMPARE(util.decode(gbk), expected);
    }
}

QTEST_GUILESS_MAIN(TestDecoders)
#include "test_decoders.moc"
