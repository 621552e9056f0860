// SPDX-License-Identifier: GPL-3.0-or-later
// The map loader: header, layers, the rule that decodes layers at load,
// on-demand decoding, emptying the store, and refusal of malformed files.
#include "MapFeatureData.h"
#include "MapFileStream.h"
#include "MapFixture.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "WrapInt.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <limits>
#include <numeric>

#include <sys/stat.h>

using Header = MapFixture::Header;
using Layer = MapFixture::Layer;
using Feature = MapFixture::Feature;

namespace {
// The fixture header's fullZoom: 2 * (11000 - 1000) / (1000 / 10) = 200.
constexpr int fixtureFullZoom = 200;

// A small map: one layer of the given kind of decoding with the features.
QByteArray oneLayerMap(const Layer &layer, const QList<Feature> &features, Header header = {})
{
    MapFixture m;
    // The count is set here whatever header the caller passes, because exactly one layer record
    // follows; a larger count would have the loader look for layers that are not in the bytes.
    header.layerCount = 1;
    m.header(header);
    // The caller's layer is const, so the feature count is set in a copy; any featureCount the
    // caller chose is replaced by the number of features really written.
    Layer l = layer;
    l.featureCount = features.size();
    m.layer(l);
    for (const Feature &f : features)
        m.feature(f);
    return m.bytes();
}

Layer decodedLayer()
{
    // These defaults match the "shown at every zoom" row of decodedAtLoadRule_data, so the loader
    // decodes the features while it reads them.
    return Layer{}; // visible 1, zoomLimited 0
}

Layer rawLayer()
{
    Layer l;
    // Hidden and not zoom-limited is the "hidden, not limited" row of decodedAtLoadRule_data: the
    // features keep their raw bodies until something asks for them.
    l.visible = 0;
    return l;
}

// Stands in for the loading screen and samples the store at each repaint the loader causes. `data`
// must be set before the widget is shown, since paintEvent uses it unchecked; watchLoading() does
// so.
class PaintCounter : public QWidget
{
public:
    OrvaneData *data = nullptr;
    QList<int> layersReadSeen;
    QList<qint64> bytesReadSeen; // how far the reader was at each repaint
    bool layersAttachedEarly = false;
    QString cutWhenSecondLayerBegins; // a file to cut short while it is read

protected:
    void paintEvent(QPaintEvent *) override
    {
        layersReadSeen.append(data->layersRead);
        // The store holds a stream only from loading until it is emptied, so a paint before any
        // load records -1.
        bytesReadSeen.append(data->stream ? data->stream->pos() : -1);
        // Or-ing keeps one early sighting through all later repaints.
        layersAttachedEarly |= !data->layers.empty();
        // layersRead counts from 1 and already includes the layer about to be read, so the value 2
        // means that the first layer is read and the second is not yet begun.
        if (data->layersRead == 2 && !cutWhenSecondLayerBegins.isEmpty())
            QFile::resize(cutWhenSecondLayerBegins, 200);
    }
};
} // namespace

class TestLoader : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void header();
    void fieldsReadUnsigned();
    void fullZoom_data();
    void fullZoom();
    void decodedAtLoadRule_data();
    void decodedAtLoadRule();
    void decodeAtLoadEqualsDecodeLater();
    void emptyAndNegativeCounts();
    void fileStaysOpenUntilCleared();
    void progressRepaints();
    void fileShrinkingWhileReadIsRefused();
    void temporaryLayer();
    void cannotOpen();
    void refused_data();
    void refused();
    void refusedWhenCutAtAnyField();
    void corruptedBytesRefusedOrConsistent();

private:
    QString place(const QString &name, const QByteArray &bytes);
    int load(const QByteArray &bytes);
    // The store's progress widget, shown, repainted by the loader.
    bool watchLoading(PaintCounter &widget, const QString &path);
    void verifyEmpty();

    // The directory name holds spaces, a dollar sign, parentheses, quotes and a semicolon, so
    // these tests also show that a path with such characters is opened as it stands. QTemporaryDir
    // replaces the trailing X's with characters that make the name unique.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/orvane loader $(x) 'q';XXXXXX")};
    OrvaneUtil m_util;
    std::unique_ptr<OrvaneData> m_data;
};

