// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool info and sample, run as the real binary.
#include "MapFixture.h"
#include "ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using Header = MapFixture::Header;
using Layer = MapFixture::Layer;
using Feature = MapFixture::Feature;


// Runs orvanetool as a child process and checks its exit code, its JSON on standard output and its
// message on standard error. initTestCase writes one map into the temporary folder, and the two
// tests of its content read it without changing it. The refused files and the sample map are made
// in the same folder by their own tests, so these do not depend on each other's order.
class TestOrvanetoolInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void headerAndLayers();
    void featuresDecodedInFull();
    void refusedFiles_data();
    void refusedFiles();
    void sampleMapReadsBack();

private:
    QString place(const QString &name, const QByteArray &bytes);
    // The folder name holds spaces, quotes, a semicolon and $(x), so a test passes only if the
    // path reaches the tool as one unaltered argument. QTemporaryDir replaces the XXXXXX and
    // deletes the folder with this object.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/orvane info $(x) 'q';XXXXXX")};
    QString m_fixture;
};

// The path is returned even if the file could not be opened, so such a failure shows up later, in
// the run of the tool. The local QFile closes on return, and the bytes are on disk before the tool
// starts.
QString TestOrvanetoolInfo::place(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void TestOrvanetoolInfo::initTestCase()
{
    // A skip in initTestCase skips the whole class, so no test runs without a binary or a fixture.
    if (qEnvironmentVariableIsEmpty("ORVANETOOL"))
        QSKIP("ORVANETOOL is not set (run through ctest)");
    Header h;
    h.title = "\xca\xbe\xc0\xfd"; // "示例"
    // Must match the number of layer() calls below.
    h.layerCount = 2;
    Layer shown;
    shown.name = "\xb5\xc0\xc2\xb7"; // "道路"
    shown.featureCount = 1;
    Layer hidden;
    hidden.name = "hidden";
    // Being hidden is what makes the loader keep this layer raw; headerAndLayers expects
    // decodedAtLoad to be false for it.
    hidden.visible = 0;
    hidden.featureCount = 1;
    Feature road;
    // The explicit length keeps the zero byte and the x after it. Without it the array would end
    // at the zero, with 2 bytes instead of 4.
    road.name = QByteArray("\xb5\xc0\0x", 4);
    road.extraText = "\xc2\xb7";
    Feature area;
    area.kind = 3;
    area.id = -5;
    // Lengths count single values, not points: 4 + 2 uses up the 6 coordinates, as (1, 2), (3, 4)
    // and then (5, 6).
    area.partLengths = {4, 2};
    area.coords = {1, 2, 3, 4, 5, 6};
    MapFixture m;
    // The order of calls is the order in the file: each feature follows the layer it belongs to.
    m.header(h).layer(shown).feature(road).layer(hidden).feature(area);
    m_fixture = place(QStringLiteral("fixture map.mapdata"), m.bytes());
}

void TestOrvanetoolInfo::headerAndLayers()
{
    const ToolRun r = runOrvanetool({QStringLiteral("info"), m_fixture});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
    // Output that is not JSON would give an empty object; this check reports the parse error
    // itself before the fields are compared.
    QCOMPARE(error.error, QJsonParseError::NoError);
    // The title went in as four GBK bytes and is expected as two characters of three UTF-8 bytes
    // each.
    QCOMPARE(o.value(QStringLiteral("title")).toString(), QString::fromUtf8("\xe7\xa4\xba\xe4\xbe\x8b"));
    QCOMPARE(o.value(QStringLiteral("leadingValue")).toInt(), 7);
    QCOMPARE(o.value(QStringLiteral("headerByte")).toInt(), 0x5a);
    QCOMPARE(o.value(QStringLiteral("reserved3")).toInt(), 103);
    QCOMPARE(o.value(QStringLiteral("unitDivisor")).toInt(), 10);
    QCOMPARE(o.value(QStringLiteral("fullZoom")).toInt(), 200);
    const QJsonArray layers = o.value(QStringLiteral("layers")).toArray();
    QCOMPARE(layers.size(), 2);
    const QJsonObject first = layers.at(0).toObject();
    QCOMPARE(first.value(QStringLiteral("name")).toString(), QString::fromUtf8("\xe9\x81\x93\xe8\xb7\xaf"));
    QCOMPARE(first.value(QStringLiteral("decodedAtLoad")).toBool(), true);
    QCOMPARE(first.value(QStringLiteral("reservedByte2")).toInt(), 0x22);
    QCOMPARE(first.value(QStringLiteral("featureCount")).toInt(), 1);
    QCOMPARE(layers.at(1).toObject().value(QStringLiteral("decodedAtLoad")).toBool(), false);
    // Features are listed only on request, with --features.
    QVERIFY(!first.contains(QStringLiteral("features")));
}

void TestOrvanetoolInfo::featuresDecodedInFull()
{
    const ToolRun r = runOrvanetool({QStringLiteral("info"), QStringLiteral("--features"), m_fixture});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray layers = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("layers")).toArray();
    const QJsonObject road = layers.at(0).toObject().value(QStringLiteral("features")).toArray().at(0).toObject();
    QCOMPARE(road.value(QStringLiteral("name")).toString(), QString::fromUtf8("\xe9\x81\x93")); // cut at the zero
    // The length stays the stored 4, although the name shown has one character.
    QCOMPARE(road.value(QStringLiteral("nameLength")).toInt(), 4);
    QCOMPARE(road.value(QStringLiteral("extraText")).toString(), QString::fromUtf8("\xe8\xb7\xaf"));
    // The raw layer's feature is decoded for the listing.
    const QJsonObject area = layers.at(1).toObject().value(QStringLiteral("features")).toArray().at(0).toObject();
    QCOMPARE(area.value(QStringLiteral("id")).toInt(), -5);
    QCOMPARE(area.value(QStringLiteral("kind")).toInt(), 3);
    QCOMPARE(area.value(QStringLiteral("color")).toInt(), 0x123456);
    QCOMPARE(area.value(QStringLiteral("partLengths")).toArray(), QJsonArray({4, 2}));
    QCOMPARE(area.value(QStringLiteral("coords")).toArray(), QJsonArray({1, 2, 3, 4, 5, 6}));
    // The x values are 1, 3 and 5, so a maxX of 3 is the box stored in the file, not one worked
    // out from the coordinates.
    QCOMPARE(area.value(QStringLiteral("maxX")).toInt(), 3);
}

