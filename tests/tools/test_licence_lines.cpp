// SPDX-License-Identifier: GPL-3.0-or-later
// Every source file, script and CMake file of the tree names its licence on
// its first line (its second after a shebang line), and LICENSE holds the text.
#include "TestSupport.h"

#include <QFile>
#include <QtTest>

namespace {

const QString sourceDir = QStringLiteral(ORVANE_SOURCE_DIR);

// The licence line a file must carry, or nothing for files that are not
// code (data, pictures, documents, fuzz seeds).
QByteArray expectedLine(const QString &name, const QByteArray &start)
{
    if (name.endsWith(QLatin1String(".cpp")) || name.endsWith(QLatin1String(".h")))
        return "// SPDX-License-Identifier: GPL-3.0-or-later";
    const QString base = name.section(u'/', -1);
    if (base == QLatin1String("CMakeLists.txt") || base.endsWith(QLatin1String(".cmake")) ||
        base.endsWith(QLatin1String(".sh")) || base.endsWith(QLatin1String(".py")) || start.startsWith("#!"))
        return "# SPDX-License-Identifier: GPL-3.0-or-later";
    return {};
}

} // namespace

class TestLicenceLines : public QObject
{
    Q_OBJECT

private slots:
    void everyCodeFileNamesItsLicence()
    {
        const QStringList files = sourceTreeFiles();
        QVERIFY2(files.contains(QLatin1String("CMakeLists.txt")), "the tree's files were not found");
        QStringList lacking;
        int checked = 0;
        for (const QString &name : files) {
            QFile file(sourceDir + u'/' + name);
            if (!file.open(QIODevice::ReadOnly))
                continue; // a file deleted but not yet committed
            const QByteArray start = file.read(4096);
            const QByteArray line = expectedLine(name, start);
            if (line.isEmpty())
                continue;
            ++checked;
            const QByteArrayList lines = start.split('\n');
            const qsizetype at = start.startsWith("#!") ? 1 : 0;
            if (lines.size() <= at + 1 || lines.at(at) != line)
                lacking << name;
        }
        QVERIFY(checked > 100);
        QVERIFY2(lacking.isEmpty(), qPrintable(QStringLiteral("no SPDX licence line at the top of: ") + lacking.join(u' ')));
    }

    void licenceTextShipped()
    {
        QFile licence(sourceDir + QStringLiteral("/LICENSE"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        const QByteArray text = licence.readAll();
        QVERIFY(text.contains("GNU GENERAL PUBLIC LICENSE") && text.contains("Version 3, 29 June 2007"));
        QVERIFY(text.contains("END OF TERMS AND CONDITIONS"));
    }
};

QTEST_GUILESS_MAIN(TestLicenceLines)
#include "test_licence_lines.moc"