// QtTest calls this before each test function and each of its data rows, so they all start with a
// new store; only m_util and the directory are shared between them.
void TestLoader::init()
{
    m_data = std::make_unique<OrvaneData>();
}

// Returns the full path, or a null string if the file could not be opened or wholly written.
// Truncating matters because load() reuses one name: a shorter map must not keep the tail of a
// longer one. The file is closed on return, so its buffered bytes are written before the loader
// opens it.
QString TestLoader::place(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Writes the bytes and loads them into the current store, giving loaddata()'s result, which is 1
// on success, or 0 if the file could not be written. It does not empty the store first, so tests
// that call it repeatedly also check that a store can be loaded again.
int TestLoader::load(const QByteArray &bytes)
{
    const QString path = place(QStringLiteral("test map.mapdata"), bytes);
    if (path.isEmpty())
        return 0;
    m_data->setOrvaneUtil(&m_util, nullptr, path);
    return m_data->loaddata();
}

// Shows the widget and makes it the one the loader repaints; the caller then runs loaddata()
// itself. Returns false if the window was not exposed in time, as the repaints could not then be
// counted.
bool TestLoader::watchLoading(PaintCounter &widget, const QString &path)
{
    widget.data = m_data.get();
    widget.resize(240, 320);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    // Showing the window already caused paints; they are dropped so that the lists hold only the
    // repaints made during loading.
    widget.layersReadSeen.clear();
    widget.bytesReadSeen.clear();
    m_data->setOrvaneUtil(&m_util, &widget, path);
    return true;
}

// What a refused load or cleardata() must leave behind: no layers, and neither file nor stream
// held. A failed check returns from this helper alone; the test is marked as failed, but its
// caller goes on.
void TestLoader::verifyEmpty()
{
    QCOMPARE(m_data->layerCount, 0);
    QVERIFY(m_data->layers.empty());
    QVERIFY(!m_data->file);
    QVERIFY(!m_data->stream);
}

void TestLoader::header()
{
    Header h;
    // The explicit length 9 is needed because a zero byte stands fifth; without it the QByteArray
    // would end there and the file would hold no bytes after the zero. The loader is expected to
    // keep the first four.
    h.title = QByteArray("\xca\xbe\xc0\xfd\0junk", 9);
    h.leadingValue = 0x100000007LL; // upper half dropped
    h.layerCount = 2;
    h.minX = -5;
    MapFixture m;
    m.header(h);
    Layer a;
    a.name = "first";
    a.featureCount = 0;
    Layer b = a;
    b.name = QByteArray("second\0junk", 11); // held up to its zero byte
    m.layer(a).layer(b);
    QCOMPARE(load(m.bytes()), 1);
    const OrvaneData &d = *m_data;
    QCOMPARE(d.title, QByteArray("\xca\xbe\xc0\xfd"));
    QCOMPARE(d.leadingValue, 7);
    // From here on, most expected values are the fixture's defaults. The reserved fields hold
    // different numbers, such as 101 and 104, so a field read out of place shows up.
    QCOMPARE(d.unitScale, 1000);
    QCOMPARE(d.headerByte, 0x5a);
    QCOMPARE(d.layerCount, 2);
    QCOMPARE(d.reserved1, 101);
    QCOMPARE(d.reserved4, 104);
    QCOMPARE(d.minX, -5);
    QCOMPARE(d.maxY, 12000);
    QCOMPARE(d.scaleX, 2);
    QCOMPARE(d.scaleY, 3);
    QCOMPARE(d.unitDivisor, 10);
    QCOMPARE(d.layers.size(), size_t(2));
    QCOMPARE(d.layers[1].name, QByteArray("second"));
    QCOMPARE(d.layers[0].reserved1, 11);
    QCOMPARE(d.layers[0].reserved5, 15);
    QCOMPARE(d.layers[0].reservedByte1, 0x21);
    QCOMPARE(d.layers[0].reservedByte2, 0x22);
    // Layers from a file are not highlighted, unlike the temporary layer, which starts with 1.
    QCOMPARE(d.layers[0].highlight, 0);
}

// Bytes and two-byte lengths are unsigned in the loader's own reader: a byte
// FF is 255 and a length 80 01 is 32769, never negative.
void TestLoader::fieldsReadUnsigned()
{
    QBuffer bytes;
    // Read as ff, 80 01 and ff ff, high byte first: 0x8001 is 32769. The three reads use up all
    // five bytes, so failed() also shows that reading exactly to the end is no failure.
    bytes.setData(QByteArray::fromHex("ff8001ffff"));
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    MapFileStream in(bytes, bytes.size());
    QCOMPARE(in.read1(), 255);
    QCOMPARE(in.read2(), 32769);
    QCOMPARE(in.read2(), 65535);
    QVERIFY(!in.failed());

    Header h;
    h.headerByte = 0xff;
    Layer l;
    // The shortest lengths to set the top bit start at 32768; this one is stored as 80 01, which a
    // signed reading would turn into -32767.
    l.name = QByteArray(32769, 'n');
    l.showLabels = 0xff;
    l.reservedByte1 = 0x80;
    l.reservedByte2 = 0xfe;
    QCOMPARE(load(oneLayerMap(l, {Feature{}}, h)), 1);
    QCOMPARE(m_data->headerByte, 255);
    const MapLayer &layer = m_data->layers.at(0);
    QCOMPARE(layer.name.size(), 32769);
    QCOMPARE(layer.showLabels, 255);
    QCOMPARE(layer.reservedByte1, 128);
    QCOMPARE(layer.reservedByte2, 254);
    QCOMPARE(layer.features.at(0).id(), 42); // the fields after the long name are in place
}

// The expected value is scaleX * width / (unitScale / unitDivisor) in 32-bit integers, where width
// is maxX - minX and the product wraps on overflow.
void TestLoader::fullZoom_data()
{
    QTest::addColumn<qint64>("scaleX");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("unitScale");
    QTest::addColumn<qint64>("unitDivisor");
    QTest::addColumn<int>("expected");
    QTest::newRow("fixture") << qint64(2) << qint64(10000) << qint64(1000) << qint64(10) << fixtureFullZoom;
    // 199 / 2 gives 99, and 250 / 99 is about 2.5, which is cut to 2 where rounding would give 3.
    QTest::newRow("quotient truncated") << qint64(1) << qint64(250) << qint64(199) << qint64(2) << 2; // 250 / 99
    // -250 / 100 gives -2; rounding down would give -3.
    QTest::newRow("negative truncates toward zero") << qint64(-1) << qint64(250) << qint64(100) << qint64(1) << -2;
    // 65536 * 65536 is 2 to the 32nd, whose low 32 bits are all zero. The map still loads with a
    // fullZoom of 0.
    QTest::newRow("product wraps to zero") << qint64(65536) << qint64(65536) << qint64(1) << qint64(1) << 0;
    // 65536 * 32768 is 2 to the 31st, one more than the largest int, and wraps to the smallest.
    QTest::newRow("product wraps negative") << qint64(65536) << qint64(32768) << qint64(1) << qint64(1)
                                            << std::numeric_limits<int>::min();
}

void TestLoader::fullZoom()
{
    QFETCH(qint64, scaleX);
    QFETCH(qint64, width);
    QFETCH(qint64, unitScale);
    QFETCH(qint64, unitDivisor);
    QFETCH(int, expected);
    Header h;
    h.scaleX = scaleX;
    // A left edge other than 0 shows that the width is a difference: using maxX alone, the first
    // row would give 2 * 10100 / 100 = 202, not 200.
    h.minX = 100;
    h.maxX = 100 + width;
    h.unitScale = unitScale;
    h.unitDivisor = unitDivisor;
    Layer l;
    l.featureCount = 0;
    QCOMPARE(load(oneLayerMap(l, {}, h)), 1);
    QCOMPARE(m_data->fullZoom, expected);
}

// The rows pin down the rule. With zoomLimited 0 a layer is decoded only if visible is exactly 1;
// with zoomLimited 1 only if maxZoom is above fullZoom, even when the layer is hidden. The value 2
// in either field counts as neither case.
void TestLoader::decodedAtLoadRule_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("zoomLimited");
    QTest::addColumn<int>("maxZoom");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("shown at every zoom") << 1 << 0 << 0 << true;
    QTest::newRow("hidden, not limited") << 0 << 0 << 0 << false;
    QTest::newRow("limited, max equals fullZoom") << 1 << 1 << fixtureFullZoom << false;
    QTest::newRow("limited, max above fullZoom, hidden") << 0 << 1 << fixtureFullZoom + 1 << true;
    QTest::newRow("limited, max below fullZoom") << 1 << 1 << fixtureFullZoom - 1 << false;
    QTest::newRow("zoomLimited 2") << 1 << 2 << fixtureFullZoom + 1 << false;
    QTest::newRow("visible 2, not limited") << 2 << 0 << 0 << false;
}

