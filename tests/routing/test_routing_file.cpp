// SPDX-License-Identifier: GPL-3.0-or-later
// The routing graph file: the committed fixture read back and rebuilt from
// its source byte for byte, and damaged files refused with the rule they
// break, whatever byte is changed or wherever the file is cut.
#include "OsmWayReader.h"
#include "RouteSearch.h"
#include "RoutingGraphFile.h"
#include "TestSupport.h"

#include <QTest>
#include <QtEndian>
#include <functional>

namespace {
// Ends in a slash, so file names are appended directly.
const QString fixtures = QStringLiteral(ORVANE_SOURCE_DIR "/tests/routing/fixtures/");

// Offsets in the village fixture's file (RoutingGraphFile.h).
struct Layout
{
    // Byte positions where the sections start, in file order; each is computed from the one before
    // it.
    qint64 nodes, barriers, arcStart, arcs, edges, shapeStart, shape, nameStart, names, classes, landmarks;
    // With the village's 11 nodes and 12 edges, barriers start 88 bytes after nodes, arcStart 11
    // after that, arcs 48 further (12 offsets of 4 bytes), edges 96 further (two 4-byte arcs an
    // edge) and shapeStart 288 further. A change of record size in the format must be made here
    // too, or the refusal rows damage the wrong field.
    explicit Layout(const RoutingGraph &g)
    {
        nodes = RoutingGraphFile::headerBytes;
        barriers = nodes + 8 * qint64(g.nodes.size());
        arcStart = barriers + qint64(g.nodes.size());
        arcs = arcStart + 4 * qint64(g.nodes.size() + 1);
        edges = arcs + 8 * qint64(g.edges.size());
        shapeStart = edges + 24 * qint64(g.edges.size());
        shape = shapeStart + 4 * qint64(g.edges.size() + 1);
        nameStart = shape + 8 * qint64(g.shape.size());
        // No + 1 here, unlike the other offset tables: g.nameStart already holds the closing
        // offset.
        names = nameStart + 4 * qint64(g.nameStart.size());
        classes = names + g.nameBytes.size();
        landmarks = classes + RoutingGraph::classNameBytes * qint64(g.classNames.size());
    }
};

// Overwrites four bytes in place, so at + 4 must not pass the end. Calling data() detaches a
// shared QByteArray, which leaves the original untouched.
void putU32(QByteArray &bytes, qint64 at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// A search over whatever a damaged file gave, so that the sanitizers see
// every index it follows.
void routeAcross(const RoutingGraph &g)
{
    // The routes themselves are dropped, as a damaged graph has no known right answer. The graph
    // must have at least one node for front() and back().
    for (RouteProfile p : allRouteProfiles) {
        const std::optional<RouteSnap> a = snapToGraph(g, g.nodes.front(), p), b = snapToGraph(g, g.nodes.back(), p);
        // Damaged access bits may leave a profile without a road to snap to, which is no failure.
        if (a && b) {
            RouteSearch search(g, p);
            search.shortest(*a, *b);
            search.plainShortest(*a, *b);
        }
    }
}
} // namespace

class TestRoutingFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fixtureReads();
    void refusals_data();
    void refusals();
    void everyCutRefused();
    void everyByteChanged();

private:
    // The fixture's bytes as stored. Tests change copies, so that rows do not affect one another.
    QByteArray m_bytes;
    std::optional<RoutingGraph> m_graph;
};

// Qt Test calls this before the other slots and their data functions, so refusals_data can rely on
// m_graph. If it fails, the remaining tests are not run.
void TestRoutingFile::initTestCase()
{
    m_bytes = readFileBytes(fixtures + QStringLiteral("village.routing"));
    QString error;
    m_graph = RoutingGraphFile::read(fixtures + QStringLiteral("village.routing"), &error);
    QVERIFY2(m_graph, qPrintable(error));
}

