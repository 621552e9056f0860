// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' text files read in pieces of at most 1023 bytes, each line once.
#include "LinePieces.h"

#include <QTemporaryDir>
#include <QTest>

class TestLinePieces : public QObject
{
    Q_OBJECT
private slots:
    void piecesOfLines();
    void boundedReads_data();
    void boundedReads();
    void missingFile();
};

void TestLinePieces::piecesOfLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray longLine = QByteArray(2000, 'x') + '\n';
    file.write("first\n\n" + longLine + "last without line feed");
    file.close();
    const auto pieces = readLinePieces(path, 1 << 20);
    QVERIFY(pieces);
    const QList<QByteArray> expected = {"first\n", "\n", longLine.left(1023), longLine.mid(1023),
                                        "last without line feed"};
    QCOMPARE(*pieces, expected);
}

// A reader takes no more than its limit, and stops at the piece it wants.
void TestLinePieces::boundedReads_data()
{
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<QByteArray>("stopAt"); // the piece that ends the reading; empty: none
    QTest::addColumn<QList<QByteArray>>("expected");
    QTest::newRow("limit inside a line") << qint64(10) << QByteArray() << QList<QByteArray>{"one\n", "two\n", "tw"};
    QTest::newRow("limit at a line end") << qint64(8) << QByteArray() << QList<QByteArray>{"one\n", "two\n"};
    QTest::newRow("stop at a piece") << qint64(1000) << QByteArray("two\n") << QList<QByteArray>{"one\n", "two\n"};
    QTest::newRow("limit before the stop") << qint64(3) << QByteArray("two\n") << QList<QByteArray>{"one"};
}

void TestLinePieces::boundedReads()
{
    QFETCH(qint64, maxBytes);
    QFETCH(QByteArray, stopAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tool.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("one\ntwo\ntwenty\n");
    file.close();
    int asked = 0;
    const auto pieces = readLinePieces(path, maxBytes, [&](const QByteArray &piece) {
        ++asked;
        return !stopAt.isEmpty() && piece == stopAt;
    });
    QVERIFY(pieces);
    QTEST(*pieces, "expected");
    QCOMPARE(asked, pieces->size()); // asked once a piece
}

void TestLinePieces::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(!readLinePieces(dir.filePath(QStringLiteral("absent.txt")), 1024));
    QCOMPARE(readLinePieces(dir.path(), 1024).has_value(), false); // a folder is no file
}

QTEST_APPLESS_MAIN(TestLinePieces)
#include "test_linepieces.moc"