void TestLoader::decodedAtLoadRule()
{
    QFETCH(int, visible);
    QFETCH(int, zoomLimited);
    QFETCH(int, maxZoom);
    QFETCH(bool, decoded);
    Layer l;
    l.visible = visible;
    l.zoomLimited = zoomLimited;
    l.maxZoom = maxZoom;
    QCOMPARE(load(oneLayerMap(l, {Feature{}})), 1);
    const MapLayer &layer = m_data->layers.at(0);
    QCOMPARE(layer.decodedAtLoad, decoded);
    const MapFeature f = layer.features.at(0);
    QCOMPARE(f.decoded(), decoded);
    // A feature holds either its raw body or its decoded fields, so the body is empty exactly when
    // the feature is decoded.
    QCOMPARE(f.body().isEmpty(), decoded);
    // The fixture's name is 4 bytes long; a raw feature reports 0 until its name is decoded.
    QCOMPARE(f.nameLength(), decoded ? 4 : 0);
    QCOMPARE(f.kind(), 2); // the record head is read either way
    QCOMPARE(f.maxY(), 4);
}

// Writes the same five features into a layer decoded at load and a raw one, decodes the raw ones
// in two steps, and compares the results field by field.
void TestLoader::decodeAtLoadEqualsDecodeLater()
{
    Feature cut;
    cut.name = QByteArray("ab\0cd", 5);
    Feature empty;
    empty.name.clear();
    empty.extraText.clear();
    empty.kind = 1;
    empty.partLengths = {2};
    empty.coords = {-7, 9};
    Feature region;
    region.kind = 3;
    region.name = "\xba\xfe";
    // With the top bit set the colour is a negative int, and must come back with all its bits.
    region.color = int(0xFF000000);
    // The lengths add up to the ten coordinates; the empty part in the middle must be kept, not
    // skipped.
    region.partLengths = {6, 0, 4};
    region.coords = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Feature none;
    none.partLengths = {};
    none.coords = {};
    none.kind = 9;
    Feature huge; // a body larger than the loader's chunk of reading
    huge.name = "\xb3\xa4";
    huge.partLengths = {200000};
    huge.coords.resize(200000);
    // The values run from -100000 to 99999 without repeats, so a piece that is lost, doubled or
    // put in the wrong place changes the list.
    std::iota(huge.coords.begin(), huge.coords.end(), -100000);
    const QList<Feature> features = {cut, empty, region, none, huge};

    MapFixture m;
    Header h;
    h.layerCount = 2;
    m.header(h);
    Layer decoded = decodedLayer();
    decoded.featureCount = features.size();
    Layer raw = rawLayer();
    raw.featureCount = features.size();
    m.layer(decoded);
    for (const Feature &f : features)
        m.feature(f);
    m.layer(raw);
    for (const Feature &f : features)
        m.feature(f);
    QCOMPARE(load(m.bytes()), 1);

    const FeatureStore &now = m_data->layers.at(0).features;
    const FeatureStore &later = m_data->layers.at(1).features;
    QCOMPARE(later.size(), features.size());
    for (int i = 0; i < features.size(); ++i) {
        // `g` refers to the feature in the store and is no snapshot: after the calls below, the
        // same `g` reports the new state.
        const MapFeature g = later[i];
        QVERIFY(!g.decoded());
        // Decodes the name alone. For the first feature nameLength becomes 5, the length in the
        // file, although the name's text ends after "ab".
        m_util.processFeatureName(g);
        QCOMPARE(g.nameLength(), int(features[i].name.size())); // 0 for the empty name: still raw
        // Completes the decoding from the half-way state the previous call left, which is also the
        // path of a feature whose name was looked at first.
        m_util.processFeature(g);
        const MapFeatureData f = now[i].values();
        QVERIFY(g.decoded());
        QVERIFY(g.body().isEmpty());
        const MapFeatureData v = g.values();
        QCOMPARE(v.id, f.id);
        QCOMPARE(v.name, f.name);
        QCOMPARE(v.nameLength, f.nameLength);
        QCOMPARE(v.extraText, f.extraText);
        QCOMPARE(v.color, f.color);
        QCOMPARE(v.kind, f.kind);
        QCOMPARE(v.partCount, f.partCount);
        QCOMPARE(v.partLengths, f.partLengths);
        QCOMPARE(v.coordCount, f.coordCount);
        QCOMPARE(v.coords, f.coords);
        QCOMPARE(QList<int>({v.minX, v.minY, v.maxX, v.maxY}), QList<int>({f.minX, f.minY, f.maxX, f.maxY}));
    }
    // The loop shows only that both ways agree with each other; these checks compare the result
    // with what was written to the file.
    QCOMPARE(now[0].values().name, QByteArray("ab"));
    QCOMPARE(now[0].nameLength(), 5);
    QCOMPARE(now[1].values().name, QByteArray());
    QCOMPARE(now[1].values().coords, QList<qint32>({-7, 9}));
    QCOMPARE(now[2].values().partLengths, QList<qint32>({6, 0, 4}));
    QCOMPARE(now[2].color(), int(0xFF000000));
    QCOMPARE(now[4].values().coords, huge.coords);
}

