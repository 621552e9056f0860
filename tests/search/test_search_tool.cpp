// orvanetool search over the small GBK map: its output lines, its silence and
// exit status when nothing matches, and its refusals.
#include "SearchFixture.h"
#include "ToolRun.h"

#include <QTest>

using namespace fixture;

namespace {
ToolRun runTool(const QStringList &arguments)
{
    return runOrvanetool(QStringList{QStringLiteral("search")} + arguments);
}
} // namespace

class TestSearchTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("ORVANETOOL"))
            QSKIP("ORVANETOOL is not set (run through ctest)");
    }

    void results_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expectedOut");
        QTest::newRow("GBK key from UTF-8, at characters only")
            << QStringLiteral("北") << QByteArray("1:道路\t北京\n3:道路\tA北B北\n6:道路\t京北\n");
        QTest::newRow("letters") << QStringLiteral("Park") << QByteArray("4:道路\tPark\n");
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

    void emptyKeyListsFifty()
    {
        LoadedMap map;
        const ToolRun run = runTool({map.path, QString()});
        QCOMPARE(run.exitCode, 0);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 50);
        QCOMPARE(lines.last(), QByteArray("143:poi\tP43"));
    }

    void noResult()
    {
        LoadedMap map;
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
        QTest::newRow("key outside GBK") << QStringLiteral("fixture.mapdata") << QStringLiteral("\U0001F600");
    }
    void refusals()
    {
        QFETCH(QString, mapFile);
        QFETCH(QString, key);
        LoadedMap map;
        QFile garbage(map.dir.filePath(QStringLiteral("garbage.mapdata")));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff", 10);
        garbage.close();
        const ToolRun run = runTool({map.dir.filePath(mapFile), key});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count('\n'), 1);
    }
};

QTEST_GUILESS_MAIN(TestSearchTool)
#include "test_search_tool.moc"
