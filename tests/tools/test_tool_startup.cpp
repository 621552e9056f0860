// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool subcommands that draw nothing start without the GUI platform:
// with no platform to be had at all, they work as ever and say nothing more;
// they load no GUI library, and none but convert loads GDAL. Without the
// modules beside the executable only the commands that are theirs refuse.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Runs orvanetool with a changed environment and judges each run by its exit code, standard output
// and standard error. initTestCase writes a sample map into the temporary folder and then names a
// platform that does not exist; the later tests lean on both. The data rows hold placeholder
// words, which withPaths turns into real paths just before a run. A test that changes an
// environment variable puts it back before its first check on the results, because a failed check
// returns from the test at once and the next row would inherit the change.
class TestToolStartup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void plainCommandsNeedNoPlatform_data();
    void plainCommandsNeedNoPlatform();
    void plainCommandsLoadNoGuiLibrary_data();
    void plainCommandsLoadNoGuiLibrary();
    void withoutModules_data();
    void withoutModules();

private:
    QStringList withPaths(QStringList arguments) const;

    // Shared by all rows, so a file written by one row is still there for the next.
    QTemporaryDir m_dir;
    QString m_map;
};

void TestToolStartup::initTestCase()
{
    m_map = m_dir.filePath(QStringLiteral("sample.mapdata"));
    // Must come first, since other commands read this map. If it fails, Qt Test runs none of the
    // test functions.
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
    // With ORVANE_CONVERTER zero the row is left out, and no convert case is run.
    if (ORVANE_CONVERTER)
        QTest::newRow("convert --help") << QStringList{QStringLiteral("convert"), QStringLiteral("--help")} << 0;
    QTest::newRow("no command") << QStringList{QStringLiteral("--help")} << 0;
}

// Replaces the placeholder anywhere within an argument and minds case, so "--out" stays as it is
// while "OUT" becomes a path. The list is taken by value, which leaves the fetched row unchanged.
QStringList TestToolStartup::withPaths(QStringList arguments) const
{
    arguments.replaceInStrings(QStringLiteral("MAP"), m_map);
    arguments.replaceInStrings(QStringLiteral("OUT"), m_dir.filePath(QStringLiteral("again.mapdata")));
    arguments.replaceInStrings(QStringLiteral("PNG"), m_dir.filePath(QStringLiteral("picture.png")));
    return arguments;
}

void TestToolStartup::plainCommandsNeedNoPlatform()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const ToolRun r = runOrvanetool(withPaths(arguments));
    // Compared as a whole and before the exit code, so a stray warning fails the test and is shown
    // in the failure message.
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, exitCode);
    // sample puts its result in the file after --out and may print nothing; the other rows must
    // print something.
    QVERIFY(!r.out.isEmpty() || arguments.first() == QLatin1String("sample"));
}

void TestToolStartup::plainCommandsLoadNoGuiLibrary_data()
{
    // The same rows serve both tests; the exit code column is not fetched here.
    plainCommandsNeedNoPlatform_data();
}

// glibc's loader names each library it loads on standard error (LD_DEBUG).
// A drawing command, on the offscreen platform, shows that the trace sees them.
void TestToolStartup::plainCommandsLoadNoGuiLibrary()
{
    QFETCH(QStringList, arguments);
    // Child processes inherit it. The loader reads it when a program starts, so this running test
    // prints no trace of its own.
    qputenv("LD_DEBUG", "libs");
    const ToolRun plain = runOrvanetool(withPaths(arguments));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const ToolRun drawing = runOrvanetool(
        {QStringLiteral("render"), m_map, QStringLiteral("--out"), m_dir.filePath(QStringLiteral("traced.png"))});
    // Restored ahead of the checks below, or a failure would leave the following rows on the
    // offscreen platform.
    qputenv("QT_QPA_PLATFORM", "no-such-platform");
    qunsetenv("LD_DEBUG");
    QVERIFY(drawing.err.contains("libQt6Gui.so"));
    // Proves that the plain run was traced too; an empty trace would pass the next check for the
    // wrong reason.
    QVERIFY(plain.err.contains("libQt6Core.so"));
    QVERIFY2(!plain.err.contains("libQt6Gui") && !plain.err.contains("libQt6Widgets"), plain.err.constData());
    // The converter's module brings GDAL, and only it.
    QCOMPARE(plain.err.contains("libgdal.so"), arguments.first() == QLatin1String("convert"));
}

void TestToolStartup::withoutModules_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    // Just the start of the message is fixed here; what follows it on the line is left open.
    const QByteArray refused("orvanetool: the drawing commands cannot be run: ");
    QTest::newRow("render") << QStringList{QStringLiteral("render"), QStringLiteral("MAP"), QStringLiteral("--out"),
                                           QStringLiteral("PNG")} << 2 << refused;
    // Help on a single command comes from its module as well, so it is refused like the command
    // itself.
    QTest::newRow("help draw-resources") << QStringList{QStringLiteral("help"), QStringLiteral("draw-resources")} << 2
                                         << refused;
    if (ORVANE_CONVERTER) {
        const QByteArray noConverter("orvanetool: the converter cannot be run: ");
        QTest::newRow("convert") << QStringList{QStringLiteral("convert"), QStringLiteral("MAP"), QStringLiteral("--out"),
                                                m_dir.filePath(QStringLiteral("converted.mapdata"))} << 2 << noConverter;
        QTest::newRow("help convert") << QStringList{QStringLiteral("help"), QStringLiteral("convert")} << 2 << noConverter;
    }
    QTest::newRow("info") << QStringList{QStringLiteral("info"), QStringLiteral("MAP")} << 0 << QByteArray();
    QTest::newRow("usage") << QStringList{QStringLiteral("--help")} << 0 << QByteArray();
}

// A copy of the executable in a folder with no module beside it.
void TestToolStartup::withoutModules()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    const QByteArray tool = qgetenv("ORVANETOOL");
    const QString copy = m_dir.filePath(QStringLiteral("bin/orvanetool"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("bin"))));
    // QFile::copy does not overwrite, and the rows share the folder: the first row makes the copy
    // and later rows reuse it.
    QVERIFY(QFile::exists(copy) || QFile::copy(QString::fromLocal8Bit(tool), copy));
    qputenv("ORVANETOOL", QFile::encodeName(copy));
    const ToolRun r = runOrvanetool(withPaths(arguments));
    qputenv("ORVANETOOL", tool);
    QCOMPARE(r.exitCode, exitCode);
    // An empty err is a prefix of anything, so for those rows the count of zero line feeds does
    // the checking. A refusal must be a single line.
    QVERIFY2(r.err.startsWith(err) && r.err.count('\n') == (err.isEmpty() ? 0 : 1), r.err.constData());
    if (arguments.first() == QLatin1String("--help")) {
        // The line feed and two blanks tie the name to the start of a line in the command list, so
        // a mention elsewhere does not count.
        QVERIFY(r.out.contains("\n  render ") && r.out.contains("\n  draw-resources "));
        QCOMPARE(r.out.contains("\n  convert "), bool(ORVANE_CONVERTER));
    }
    // A refused command must leave no output file behind.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("picture.png"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("converted.mapdata"))));
}

QTEST_GUILESS_MAIN(TestToolStartup)
#include "test_tool_startup.moc"
