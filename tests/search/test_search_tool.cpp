// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool search over the small GBK map: its output lines, its silence and
// exit status when nothing matches, and its refusals.
#include "SearchFixture.h"
#include "ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace fixture;

namespace {
// Puts the subcommand in front, so each test lists just what follows it: options, map path, key.
// Exit code and both outputs come back from one run, so a test can check all three together.
ToolRun runTool(const QStringList &arguments)
{
    return runOrvanetool(QStringList{QStringLiteral("search")} + arguments);
}

// Names and a layer name holding the characters a result line is split by:
// layer "a<TAB>b"; features 1 "x<LF>y", 2 "c:\d", 3 "<CR>乗z", where 乗
// is 81 5C in GBK, its second byte a backslash.
QString writeControlCharacterMap(const QTemporaryDir &dir)
{
    OrvaneData d;
    fillSourceMap(d);
    d.layers.clear();
    // The names are raw bytes in the map's encoding. The hex escape \x5c ends before z because z
    // is no hex digit; a letter from a to f there would be drawn into the escape and change the
    // name.
    d.layers.push_back(layer("a\tb", {feature(1, "x\ny", 1, {10, 10}), feature(2, "c:\\d", 1, {20, 20}),
                                     feature(3, "\r\x81\x5cz", 1, {30, 30})}));
    // The count is a field of its own beside the list, so it has to follow the list by hand.
    d.layerCount = 1;
    const QString path = dir.filePath(QStringLiteral("control.mapdata"));
    // QVERIFY returns without a value and cannot be used in a function that returns one, so a
    // failed write ends the whole run here.
    if (!MapWriter::write(d, path))
        qFatal("control character map not written");
    return path;
}
} // namespace

class TestSearchTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class. Without the variable there would
        // be no program name to start.
        if (qEnvironmentVariableIsEmpty("ORVANETOOL"))
            QSKIP("ORVANETOOL is not set (run through ctest)");
    }

    void results_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expectedOut");
        // Each expected line is id, colon, layer, tab, name and line feed. Whole outputs are
        // compared, so order and surplus lines count too.
        QTest::newRow("GBK key from UTF-8, at characters only")
            << QStringLiteral("北") << QByteArray("1:道路\t北京\n3:道路\tA北B北\n6:道路\t京北\n");
        QTest::newRow("letters") << QStringLiteral("Park") << QByteArray("4:道路\tPark\n");
        // Id 1 is 北京 in the first row and 南 here, both under 道路: neither the id nor the layer name
        // tells two results apart.
        QTest::newRow("second layer of one name") << QStringLiteral("南") << QByteArray("1:道路\t南\n");
    }
    void results()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, expectedOut);
        LoadedMap map;
        const ToolRun run = runTool({map.path, key});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, expectedOut);
    }

    // One line per result whatever the names hold: the decoded texts are
    // escaped, and --json gives the same results as one object a line.
    void oneLinePerResult()
    {
        QTemporaryDir dir;
        const QString path = writeControlCharacterMap(dir);
        // The empty key matches every feature, so all three names pass through the escaping in one
        // run.
        const ToolRun text = runTool({path, QString()});
        QCOMPARE(text.exitCode, 0);
        // Each doubled backslash in these literals is one in the output: a tab comes out as \t,
        // and the single backslash of c:\d as two. The 5C inside 乗 is not doubled, which holds
        // only if escaping follows decoding.
        QCOMPARE(text.out, QByteArray("1:a\\tb\tx\\ny\n"
                                      "2:a\\tb\tc:\\\\d\n"
                                      "3:a\\tb\t\\r乗z\n"));

        // JSON writes a line feed inside a string as an escape, so splitting at line feeds cannot
        // cut an object in two.
        const ToolRun json = runTool({QStringLiteral("--json"), path, QString()});
        QCOMPARE(json.exitCode, 0);
        const QList<QByteArray> lines = json.out.split('\n');
        QCOMPARE(lines.size(), 4); // three objects and the end of the last line
        QVERIFY(lines.last().isEmpty());
        const QStringList names{QStringLiteral("x\ny"), QStringLiteral("c:\\d"), QStringLiteral("\r乗z")};
        for (int i = 0; i < 3; ++i) {
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(lines[i], &error);
            QVERIFY2(error.error == QJsonParseError::NoError, lines[i].constData());
            const QJsonObject o = doc.object();
            QCOMPARE(o.size(), 3);
            // A missing or non-numeric id reads as -1, which equals none of the expected 1 to 3.
            QCOMPARE(o.value(QStringLiteral("id")).toInt(-1), i + 1);
            QCOMPARE(o.value(QStringLiteral("layer")).toString(), QStringLiteral("a\tb"));
            QCOMPARE(o.value(QStringLiteral("name")).toString(), names[i]);
        }

        // Without a match --json prints no empty object either; the message goes to standard error
        // alone.
        const ToolRun none = runTool({QStringLiteral("--json"), path, QStringLiteral("park")});
        QCOMPARE(none.exitCode, 1);
        QVERIFY(none.out.isEmpty());
        QCOMPARE(none.err.trimmed(), QByteArray("No Result"));
    }

    void emptyKeyListsFifty()
    {
        LoadedMap map;
        const ToolRun run = runTool({map.path, QString()});
        QCOMPARE(run.exitCode, 0);
        // Trimming drops the last line end, which would otherwise add an empty 51st entry.
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 50);
        // The last line pins both the order of the results and the place where the list is cut.
        QCOMPARE(lines.last(), QByteArray("143:poi\tP43"));
    }

    void noResult()
    {
        LoadedMap map;
        // The same map has a feature named Park, so this also shows that case matters in a search.
        const ToolRun run = runTool({map.path, QStringLiteral("park")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.trimmed(), QByteArray("No Result"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("mapFile");
        QTest::addColumn<QString>("key");
        QTest::newRow("missing map") << QStringLiteral("missing.mapdata") << QStringLiteral("A");
        QTest::newRow("not a map") << QStringLiteral("garbage.mapdata") << QStringLiteral("A");
        // GBK has no code for this character, so the key cannot be converted for the search.
        QTest::newRow("key outside GBK") << QStringLiteral("fixture.mapdata") << QStringLiteral("\U0001F600");
    }
    void refusals()
    {
        QFETCH(QString, mapFile);
        QFETCH(QString, key);
        LoadedMap map;
        QFile garbage(map.dir.filePath(QStringLiteral("garbage.mapdata")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte; taken as a C string it
        // would be empty.
        garbage.write("\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff", 10);
        // Closing flushes the buffer, so the tool finds all ten bytes in the file.
        garbage.close();
        const ToolRun run = runTool({map.dir.filePath(mapFile), key});
        // Status 2 keeps a refusal apart from a search without a match, which ends with 1.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestSearchTool)
#include "test_search_tool.moc"