void TestLoader::emptyAndNegativeCounts()
{
    // No layers at all: opens, nothing to draw.
    MapFixture zero;
    Header h;
    h.layerCount = 0;
    zero.header(h);
    QCOMPARE(load(zero.bytes()), 1);
    QVERIFY(m_data->layers.empty());

    MapFixture negative;
    h.layerCount = -3;
    negative.header(h);
    QCOMPARE(load(negative.bytes()), 1);
    QVERIFY(m_data->layers.empty());

    Layer l;
    l.featureCount = -2;
    MapFixture m;
    h.layerCount = 1;
    m.header(h).layer(l);
    QCOMPARE(load(m.bytes()), 1);
    // The field keeps the file's negative number while the store is empty, so it cannot be relied
    // on as the number of features held.
    QCOMPARE(m_data->layers.at(0).featureCount, -2);
    QVERIFY(m_data->layers.at(0).features.empty());
}

void TestLoader::fileStaysOpenUntilCleared()
{
    QCOMPARE(load(oneLayerMap(rawLayer(), {Feature{}, Feature{}})), 1);
    QVERIFY(m_data->file && m_data->file->isOpen());
    QVERIFY(m_data->stream);
    m_util.processFeatureName(m_data->layers[0].features[1]);
    // The store is emptied while one feature is wholly raw and the other has only its name
    // decoded.
    m_data->cleardata();
    verifyEmpty();
    QCOMPARE(m_data->layersRead, 0);
    // The store takes the next map after being emptied.
    QCOMPARE(load(oneLayerMap(decodedLayer(), {Feature{}})), 1);
    QCOMPARE(m_data->layers.at(0).features.at(0).id(), 42);
}

