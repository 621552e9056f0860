// SPDX-License-Identifier: GPL-3.0-or-later
// The folder listing's wildcard: letters in either case, a '*' that goes
// back over bytes; hidden names left out.
#include "FolderListing.h"
#include "RawTemporaryDir.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// Creates files with exact byte names in a fresh temporary folder, lists that folder with a
// pattern and compares the names that come back. Each data row gives the pattern, the files to
// create and the names expected, in the order expected.
class TestFolderListing : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
};

void TestFolderListing::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QByteArrayList>("listed");
    QTest::newRow("letters in either case")
        << QStringLiteral("*.mapdata") << QByteArrayList{"a.MAPDATA", "b.MapData", "c.mapdatax", "d.map", ".e.mapdata"}
        << QByteArrayList{"a.MAPDATA", "b.MapData"};
    // In "abcbbc.txt" the star first takes nothing and "bc" fits, but '.' then meets 'b', so the
    // star has to widen to "bcb". The literal is split after \xb1 because 'b' and 'c' would be
    // read as more hex digits.
    QTest::newRow("a star goes back")
        << QStringLiteral("A*BC.txt") << QByteArrayList{"abcbbc.txt", "abcbcb.txt", "a\xb1\xb1" "bc.TXT"}
        << QByteArrayList{"abcbbc.txt", "a\xb1\xb1" "bc.TXT"};
    // 0xd4 is 'T' (0x54) with the top bit set, so folding case must not drop that bit.
    QTest::newRow("other bytes only themselves")
        << QStringLiteral("*_1.txt") << QByteArrayList{"x_1.txt", "x-1.txt", "x_1.tx\xd4"}
        << QByteArrayList{"x_1.txt"};
}

void TestFolderListing::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArrayList, files);
    QFETCH(QByteArrayList, listed);
    RawTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    for (const QByteArray &name : files) { // by their bytes, which need not be UTF-8
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY2(fd >= 0, name.constData());
        ::close(fd);
    }
    QByteArrayList names;
    for (const FolderEntry &entry : listFolder(dir.path(), pattern))
        names.append(entry.name);
    QCOMPARE(names, listed);
}

QTEST_GUILESS_MAIN(TestFolderListing)
#include "test_folder_listing.moc"
