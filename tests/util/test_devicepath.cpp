// SPDX-License-Identifier: GPL-3.0-or-later
// Device paths resolved under ORVANE_ROOT.
#include "DevicePath.h"

#include <QtTest>

// Checks that devicePath puts the value of ORVANE_ROOT in front of a phone path and leaves the
// path alone when the variable is unset. The rows change the variable within one process, so it
// has to be read anew at each call; cleanup unsets it after each row, even a failed one.
class TestDevicePath : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { qunsetenv("ORVANE_ROOT"); }
    void resolved_data();
    void resolved();
};

void TestDevicePath::resolved_data()
{
    QTest::addColumn<QByteArray>("root"); // empty: unset
    QTest::addColumn<QString>("phonePath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("unset") << QByteArray() << QStringLiteral("/diska/MyPrograms") << QStringLiteral("/diska/MyPrograms");
    QTest::newRow("set") << QByteArray("/tmp/root") << QStringLiteral("/diska/MyPrograms")
                         << QStringLiteral("/tmp/root/diska/MyPrograms");
    QTest::newRow("blanks and shell characters")
        << QByteArray("/tmp/a b $(rm -rf x) 'q';`y`") << QStringLiteral("/dev/rfcomm0")
        << QStringLiteral("/tmp/a b $(rm -rf x) 'q';`y`/dev/rfcomm0");
    // The root's own slashes are dropped, as the phone path brings one with it.
    QTest::newRow("trailing slashes") << QByteArray("/tmp/root//") << QStringLiteral("/mmc/mmca1/Maps")
                                      << QStringLiteral("/tmp/root/mmc/mmca1/Maps");
    // A root of "/" shrinks to nothing, so the path stays unchanged and does not begin with two
    // slashes.
    QTest::newRow("root of the file system") << QByteArray("/") << QStringLiteral("/diska/MyPrograms")
                                             << QStringLiteral("/diska/MyPrograms");
}

void TestDevicePath::resolved()
{
    QFETCH(QByteArray, root);
    QFETCH(QString, phonePath);
    QFETCH(QString, expected);
    if (root.isEmpty())
        qunsetenv("ORVANE_ROOT");
    else
        qputenv("ORVANE_ROOT", root);
    QCOMPARE(devicePath(phonePath), expected);
}

QTEST_GUILESS_MAIN(TestDevicePath)
#include "test_devicepath.moc"