// The loading screen is repainted before the first and the last layer, and
// before one between them only when 33 ms have passed since the last repaint
// ended (a file of many layers: test_loader_faults).
void TestLoader::progressRepaints()
{
    // Layers 2 and 3 are missing because the small layers are expected to be read within 33 ms of
    // the first repaint's end.
    const QList<int> layersReadSeen{1, 4};
    MapFixture m;
    Header h;
    h.layerCount = 4;
    m.header(h);
    QList<qint64> layerStarts;
    for (int i = 0; i < 4; ++i) {
        // The size before a layer is appended is the offset at which that layer starts.
        layerStarts << m.bytes().size();
        m.layer(Layer{}).feature(Feature{});
    }
    PaintCounter widget;
    QVERIFY(watchLoading(widget, place(QStringLiteral("progress.mapdata"), m.bytes())));
    QCOMPARE(m_data->loaddata(), 1);
    QCOMPARE(widget.layersReadSeen, layersReadSeen);
    QList<qint64> startsSeen;
    for (const int layer : layersReadSeen)
        startsSeen << layerStarts.at(layer - 1);
    QCOMPARE(widget.bytesReadSeen, startsSeen); // each repaint comes before its layer is read
    QVERIFY(!widget.layersAttachedEarly);
}

// With small layers the reader might already hold the rest of the file in memory, and the cut
// would go unnoticed.
void TestLoader::fileShrinkingWhileReadIsRefused()
{
    // Two layers of 20,000 features, far more than one chunk of reading: the
    // file is cut to 200 bytes when the second layer begins.
    MapFixture m;
    Header h;
    // The second layer is also the last, so its repaint, which makes the cut, comes however little
    // time has passed.
    h.layerCount = 2;
    m.header(h);
    Layer l = rawLayer();
    l.featureCount = 20000;
    for (int i = 0; i < 2; ++i) {
        m.layer(l);
        for (int f = 0; f < 20000; ++f)
            m.feature(Feature{});
    }
    const QString path = place(QStringLiteral("shrinking.mapdata"), m.bytes());
    PaintCounter widget;
    widget.cutWhenSecondLayerBegins = path;
    QVERIFY(watchLoading(widget, path));
    QCOMPARE(m_data->loaddata(), int(OrvaneData::LoadMalformed));
    // Without this check the test could pass on a file refused for some other reason. The first
    // layer was read whole, yet verifyEmpty() expects it gone too.
    QCOMPARE(QFileInfo(path).size(), 200); // the cut happened while it was read
    verifyEmpty();
}

