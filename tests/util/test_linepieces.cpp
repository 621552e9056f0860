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
    const auto pieces = readLinePieces(path);
    QVERIFY(pieces);
    const QList<QByteArray> expected = {"first\n", "\n", longLine.left(1023), longLine.mid(1023),
                                        "last without line feed"};
    QCOMPARE(*pieces, expected);
}

void TestLinePieces::missingFile()
{
    QTemporaryDir dir;
    QVERIFY(!readLinePieces(dir.filePath(QStringLiteral("absent.txt"))));
    QCOMPARE(readLinePieces(dir.path()).has_value(), false); // a folder is no file
}

QTEST_APPLESS_MAIN(TestLinePieces)
#include "test_linepieces.moc"
