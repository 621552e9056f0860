// SPDX-License-Identifier: GPL-3.0-or-later
// The naming rules of the README's conventions that a scan can check, over
// every C++ file of the tree: a named constant is lowerCamelCase like any
// other variable, never `kName`.
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ORVANE_SOURCE_DIR);

// The line without its comment and with every string literal emptied, so
// that only code is matched.
QString codeOf(QString line)
{
    static const QRegularExpression literal(QStringLiteral(R"("(?:[^"\\]|\\.)*")"));
    line.replace(literal, QStringLiteral("\"\""));
    const qsizetype comment = line.indexOf(QLatin1String("//"));
    return comment < 0 ? line : line.left(comment);
}

// A declaration of a constant at namespace, class or function scope whose
// name is `k` and a capital: `constexpr int kSize = 4;`, `static const char
// *const kNames[] = {`, `const QColor kInk(1, 2, 3);`, the second name of
// `constexpr int a = 1, kB = 2;`.
bool declaresPrefixedConstant(const QString &line)
{
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*(?:(?:static|inline|extern)\s+)*(?:constexpr|const)\b.*\bk[A-Z]\w*\s*(?:\[[^\]]*\]\s*)*[={(;,])"));
    return declaration.match(codeOf(line)).hasMatch();
}

// Every .cpp and .h of the tree.
QStringList sourceFiles()
{
    QStringList files;
    for (const QString &name : sourceTreeFiles())
        if (name.endsWith(QLatin1String(".cpp")) || name.endsWith(QLatin1String(".h")))
            files << name;
    return files;
}

} // namespace

class TestSourceConventions : public QObject
{
    Q_OBJECT

private slots:
    void prefixedConstantsFound_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("constexpr") << "constexpr int kScanTableSize = 20;" << true;
        QTest::newRow("inline constexpr array") << "inline constexpr char kMarker[] = \"x\";" << true;
        QTest::newRow("pointer table") << "const char *const kNames[] = {\"a\", \"b\"};" << true;
        QTest::newRow("static member") << "    static constexpr TagRow kTags[] = {" << true;
        QTest::newRow("constructed") << "const QColor kInk(32, 40, 64);" << true;
        QTest::newRow("braced") << "const QStringList kKeys{\"bbox\"};" << true;
        QTest::newRow("second of a list") << "constexpr int width = 1, kHeight = 2;" << true;
        QTest::newRow("declared, defined elsewhere") << "    static const int kLimit;" << true;
        QTest::newRow("lowerCamelCase") << "constexpr int scanTableSize = 20;" << false;
        QTest::newRow("k a word of its own") << "constexpr int keys = 3, k = 2;" << false;
        QTest::newRow("not a constant") << "int kCount = 0;" << false;
        QTest::newRow("in a comment") << "const int size = 4; // not kSize = 4" << false;
        QTest::newRow("in a string") << "const char text[] = \"kName = 1\";" << false;
        QTest::newRow("a cast") << "x = const_cast<int *>(kPointer);" << false;
    }

    void prefixedConstantsFound()
    {
        QFETCH(QString, line);
        QFETCH(bool, flagged);
        QCOMPARE(declaresPrefixedConstant(line), flagged);
    }

    void noPrefixedConstantInTheTree()
    {
        const QStringList files = sourceFiles();
        QVERIFY2(files.contains(QLatin1String("app/main.cpp")), "the tree's sources were not found");
        QStringList found;
        for (const QString &name : files) {
            QFile file(sourceDir + u'/' + name);
            if (!file.open(QIODevice::ReadOnly))
                continue; // a file deleted while the test runs
            int number = 0;
            while (!file.atEnd()) {
                ++number;
                const QString line = QString::fromUtf8(file.readLine());
                if (declaresPrefixedConstant(line))
                    found << QStringLiteral("%1:%2: %3").arg(name).arg(number).arg(line.trimmed());
            }
        }
        QVERIFY2(found.isEmpty(),
                 qPrintable(QStringLiteral("constants are named lowerCamelCase, without a k prefix:\n") + found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestSourceConventions)
#include "test_source_conventions.moc"