void TestLoader::temporaryLayer()
{
    m_data->setOrvaneUtil(&m_util, nullptr, QString());
    QCOMPARE(m_data->tempLayer.name, QByteArray("templayer"));
    QCOMPARE(m_data->tempLayer.highlight, 1);
    MapFeatureData point;
    point.decoded = true;
    point.coords = {1, 2};
    m_data->tempLayer.features.push_back(point);
    m_data->tempLayer.features.push_back(MapFeatureData());
    // The count is a field of the layer, set here by hand beside the features; cleartemplyr() must
    // reset both but keep the name.
    m_data->tempLayer.featureCount = 2;
    m_data->cleartemplyr();
    QVERIFY(m_data->tempLayer.features.empty());
    QCOMPARE(m_data->tempLayer.featureCount, 0);
    QCOMPARE(m_data->tempLayer.name, QByteArray("templayer"));

    // A new opening starts a new, empty temporary layer.
    m_data->tempLayer.features.push_back(MapFeatureData());
    m_data->tempLayer.featureCount = 1;
    m_data->tempLayer.visible = 1;
    m_data->setOrvaneUtil(&m_util, nullptr, QString());
    QVERIFY(m_data->tempLayer.features.empty());
    QCOMPARE(m_data->tempLayer.featureCount, 0);
    QCOMPARE(m_data->tempLayer.visible, 0);
    QCOMPARE(m_data->tempLayer.highlight, 1);
}