void TestRoutingFile::fixtureReads()
{
    QCOMPARE(m_graph->nodes.size(), size_t(11));
    QCOMPARE(m_graph->edges.size(), size_t(12));
    QCOMPARE(m_graph->landmarks.size(), size_t(8));
    // Encoding has to be repeatable: the same graph must give the same bytes, or this and the
    // rebuild below could not hold.
    QCOMPARE(RoutingGraphFile::encode(*m_graph), m_bytes);
    QCOMPARE(m_graph->memoryBytes() <= 2 * m_bytes.size(), true);
    // The names and the gate of the village's source.
    QStringList names;
    // Name i runs from offset i to offset i + 1, so there is one name fewer than there are
    // offsets.
    for (size_t i = 0; i + 1 < m_graph->nameStart.size(); ++i)
        names << QString::fromUtf8(m_graph->name(quint32(i)).toByteArray());
    QVERIFY(names.contains(QStringLiteral("Gate Lane")));
    // One bit per profile: exactly one node is marked for two of the three profiles.
    QCOMPARE(std::count(m_graph->barriers.begin(), m_graph->barriers.end(), quint8(0b110)), 1);
    // Built again from its source, byte for byte (regenerate the fixture
    // with orvanetool convert --routing when the format or the rules change).
    QString error;
    const std::optional<RoutingGraph> rebuilt = OsmWayReader::read({QFile::encodeName(fixtures + QStringLiteral("village.osm"))},
                                                                   RoutingProfiles::shipped(), &error);
    QVERIFY2(rebuilt, qPrintable(error));
    QCOMPARE(RoutingGraphFile::encode(*rebuilt), m_bytes);
}

// Each row breaks one rule and gives a fragment of the message expected for it, so that a file
// refused for another reason fails the test.
void TestRoutingFile::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const Layout at(*m_graph);
    // Works on a copy, so each row starts from the intact fixture.
    const auto damaged = [this](const std::function<void(QByteArray &)> &change) {
        QByteArray b = m_bytes;
        change(b);
        return b;
    };
    QTest::newRow("empty") << QByteArray() << "shorter (0 bytes) than the header";
    QTest::newRow("a map file") << damaged([](QByteArray &b) { b[0] = 'M'; }) << "not a routing graph";
    QTest::newRow("version 2") << damaged([](QByteArray &b) { putU32(b, 8, 2); }) << "version 2; this program reads version 1";
    // The count goes up without the data to match it, so the sizes no longer add up.
    QTest::newRow("one node more") << damaged([](QByteArray &b) { putU32(b, 12, qFromLittleEndian<quint32>(b.constData() + 12) + 1); })
                                   << "its counts need";
    QTest::newRow("four billion edges") << damaged([](QByteArray &b) { putU32(b, 16, 0xfffffff0); }) << "more road classes";
    QTest::newRow("a byte more") << m_bytes + '\0' << "the file has";
    QTest::newRow("metric 2") << damaged([](QByteArray &b) { b[37] = 2; }) << "the bicycle profile has metric 2";
    QTest::newRow("reserved header byte") << damaged([](QByteArray &b) { b[63] = 1; }) << "header byte 63 is not zero";
    // 2000000000 is 200 degrees in ten-millionths: past 180, yet still positive as a signed 32-bit
    // number.
    QTest::newRow("node at 200 E") << damaged([&](QByteArray &b) { putU32(b, at.nodes, 2000000000); }) << "node 0 lies beyond";
    // 8 is bit 3, while three profiles use bits 0 to 2.
    QTest::newRow("barrier of a fourth profile") << damaged([&](QByteArray &b) { b[at.barriers] = 8; }) << "barrier bits";
    // The second offset becomes 99, above the offsets that follow it and the village's 24 arcs.
    QTest::newRow("arc offsets going back") << damaged([&](QByteArray &b) { putU32(b, at.arcStart + 4, 99); })
                                            << "arc offsets do not run";
    // An arc holds twice its edge's index plus one bit for the end, so 198 means edge 99.
    QTest::newRow("arc to edge 99") << damaged([&](QByteArray &b) { putU32(b, at.arcs, 2 * 99); }) << "names edge 99 of 12";
    // Flipping the lowest bit keeps the edge but names its other end.
    QTest::newRow("arc of another node") << damaged([&](QByteArray &b) { putU32(b, at.arcs, qFromLittleEndian<quint32>(b.constData() + at.arcs) ^ 1); })
                                         << "which does not end there";
    QTest::newRow("an edge twice at one end") << damaged([&](QByteArray &b) { putU32(b, at.arcs + 4, qFromLittleEndian<quint32>(b.constData() + at.arcs)); })
                                              << "at that end a second time";
    // With 11 nodes the last index is 10, so 11 is the first one out of range.
    QTest::newRow("edge to node 11") << damaged([&](QByteArray &b) { putU32(b, at.edges + 4, 11); }) << "names a node beyond";
    QTest::newRow("name 99") << damaged([&](QByteArray &b) { putU32(b, at.edges + 12, 99); }) << "has name 99";
    QTest::newRow("class 200") << damaged([&](QByteArray &b) { b[at.edges + 16] = char(200); }) << "road class 200";
    QTest::newRow("access of a fourth profile") << damaged([&](QByteArray &b) { b[at.edges + 17] = char(0xff); }) << "access bits";
    QTest::newRow("speed 0 on foot") << damaged([&](QByteArray &b) { b[at.edges + 18] = 0; }) << "lets foot pass at speed 0";
    // The four bytes just before the shape points are the last shape offset.
    QTest::newRow("shape offsets past the end") << damaged([&](QByteArray &b) { putU32(b, at.shape - 4, 1000); })
                                                << "shape offsets do not run";
    // The last byte before the landmarks closes the last class name. Names fill fixed-width fields
    // padded with zeros, so a letter there follows the name's end.
    QTest::newRow("class name with bytes after its end") << damaged([&](QByteArray &b) { b[at.landmarks - 1] = 'x'; })
                                                         << "road class 22 has bytes after its name's end";
    QTest::newRow("33 landmarks") << damaged([](QByteArray &b) { b[39] = 33; }) << "33 landmarks, more than 32";
    QTest::newRow("landmark at node 11") << damaged([&](QByteArray &b) { putU32(b, at.landmarks, 11); }) << "landmark 0 names node 11 of 11";
    QTest::newRow("name offsets past the end") << damaged([&](QByteArray &b) { putU32(b, at.names - 4, 1000); })
                                               << "name offsets do not run";
}

