// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool draw-resources: the pictures it draws are the ones installed in
// res/, so a change of the tool bar's geometry that the window's touch and
// paint code follow shows here when the picture no longer does.
#include "ToolRun.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestDrawResources : public QObject
{
    Q_OBJECT
private slots:
    void sameAsInstalled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tool bar") << QStringLiteral("menubar.png");
        QTest::newRow("help picture") << QStringLiteral("sp.png");
    }

    void sameAsInstalled()
    {
        QFETCH(QString, name);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const ToolRun run = runOrvanetool({QStringLiteral("draw-resources"), QStringLiteral("--out"), out.path()});
        QCOMPARE(run.exitCode, 0);
        const QImage drawn(QDir(out.path()).filePath(name));
        const QImage installed(QStringLiteral(ORVANE_SOURCE_DIR "/res/") + name);
        QVERIFY(!installed.isNull());
        QCOMPARE(drawn.convertToFormat(QImage::Format_RGB32), installed.convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_GUILESS_MAIN(TestDrawResources)
#include "test_draw_resources.moc"