void TestLoader::cannotOpen()
{
    m_data->setOrvaneUtil(&m_util, nullptr, m_dir.filePath(QStringLiteral("missing.mapdata")));
    QCOMPARE(m_data->loaddata(), int(OrvaneData::LoadCannotOpen));
    verifyEmpty();
    // A directory exists but is no map file; it must give LoadCannotOpen, not LoadMalformed.
    m_data->setOrvaneUtil(&m_util, nullptr, m_dir.path());
    QCOMPARE(m_data->loaddata(), int(OrvaneData::LoadCannotOpen));
    verifyEmpty();
    // A FIFO is refused at once, not waited on for a writer.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.mapdata"));
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that tried it
    // would hang here instead of failing.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    m_data->setOrvaneUtil(&m_util, nullptr, pipe);
    QCOMPARE(m_data->loaddata(), int(OrvaneData::LoadCannotOpen));
    verifyEmpty();
}

void TestLoader::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("why"); // the check the log names
    // Puts the bad feature second, after a good one, so the refusal must also undo work already
    // done. The raw row shows that bodies are checked at load, not left until they are decoded.
    auto bothKinds = [](const char *name, const Feature &f, const char *why) {
        const QByteArray inLayer = QByteArrayLiteral("layer record malformed: ") + why;
        QTest::addRow("%s, decoded layer", name) << oneLayerMap(decodedLayer(), {Feature{}, f}) << inLayer;
        QTest::addRow("%s, raw layer", name) << oneLayerMap(rawLayer(), {Feature{}, f}) << inLayer;
    };
    const char *badBody = "feature body's lengths or counts do not fit its recordSize";
    Feature f;
    f.recordSizeDelta = -100;
    bothKinds("recordSize below 17", f, "feature recordSize smaller than its kind and box");
    // The bad feature is the last in the file, so a size one too large reaches past the end; one
    // too small stays inside the file and fails the body check instead.
    f.recordSizeDelta = 1;
    bothKinds("recordSize one too many", f, "feature body runs past the end of the file");
    f.recordSizeDelta = -1;
    bothKinds("recordSize one too few", f, badBody);
    // Each case starts again from a good feature, so that only the fields set next are wrong.
    f = Feature{};
    f.partCount = -1;
    f.partLengths = {};
    bothKinds("negative part count", f, badBody);
    f = Feature{};
    f.coordCount = -4;
    f.coords = {};
    // The part length equals the count, so the two agree and only their sign is wrong.
    f.partLengths = {-4};
    bothKinds("negative coord count", f, badBody);
    f = Feature{};
    // 6 - 2 is 4, the fixture's coordinate count; a check of the sum alone would let this through.
    f.partLengths = {6, -2};
    bothKinds("negative part length", f, badBody);
    f = Feature{};
    f.partLengths = {2};
    bothKinds("parts shorter than coords", f, badBody);
    f = Feature{};
    f.partLengths = {4, 2};
    bothKinds("parts longer than coords", f, badBody);
    f = Feature{};
    // The number fits a 32-bit int, but at four bytes each the lengths would take 8,000,000,000
    // bytes, which does not; the check must not wrap.
    f.partCount = 2000000000;
    bothKinds("huge part count", f, badBody);
    f = Feature{};
    f.coordCount = 2000000000;
    bothKinds("huge coord count", f, badBody);

    Layer huge;
    huge.featureCount = 2000000000;
    MapFixture m;
    m.header(Header{}).layer(huge).feature(Feature{});
    QTest::newRow("huge feature count") << m.bytes() << QByteArray("layer record malformed: more features than the file can hold");
    MapFixture many;
    Header h;
    h.layerCount = 2000000000;
    many.header(h).layer(Layer{}).feature(Feature{});
    QTest::newRow("huge layer count") << many.bytes() << QByteArray("more layers than the file can hold");
    h = Header{};
    h.unitDivisor = 0;
    QTest::newRow("unitDivisor 0") << oneLayerMap(decodedLayer(), {}, h) << QByteArray("unitDivisor is 0");
    h = Header{};
    // With the fixture's divisor of 10, 9 / 10 is 0 in integers, and fullZoom divides by that
    // quotient.
    h.unitScale = 9;
    QTest::newRow("unit quotient 0") << oneLayerMap(decodedLayer(), {}, h)
                                     << QByteArray("unit quotient unitScale/unitDivisor is 0");
    h = Header{};
    // It is the zero scale that is refused, not a fullZoom of 0: the "product wraps to zero" row
    // of fullZoom_data loads.
    h.scaleX = 0;
    QTest::newRow("scaleX 0") << oneLayerMap(decodedLayer(), {}, h) << QByteArray("scaleX is 0");
    QTest::newRow("empty file") << QByteArray() << QByteArray("header cut short");
}