void TestRoutingFile::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!RoutingGraphFile::decode(bytes, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestRoutingFile::everyCutRefused()
{
    // Stops one byte short of the full length, which is the intact file.
    for (qsizetype size = 0; size < m_bytes.size(); ++size) {
        QString error;
        QVERIFY2(!RoutingGraphFile::decode(QByteArrayView(m_bytes).first(size), &error), qPrintable(QString::number(size)));
        QVERIFY(!error.isEmpty());
    }
}

// Each byte in turn changed (to its complement and to zero): refused with a
// reason, or a graph that holds the file's every byte and whose every index
// the search can follow.
void TestRoutingFile::everyByteChanged()
{
    int accepted = 0;
    for (qsizetype i = 0; i < m_bytes.size(); ++i) {
        // The complement differs from the byte in every case, but zeroing a byte that is already
        // zero leaves the fixture intact, and such copies count as accepted too.
        for (const bool complement : {true, false}) {
            QByteArray b = m_bytes;
            b[i] = complement ? char(~b[i]) : '\0';
            QString error;
            const std::optional<RoutingGraph> g = RoutingGraphFile::decode(b, &error);
            // An error text must come with a refusal and must be absent from a success.
            QCOMPARE(bool(g), error.isEmpty());
            if (g) {
                ++accepted;
                // Nothing may be dropped or normalised on reading: an accepted change has to come
                // out again in the encoded bytes.
                QCOMPARE(RoutingGraphFile::encode(*g), b);
                routeAcross(*g);
            }
        }
    }
    // The total is twice the file size because two variants are tried for each byte. The number
    // accepted is reported, not checked.
    qInfo("%d of %lld changed files read (coordinates, lengths, names' bytes)", accepted, qint64(2 * m_bytes.size()));
}

QTEST_GUILESS_MAIN(TestRoutingFile)
#include "test_routing_file.moc"
