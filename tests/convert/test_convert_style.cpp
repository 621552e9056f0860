// SPDX-License-Identifier: GPL-3.0-or-later
// Which source layers a style layer takes: by name, or by a pattern of "*"
// and "?", as the shipped Natural Earth style names the scales' files.
#include "ConvertStyle.h"

#include <QTest>

// Checks styleLayerTakes() against a table of source layer names. Qt Test runs sourceLayers() once
// for each row that sourceLayers_data() adds, and each row gives the style layer's list, one
// source layer name and the expected answer. Only the list is filled in on the style layer, so the
// rows test name matching alone.
class TestConvertStyle : public QObject
{
    Q_OBJECT
private slots:
    void sourceLayers_data();
    void sourceLayers();
};

void TestConvertStyle::sourceLayers_data()
{
    QTest::addColumn<QStringList>("from");
    QTest::addColumn<QString>("sourceLayer");
    QTest::addColumn<bool>("taken");
    const auto row = [](const char *name, const QStringList &from, const char *source, bool taken) {
        QTest::newRow(name) << from << QString::fromLatin1(source) << taken;
    };
    // An empty list sets no limit, unlike the list holding one empty pattern in the last row,
    // which refuses "points".
    row("any layer", {}, "points", true);
    row("by name", {"lines", "points"}, "points", true);
    row("a name is whole", {"points"}, "points2", false);
    row("names keep their case", {"points"}, "Points", false);
    row("any scale", {"ne_*_admin_0_countries"}, "ne_110m_admin_0_countries", true);
    row("10m", {"ne_*_admin_0_countries"}, "ne_10m_admin_0_countries", true);
    row("pattern is whole", {"ne_*_admin_0_countries"}, "ne_10m_admin_0_countries_lakes", false);
    row("star at the end", {"ne_*_populated_places*"}, "ne_10m_populated_places_simple", true);
    row("star takes nothing", {"ne_*_populated_places*"}, "ne__populated_places", true);
    // The first "bc" leaves "bbc" over, so the star has to widen until it takes "bcb" and the
    // final "bc" ends the name.
    row("star goes back", {"a*bc"}, "abcbbc", true);
    row("star goes back, no match", {"a*bc"}, "abcbcb", false);
    row("question mark is one", {"ne_1?0m"}, "ne_110m", true);
    row("question mark is not none", {"ne_1?0m"}, "ne_10m", false);
    row("only a star", {"*"}, "", true);
    row("empty pattern", {""}, "points", false);
}

void TestConvertStyle::sourceLayers()
{
    QFETCH(QStringList, from);
    QFETCH(QString, sourceLayer);
    StyleLayer layer;
    layer.from = from;
    QTEST(styleLayerTakes(layer, sourceLayer, [](const QString &) { return QString(); }), "taken");
}

QTEST_GUILESS_MAIN(TestConvertStyle)
#include "test_convert_style.moc"
