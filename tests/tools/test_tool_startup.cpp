// orvanetool subcommands that draw nothing start without the GUI platform:
// with no platform to be had at all, they work as ever and say nothing more.
#include "ToolRun.h"

#include <QTemporaryDir>
#include <QtTest>

class TestToolStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plainCommandsNeedNoPlatform_data();
    void plainCommandsNeedNoPlatform();

private:
    QTemporaryDir m_dir;
    QString m_map;
};

void TestToolStartup::initTestCase()
{
    m_map = m_dir.filePath(QStringLiteral("sample.mapdata"));
    QCOMPARE(runOrvanetool({QStringLiteral("sample"), QStringLiteral("--out"), m_map}).exitCode, 0);
    // From here on, a platform that does not exist: loading it would fail.
    qputenv("QT_QPA_PLATFORM", "no-such-platform");
}

void TestToolStartup::plainCommandsNeedNoPlatform_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    const QString map = QStringLiteral("MAP");
    QTest::newRow("sample") << QStringList{QStringLiteral("sample"), QStringLiteral("--out"), QStringLiteral("OUT")} << 0;
    QTest::newRow("info") << QStringList{QStringLiteral("info"), QStringLiteral("--features"), map} << 0;
    QTest::newRow("search, found") << QStringList{QStringLiteral("search"), map, QStringLiteral("Wudaokou")} << 0;
    QTest::newRow("convert --help") << QStringList{QStringLiteral("convert"), QStringLiteral("--help")} << 0;
    QTest::newRow("no command") << QStringList{QStringLiteral("--help")} << 0;
}

void TestToolStartup::plainCommandsNeedNoPlatform()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    arguments.replaceInStrings(QStringLiteral("MAP"), m_map);
    arguments.replaceInStrings(QStringLiteral("OUT"), m_dir.filePath(QStringLiteral("again.mapdata")));
    const ToolRun r = runOrvanetool(arguments);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(!r.out.isEmpty() || arguments.first() == QLatin1String("sample"));
}

QTEST_GUILESS_MAIN(TestToolStartup)
#include "test_tool_startup.moc"