void TestOrvanetoolInfo::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    MapFixture m;
    m.header(Header{}).layer(Layer{}).feature(Feature{});
    // The feature is written last, so the cut falls inside its record.
    QTest::newRow("truncated") << QStringLiteral("cut.mapdata") << m.bytes().chopped(3);
    QTest::newRow("missing") << QStringLiteral("missing.mapdata") << QByteArray();
}

void TestOrvanetoolInfo::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    // Empty bytes mark a file that must not exist: only its path is formed.
    const QString path = bytes.isEmpty() ? m_dir.filePath(name) : place(name, bytes);
    const ToolRun r = runOrvanetool({QStringLiteral("info"), path});
    QCOMPARE(r.exitCode, 2);
    // A refused file leaves no partial JSON behind.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(name.toUtf8()), r.err.constData());
}

void TestOrvanetoolInfo::sampleMapReadsBack()
{
    const QString path = m_dir.filePath(QStringLiteral("sample.mapdata"));
    QCOMPARE(runOrvanetool({QStringLiteral("sample"), QStringLiteral("--out"), path}).exitCode, 0);
    const ToolRun r = runOrvanetool({QStringLiteral("info"), QStringLiteral("--features"), path});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    const QJsonArray layers = o.value(QStringLiteral("layers")).toArray();
    QCOMPARE(layers.size(), 3);
    QList<int> kinds;
    for (const QJsonValue &layer : layers) {
        const QJsonObject l = layer.toObject();
        QCOMPARE(l.value(QStringLiteral("visible")).toInt(), 1);
        QCOMPARE(l.value(QStringLiteral("showLabels")).toInt(), 1);
        QCOMPARE(l.value(QStringLiteral("zoomLimited")).toInt(), 0);
        // A layer without features would add 0 here and fail the comparison below.
        kinds.append(l.value(QStringLiteral("features")).toArray().at(0).toObject().value(QStringLiteral("kind")).toInt());
    }
    // One kind for each layer, in file order: regions, lines, points.
    QCOMPARE(kinds, QList<int>({3, 2, 1}));
    // The whole map reads as some kilometres of view width.
    const int fullZoom = o.value(QStringLiteral("fullZoom")).toInt();
    QVERIFY2(fullZoom > 5000 && fullZoom < 12000, qPrintable(QString::number(fullZoom)));
}

QTEST_GUILESS_MAIN(TestOrvanetoolInfo)
#include "test_orvanetool_info.moc"