void TestLoader::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, why);
    QLoggingCategory::setFilterRules(QStringLiteral("orvane.mapdata.debug=true"));
    // The test fails if no such message arrives, so each row must be refused by the check it
    // names. The text is escaped because it is matched inside a regular expression; the byte
    // offset is left open.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(" : \"%1\" at byte ")
                                                            .arg(QRegularExpression::escape(QString::fromLatin1(why)))));
    const int loaded = load(bytes);
    // Reset before the checks, since a failing QCOMPARE returns at once and would leave the
    // logging on for later tests.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(loaded, int(OrvaneData::LoadMalformed));
    verifyEmpty();
}

void TestLoader::refusedWhenCutAtAnyField()
{
    // Two layers, one decoded and one raw, cut short at every field end and
    // one byte before it: each cut is refused and leaves the store empty.
    MapFixture m;
    Header h;
    h.layerCount = 2;
    m.header(h).layer(decodedLayer()).feature(Feature{}).layer(rawLayer()).feature(Feature{});
    const QByteArray whole = m.bytes();
    // The whole file loads, so the refusals below come from the cuts alone.
    QCOMPARE(load(whole), 1);
    for (qsizetype end : m.fieldEnds()) {
        if (end == whole.size())
            continue;
        for (qsizetype cut : {end, end - 1}) {
            // QFAIL is used so that the message tells at which byte the cut was made.
            if (load(whole.left(cut)) != OrvaneData::LoadMalformed)
                QFAIL(qPrintable(QStringLiteral("a file cut at %1 of %2 bytes was not refused").arg(cut).arg(whole.size())));
            verifyEmpty();
        }
    }
}

void TestLoader::corruptedBytesRefusedOrConsistent()
{
    // Any single byte overwritten: the file is refused, or it loads and every
    // feature decodes to geometry whose part lengths index its coordinates.
    MapFixture m;
    Header h;
    h.layerCount = 2;
    Feature twoParts;
    twoParts.partLengths = {2, 2};
    m.header(h).layer(decodedLayer()).feature(twoParts).layer(rawLayer()).feature(twoParts);
    const QByteArray whole = m.bytes();
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // The values try a byte with all bits set, one with only the top bit set, zero and one,
        // which turn counts and lengths negative, huge or too small.
        for (char value : {char(0xff), char(0x80), char(0x00), char(0x01)}) {
            QByteArray bytes = whole;
            bytes[i] = value;
            const int result = load(bytes);
            if (result == OrvaneData::LoadMalformed) {
                verifyEmpty();
                continue;
            }
            QCOMPARE(result, 1);
            for (MapLayer &layer : m_data->layers) {
                for (MapFeature f : layer.features) {
                    // Features of the first layer may be decoded already; calling this on them
                    // again must leave their fields whole.
                    m_util.processFeature(f);
                    QCOMPARE(f.partCount(), qint32(f.partLengths().size()));
                    QCOMPARE(f.coordCount(), qint32(f.coords().size()));
                    // Summed in 64 bits, so that large lengths cannot wrap round to a total that
                    // happens to match.
                    qint64 sum = 0;
                    for (qint32 length : f.partLengths()) {
                        QVERIFY(length >= 0);
                        sum += length;
                    }
                    QCOMPARE(sum, qint64(f.coords().size()));
                }
            }
        }
    }
}

QTEST_MAIN(TestLoader)
#include "test_loader.moc"
