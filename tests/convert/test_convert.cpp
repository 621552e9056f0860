// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool convert, run as a user runs it, checked through orvanetool info.
#include "ScopedEnvironment.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Conversions of whole source files get longer than the usual minute.
ToolRun orvanetool(const QStringList &arguments)
{
    return runOrvanetool(arguments, 120000);
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray feature(const QByteArray &name, const QByteArray &geometry)
{
    return R"({"type":"Feature","properties":{"name":")" + name + R"("},"geometry":)" + geometry + "}";
}

QByteArray collection(const QList<QByteArray> &features)
{
    QByteArray joined;
    for (const QByteArray &f : features)
        joined += (joined.isEmpty() ? "" : ",") + f;
    return R"({"type":"FeatureCollection","features":[)" + joined + "]}";
}

// One layer of each kind, taking every feature of that geometry.
const QByteArray plainStyle = R"({
  "layers": [
    { "name": "regions", "kind": "region", "colour": "#00ff00" },
    { "name": "lines", "kind": "line", "colour": "#0000ff", "labels": true },
    { "name": "points", "kind": "point", "colour": "#ff0000", "labels": true, "minZoom": 0, "maxZoom": 5000 }
  ]
})";

QJsonObject info(const QString &map)
{
    const ToolRun r = orvanetool({"info", "--features", map});
    if (r.exitCode != 0)
        qWarning() << "info failed:" << r.err;
    return QJsonDocument::fromJson(r.out).object();
}

// The features of all layers by name, with their layer name added.
QHash<QString, QJsonObject> featuresByName(const QJsonObject &map)
{
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue layer : map.value("layers").toArray())
        for (const QJsonValue f : layer.toObject().value("features").toArray()) {
            QJsonObject o = f.toObject();
            o.insert("layer", layer.toObject().value("name"));
            byName.insert(o.value("name").toString(), o);
        }
    return byName;
}

QList<qint64> ints(const QJsonValue &v)
{
    QList<qint64> out;
    for (const QJsonValue x : v.toArray())
        out << qint64(x.toDouble());
    return out;
}

// An extract as the OpenStreetMap website exports it: the asked-for box, a
// named way that touches it given in full (a river running 15 km east of
// it), a named place inside and one outside.
QByteArray osmExtract(double minLon, double maxLon, const QByteArray &prefix, bool withBounds = true)
{
    const QByteArray lon0 = QByteArray::number(minLon, 'f', 7), lon1 = QByteArray::number(maxLon, 'f', 7);
    const QByteArray inside = QByteArray::number(minLon + 0.002, 'f', 7);
    const QByteArray bounds = R"( <bounds minlat="40.0000000" minlon=")" + lon0 + R"(" maxlat="40.0100000" maxlon=")" + lon1
        + "\"/>\n";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="test">
)" + (withBounds ? bounds : QByteArray()) + R"( <node id="1" version="1" lat="40.0050000" lon=")" + inside + R"("/>
 <node id="2" version="1" lat="40.0050000" lon="116.5000000"/>
 <node id="3" version="1" lat="40.0020000" lon=")" + inside + R"("><tag k="name" v=")" + prefix + R"( inside"/></node>
 <node id="4" version="1" lat="40.0020000" lon="116.4500000"><tag k="name" v=")" + prefix + R"( outside"/></node>
 <way id="10" version="1"><nd ref="1"/><nd ref="2"/><tag k="waterway" v="river"/><tag k="name" v=")" + prefix
        + R"( river"/></way>
</osm>
)";
}

} // namespace

class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(qEnvironmentVariable("ORVANETOOL")).isExecutable(), "ORVANETOOL must name the tool");
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath("plain.json"), plainStyle);
    }

    // Geometry, names and rounding of small hand-made sources.
    void fixtures_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QList<qint64>>("partLengths");
        QTest::addColumn<QList<qint64>>("coords");

        QTest::newRow("point") << QByteArray(R"({"type":"Point","coordinates":[116.3084000,39.9905000]})")
                               << "points" << QList<qint64>{2} << QList<qint64>{1163084000, 399905000};
        // 116.3084299999 * 1e7 truncates to ...299: rounding must give ...300.
        QTest::newRow("rounding edge") << QByteArray(R"({"type":"Point","coordinates":[116.30842999999,-0.00000006]})")
                                       << "points" << QList<qint64>{2} << QList<qint64>{1163084300, -1};
        QTest::newRow("seven decimals")
            << QByteArray(R"({"type":"LineString","coordinates":[[116.3261479,39.9996281],[116.3267005,40.0020373]]})")
            << "lines" << QList<qint64>{4} << QList<qint64>{1163261479, 399996281, 1163267005, 400020373};
        // Points that round onto the one before are left out.
        QTest::newRow("line with repeated point")
            << QByteArray(R"({"type":"LineString","coordinates":[[116.1,40.1],[116.10000001,40.10000001],[116.2,40.2]]})")
            << "lines" << QList<qint64>{4} << QList<qint64>{1161000000, 401000000, 1162000000, 402000000};
        // A hole follows its outer ring as a part of its own.
        QTest::newRow("polygon with hole")
            << QByteArray(R"({"type":"Polygon","coordinates":[[[116,40],[116.3,40],[116.3,40.3],[116,40.3],[116,40]],)"
                          R"([[116.1,40.1],[116.1,40.2],[116.2,40.2],[116.1,40.1]]]})")
            << "regions" << QList<qint64>{10, 8}
            << QList<qint64>{1160000000, 400000000, 1163000000, 400000000, 1163000000, 403000000, 1160000000, 403000000,
                             1160000000, 400000000, 1161000000, 401000000, 1161000000, 402000000, 1162000000, 402000000,
                             1161000000, 401000000};
        QTest::newRow("multipolygon")
            << QByteArray(R"({"type":"MultiPolygon","coordinates":[[[[116,40],[116.1,40],[116.1,40.1],[116,40]]],)"
                          R"([[[117,41],[117.1,41],[117.1,41.1],[117,41]]]]})")
            << "regions" << QList<qint64>{8, 8}
            << QList<qint64>{1160000000, 400000000, 1161000000, 400000000, 1161000000, 401000000, 1160000000, 400000000,
                             1170000000, 410000000, 1171000000, 410000000, 1171000000, 411000000, 1170000000, 410000000};
    }

    void fixtures()
    {
        QFETCH(QByteArray, geometry);
        QFETCH(QString, layer);
        QFETCH(QList<qint64>, partLengths);
        QFETCH(QList<qint64>, coords);

        const QString source = m_dir.filePath("one.geojson");
        const QString map = m_dir.filePath("one.mapdata");
        writeFile(source, collection({feature("中关村北二街", geometry)}));
        const ToolRun r = orvanetool({"convert", source, "--style", m_dir.filePath("plain.json"), "--out", map});
        QVERIFY2(r.exitCode == 0, r.err.constData());

        const auto features = featuresByName(info(map));
        QVERIFY(features.contains(QString::fromUtf8("中关村北二街")));
        const QJsonObject f = features.value(QString::fromUtf8("中关村北二街"));
        QCOMPARE(f.value("layer").toString(), layer);
        QCOMPARE(ints(f.value("partLengths")), partLengths);
        QCOMPARE(ints(f.value("coords")), coords);
        // The box is the coordinates' own.
        qint64 minX = coords[0], maxX = coords[0], minY = coords[1], maxY = coords[1];
        for (int i = 0; i + 1 < coords.size(); i += 2) {
            minX = qMin(minX, coords[i]), maxX = qMax(maxX, coords[i]);
            minY = qMin(minY, coords[i + 1]), maxY = qMax(maxY, coords[i + 1]);
        }
        QCOMPARE(qint64(f.value("minX").toDouble()), minX);
        QCOMPARE(qint64(f.value("maxY").toDouble()), maxY);
    }

    // Names become GBK; a character GBK lacks is replaced and reported.
    void names_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("replaced");

        QTest::newRow("chinese") << QString::fromUtf8("清华西路") << QString::fromUtf8("清华西路") << 0;
        QTest::newRow("accent in GBK") << QString::fromUtf8("Yaoundé") << QString::fromUtf8("Yaoundé") << 0;
        QTest::newRow("accent not in GBK") << QString::fromUtf8("São Tomé") << QString::fromUtf8("Sao Tomé") << 1;
        QTest::newRow("capital not in GBK") << QString::fromUtf8("Ürümqi") << QString::fromUtf8("Urümqi") << 1;
        QTest::newRow("letter without accent") << QString::fromUtf8("København") << QString::fromUtf8("Kobenhavn") << 1;
        QTest::newRow("no GBK form at all") << QString::fromUtf8("Café ☕ 🍜") << QString::fromUtf8("Café 〓 〓") << 2;
    }

    void names()
    {
        QFETCH(QString, source);
        QFETCH(QString, stored);
        QFETCH(int, replaced);

        const QString path = m_dir.filePath("name.geojson");
        const QString map = m_dir.filePath("name.mapdata");
        writeFile(path, collection({feature(source.toUtf8(), R"({"type":"Point","coordinates":[116.3,40.0]})")}));
        const ToolRun r = orvanetool({"convert", path, "--style", m_dir.filePath("plain.json"), "--out", map});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QStringList names = featuresByName(info(map)).keys();
        QVERIFY2(names.contains(stored), qPrintable(names.join(u'|')));
        if (replaced == 0) {
            QVERIFY(!r.err.contains("replaced"));
        } else {
            QVERIFY2(r.err.contains(QByteArray::number(replaced) + " characters have no GBK form"), r.err.constData());
            QVERIFY(r.err.contains(source.toUtf8()));
        }
    }

    // The header makes zoom values read as metres at the map's latitude and
    // stretches y by 1/cos(latitude); the loader keeps hidden layers raw.
    void header()
    {
        const QString path = m_dir.filePath("box.geojson");
        const QString map = m_dir.filePath("box.mapdata");
        // 0.1 degree of longitude at 60 degrees north: 5566 m.
        writeFile(path, collection({feature("a", R"({"type":"Point","coordinates":[10.0,59.95]})"),
                                    feature("b", R"({"type":"Point","coordinates":[10.1,60.05]})")}));
        const ToolRun r = orvanetool({"convert", path, "--style", m_dir.filePath("plain.json"), "--out", map});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonObject h = info(map);
        const double scaleX = h.value("scaleX").toDouble();
        const double scaleY = h.value("scaleY").toDouble();
        QVERIFY(scaleX >= 1);
        QVERIFY2(qAbs(scaleY / scaleX - 2.0) < 0.01, qPrintable(QString::number(scaleY / scaleX)));
        QVERIFY2(qAbs(h.value("fullZoom").toDouble() - 5566) < 20, qPrintable(QString::number(h.value("fullZoom").toDouble())));
        // Five tap zoom-outs beyond the whole map keep scaleX x width within 32 bits.
        QVERIFY(scaleX * 32 * 1000000.0 < 2147483647.0);
        // The point layer (maxZoom 5000, below the map's 5566) stays raw; the others are decoded at load.
        const QJsonArray layers = h.value("layers").toArray();
        QCOMPARE(layers.at(2).toObject().value("decodedAtLoad").toBool(), false);
        QCOMPARE(layers.at(0).toObject().value("decodedAtLoad").toBool(), true);
    }

    // Bad input is refused with exit status 2 and a message that says why.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("message");

        const QByteArray point = collection({feature("p", R"({"type":"Point","coordinates":[116.3,40.0]})")});
        QTest::newRow("too wide")
            << collection({feature("w", R"({"type":"Point","coordinates":[-179.5,0]})"),
                           feature("e", R"({"type":"Point","coordinates":[179.5,1]})")})
            << plainStyle << QStringList() << QByteArray("359.0 degrees wide, more than the 214.7 degrees a map file can hold; "
                                                         "choose a part with --clip");
        // The largest unit values: no view can be centred there (once a division by zero).
        QTest::newRow("east end of the range")
            << collection({feature("e", R"({"type":"Point","coordinates":[214.7483647,40]})")}) << plainStyle << QStringList()
            << QByteArray("the map reaches 214.7483647 degrees of longitude: a view centred on it would leave");
        QTest::newRow("west end of the range")
            << collection({feature("w", R"({"type":"Point","coordinates":[-214.7483647,40]})")}) << plainStyle << QStringList()
            << QByteArray("the map reaches -214.7483647 degrees of longitude");
        QTest::newRow("not a source") << QByteArray("this is not geodata") << plainStyle << QStringList()
                                      << QByteArray("not a vector source GDAL can read");
        QTest::newRow("nothing matched") << point << QByteArray(R"({"layers":[{"name":"l","kind":"line"}]})")
                                         << QStringList()
                                         << QByteArray("nothing to write (source layers: refused; the style takes: "
                                                       "l from any source layer)\n");
        QTest::newRow("no source layer of the style")
            << point << QByteArray(R"({"layers":[{"name":"c","kind":"point","from":["ne_*_places","cities"]},)"
                                   R"({"name":"d","kind":"point","from":["x"]}]})")
            << QStringList()
            << QByteArray("nothing to write (source layers: refused; the style takes: c from ne_*_places or cities, "
                          "d from x)\n");
        QTest::newRow("everything clipped") << point << plainStyle << QStringList{"--clip", "0,0,1,1"}
                                            << QByteArray("nothing to write");
        QTest::newRow("bad clip") << point << plainStyle << QStringList{"--clip", "10,0,5,1"}
                                  << QByteArray("--clip wants MINLON,MINLAT,MAXLON,MAXLAT");
        QTest::newRow("style syntax") << point << QByteArray("{\n  \"layers\": [\n    { \"name\": \"x\" \"kind\": \"point\" }\n  ]\n}")
                                      << QStringList() << QByteArray("style.json:3: ");
        QTest::newRow("style kind")
            << point << QByteArray("{\n  \"layers\": [\n    { \"name\": \"x\",\n      \"kind\": \"area\" }\n  ]\n}")
            << QStringList() << QByteArray("style.json:4: unknown kind 'area' (point, line or region)");
        QTest::newRow("style colour")
            << point
            << QByteArray("{\n  \"layers\": [\n    { \"name\": \"a\", \"kind\": \"point\" },\n    { \"name\": \"b\", \"kind\": \"line\",\n"
                          "      \"colour\": \"red\" }\n  ]\n}")
            << QStringList() << QByteArray("style.json:5: bad colour 'red' (write #rrggbb)");
        QTest::newRow("style zoom")
            << point << QByteArray("{\"layers\": [\n{ \"name\": \"a\", \"kind\": \"point\",\n \"minZoom\": 5000, \"maxZoom\": 300 }\n]}")
            << QStringList() << QByteArray("style.json:3: 'maxZoom' must be above 'minZoom'");
        QTest::newRow("style unknown key")
            << point << QByteArray("{\"layers\": [\n{ \"name\": \"a\", \"kind\": \"point\",\n\n \"color\": \"#ffffff\" }\n]}")
            << QStringList() << QByteArray("style.json:4: unknown layer key 'color'");
        // MAP.routing beside a descriptor's name would be a file of /dev or /proc.
        for (const char *name : {"-", "/dev/fd/1", "/proc/self/fd/1"})
            QTest::newRow(qPrintable(QStringLiteral("--routing --out ") + QLatin1String(name)))
                << point << plainStyle << QStringList{"--routing", "--out", QLatin1String(name)}
                << QByteArray("--routing writes MAP.routing beside the map: give --out a file");
        QTest::newRow("style without layers") << point << QByteArray("{ \"layer\": [] }") << QStringList()
                                              << QByteArray("style.json:1: unknown key 'layer'");
    }

    void refused()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, style);
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, message);

        const QString sourcePath = m_dir.filePath("refused.geojson");
        const QString stylePath = m_dir.filePath("style.json");
        const QString map = m_dir.filePath("refused.mapdata");
        QFile::remove(map);
        writeFile(sourcePath, source);
        writeFile(stylePath, style);
        const ToolRun r = orvanetool(QStringList{"convert", sourcePath, "--style", stylePath, "--out", map} + extra);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), r.err.constData());
        QVERIFY(!QFile::exists(map));
    }

    // --style NAME names a style compiled into the tool; without --style, osm.
    void shippedStyles_data()
    {
        QTest::addColumn<QStringList>("style");
        QTest::addColumn<QString>("sourceName");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("layer");  // where the feature named "f" goes
        QTest::addColumn<QByteArray>("credit");

        const QByteArray osm = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="test">
 <node id="1" version="1" lat="40.0000000" lon="116.3000000"/>
 <node id="2" version="1" lat="40.0010000" lon="116.3010000"/>
 <way id="10" version="1"><nd ref="1"/><nd ref="2"/><tag k="highway" v="primary"/><tag k="name" v="f"/></way>
</osm>
)";
        QTest::newRow("default") << QStringList() << "city.osm" << osm << "main roads"
                                 << QByteArray("OpenStreetMap contributors");
        QTest::newRow("osm") << QStringList{"--style", "osm"} << "city.osm" << osm << "main roads"
                             << QByteArray("OpenStreetMap contributors");
        // A named place is a place name, not a place of interest.
        const auto node = [](const QByteArray &tags) {
            return R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="test">
 <node id="1" version="1" lat="47.1410000" lon="9.5210000">)" + tags + R"(<tag k="name" v="f"/></node>
</osm>
)";
        };
        QTest::newRow("osm town") << QStringList() << "town.osm" << node(R"(<tag k="place" v="town"/>)")
                                  << "place names" << QByteArray("OpenStreetMap contributors");
        QTest::newRow("osm bakery") << QStringList() << "shop.osm" << node(R"(<tag k="shop" v="bakery"/>)")
                                    << "places of interest" << QByteArray("OpenStreetMap contributors");
        // A GeoJSON file's layer is named after the file, as a Natural Earth shapefile's is.
        QTest::newRow("naturalearth") << QStringList{"--style", "naturalearth"} << "naturalearth_cities.geojson"
                                      << collection({feature("f", R"({"type":"Point","coordinates":[116.3,40.0]})")})
                                      << "capitals" << QByteArray("Made with Natural Earth");
        // Natural Earth's own file names, at any scale.
        const QByteArray country = collection({feature("f", R"({"type":"Polygon","coordinates":[[[116,40],[117,40],[117,41],[116,40]]]})")});
        const QByteArray place = collection({feature("f", R"({"type":"Point","coordinates":[116.3,40.0]})")});
        for (const char *name : {"ne_110m_admin_0_countries", "ne_10m_admin_0_countries_lakes", "naturalearth_lowres"})
            QTest::newRow(name) << QStringList{"--style", "naturalearth"} << QString::fromLatin1(name) + ".geojson"
                                << country << "countries" << QByteArray("Made with Natural Earth");
        for (const char *name : {"ne_110m_populated_places", "ne_10m_populated_places_simple"})
            QTest::newRow(name) << QStringList{"--style", "naturalearth"} << QString::fromLatin1(name) + ".geojson"
                                << place << "capitals" << QByteArray("Made with Natural Earth");
    }

    void shippedStyles()
    {
        QFETCH(QStringList, style);
        QFETCH(QString, sourceName);
        QFETCH(QByteArray, source);
        QFETCH(QString, layer);
        QFETCH(QByteArray, credit);

        const QString path = m_dir.filePath(sourceName);
        writeFile(path, source);
        const QString map = m_dir.filePath("styled.mapdata");
        const ToolRun r = orvanetool(QStringList{"convert", path, "--out", map} + style);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.out.contains("\n  credit: ") && r.out.contains(credit), r.out.constData());
        QCOMPARE(featuresByName(info(map)).value("f").value("layer").toString(), layer);
    }

    // The area a map keeps: the sources' declared areas by default (each
    // source's own box, features crossing its edge cut there), --clip's box,
    // or everything.
    void clipArea_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("area");          // the summary's area line
        QTest::addColumn<QStringList>("places");    // the named points kept
        QTest::addColumn<qint64>("riverEnd");       // east end of the river's first part, map units
        QTest::addColumn<QList<qint64>>("riverParts"); // its part lengths

        const QString declared = QStringLiteral("116.3000000 to 116.3100000 E, 40.0000000 to 40.0100000 N");
        QTest::newRow("declared") << QStringList{"a.osm"} << QStringList() << declared + ", declared by the source"
                                  << QStringList{"a inside"} << qint64(1163100000) << QList<qint64>{4};
        // The same extract as PBF (made with `osmium cat a.osm -o river-extract.osm.pbf`):
        // its header box is the declared area.
        QTest::newRow("pbf header box") << QStringList{"river-extract.osm.pbf"} << QStringList()
                                        << declared + ", declared by the source" << QStringList{"a inside"}
                                        << qint64(1163100000) << QList<qint64>{4};
        QTest::newRow("--no-clip") << QStringList{"a.osm"} << QStringList{"--no-clip"}
                                   << "everything the sources hold (--no-clip)" << QStringList{"a inside", "a outside"}
                                   << qint64(1165000000) << QList<qint64>{4};
        QTest::newRow("--clip overrides") << QStringList{"a.osm"} << QStringList{"--clip", "116.30,40.00,116.46,40.01"}
                                          << "116.3000000 to 116.4600000 E, 40.0000000 to 40.0100000 N (--clip)"
                                          << QStringList{"a inside", "a outside"} << qint64(1164600000) << QList<qint64>{4};
        // Two extracts keep both boxes, not the land between them: the river
        // of the first crosses the second's box and is kept there too.
        QTest::newRow("two extracts") << QStringList{"a.osm", "b.osm"} << QStringList()
                                      << declared + " and 116.4000000 to 116.4100000 E, 40.0000000 to 40.0100000 N, declared by the sources"
                                      << QStringList{"a inside", "b inside"} << qint64(1163100000) << QList<qint64>{4, 4};
        QTest::newRow("a source without an area") << QStringList{"a.osm", "plain.osm"} << QStringList()
                                                  << "everything the sources hold (not every source declares its area)"
                                                  << QStringList{"a inside", "a outside", "c inside", "c outside"}
                                                  << qint64(1165000000) << QList<qint64>{4};
    }

    void clipArea()
    {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, extra);
        QFETCH(QString, area);
        QFETCH(QStringList, places);
        QFETCH(qint64, riverEnd);
        QFETCH(QList<qint64>, riverParts);

        writeFile(m_dir.filePath("a.osm"), osmExtract(116.30, 116.31, "a"));
        writeFile(m_dir.filePath("b.osm"), osmExtract(116.40, 116.41, "b"));
        writeFile(m_dir.filePath("plain.osm"), osmExtract(116.30, 116.31, "c", false));
        for (QString &source : sources)
            source = source.endsWith(u".pbf") ? QStringLiteral(ORVANE_SOURCE_DIR "/tests/convert/") + source : m_dir.filePath(source);
        const QString map = m_dir.filePath("clipped.mapdata");
        const ToolRun r = orvanetool(QStringList{"convert"} + sources + QStringList{"--style", m_dir.filePath("plain.json"), "--out", map} + extra);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY2(r.out.contains("\n  area: " + area.toUtf8() + '\n'), r.out.constData());

        const auto features = featuresByName(info(map));
        QStringList points;
        for (const QJsonObject &f : features)
            if (f.value("layer").toString() == u"points")
                points << f.value("name").toString();
        points.sort();
        QCOMPARE(points, places);
        // The river is cut at the edge, not dropped: it still starts inside.
        const QJsonObject river = features.value("a river");
        QCOMPARE(ints(river.value("partLengths")), riverParts);
        const QList<qint64> coords = ints(river.value("coords"));
        QCOMPARE(coords.mid(0, 4), (QList<qint64>{1163020000, 400050000, riverEnd, 400050000}));
    }

    // Node ids out of order, as an editor saves its new nodes: the whole file
    // converts, its way included, with no word of GDAL's complaint; also with
    // --keep-going, which would otherwise keep only what came before it.
    void unsortedNodeIds_data()
    {
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("plain") << QStringList();
        QTest::newRow("--keep-going") << QStringList{"--keep-going"};
    }

    void unsortedNodeIds()
    {
        QFETCH(QStringList, extra);
        const QString osm = m_dir.filePath("unsorted.osm");
        writeFile(osm, R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="test">
 <node id="3" version="1" lat="47.1410000" lon="9.5210000"><tag k="place" v="town"/><tag k="name" v="Vaduz"/></node>
 <node id="1" version="1" lat="47.1400000" lon="9.5200000"/>
 <node id="2" version="1" lat="47.1420000" lon="9.5230000"/>
 <way id="10" version="1"><nd ref="2"/><nd ref="1"/><tag k="highway" v="primary"/><tag k="name" v="Road"/></way>
</osm>
)");
        const QString map = m_dir.filePath("unsorted.mapdata");
        const ToolRun r = orvanetool(QStringList{"convert", osm, "--out", map} + extra);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.err, QByteArray());
        const auto features = featuresByName(info(map));
        QCOMPARE(features.value("Vaduz").value("layer").toString(), QStringLiteral("place names"));
        QCOMPARE(ints(features.value("Road").value("coords")), (QList<qint64>{95230000, 471420000, 95200000, 471400000}));
    }

    // An extract of more nodes than GDAL's OSM driver is let keep in memory
    // (its store goes to a file), converted from a working folder nobody can
    // write to: the store's file goes to the system's temporary folder, unless
    // the user names GDAL's own (CPL_TMPDIR, here unwritable too) or lets the
    // store grow in memory (OSM_MAX_TMPFILE_SIZE).
    void osmStoreOutgrowsMemory_data()
    {
        QTest::addColumn<QByteArray>("tempFolder");
        QTest::addColumn<QByteArray>("storeMB");
        QTest::addColumn<bool>("converts");
        QTest::newRow("the system's temporary folder") << QByteArray() << QByteArray() << true;
        QTest::newRow("the user's folder") << QByteArray("/proc") << QByteArray() << false;
        QTest::newRow("the user's store size") << QByteArray("/proc") << QByteArray("100") << true;
    }

    void osmStoreOutgrowsMemory()
    {
        QFETCH(QByteArray, tempFolder);
        QFETCH(QByteArray, storeMB);
        QFETCH(bool, converts);
        const QString osm = m_dir.filePath("many-nodes.osm");
        if (!QFile::exists(osm)) {
            QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"test\">\n";
            const int nodes = 300000; // 2.4 MB of GDAL's store, over its 1 MB in memory
            for (int i = 1; i <= nodes; ++i)
                text += " <node id=\"" + QByteArray::number(i) + "\" version=\"1\" lat=\"47."
                    + QByteArray::number(1000000 + i % 1000) + "\" lon=\"9." + QByteArray::number(1000000 + i / 1000)
                    + "\"/>\n";
            text += R"( <way id="1" version="1"><nd ref="1"/><nd ref="300000"/><tag k="highway" v="primary"/><tag k="name" v="Road"/></way>
</osm>
)";
            writeFile(osm, text);
        }
        const QString map = m_dir.filePath("many-nodes.mapdata");
        const ToolRun r = [&] {
            ScopedEnvironment environment;
            environment.set("CPL_TMPDIR", tempFolder);
            environment.set("OSM_MAX_TMPFILE_SIZE", storeMB);
            // TMPDIR unset: GDAL would fall back on it, and the working
            // folder is what the converter's own setting must keep it from.
            environment.set("TMPDIR", QByteArray());
            return runOrvanetoolPrepared({"convert", osm, "--out", map},
                                         [](QProcess &tool) { tool.setWorkingDirectory("/proc"); }, 120000);
        }();
        if (converts) {
            QVERIFY2(r.exitCode == 0, r.err.constData());
            QCOMPARE(featuresByName(info(map)).value("Road").value("layer").toString(), QStringLiteral("main roads"));
        } else {
            QVERIFY(r.exitCode != 0);
            QVERIFY2(r.err.contains("/proc/"), r.err.constData());
        }
    }

    // The real OpenStreetMap extract of the demo map, with the shipped style:
    // it converts, draws with labels and is found by a Chinese street name.
    void beijing()
    {
        const QString osm = QStringLiteral(ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm");

        const QString map = m_dir.filePath("beijing.mapdata");
        const ToolRun r = orvanetool({"convert", osm, "--out", map});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(r.out.contains("OpenStreetMap contributors"));
        QVERIFY(!r.err.contains("replaced")); // every name of this extract has a GBK form

        const auto features = featuresByName(info(map));
        const QJsonObject street = features.value(QString::fromUtf8("清华西路"));
        QCOMPARE(street.value("kind").toInt(), 2);
        QVERIFY(features.contains(QString::fromUtf8("北京大学")));

        const QString png = m_dir.filePath("beijing.png");
        // Tsinghua's campus, 2 km wide: the extract's own box, not the metro lines that leave it.
        const ToolRun drawn = orvanetool({"render", map, "--out", png, "--center", "1163202000,400014000", "--zoom", "2000"});
        QVERIFY2(drawn.exitCode == 0, drawn.err.constData());
        QImage picture(png);
        QVERIFY(!picture.isNull());
        int black = 0, coloured = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
                black += p == 0;          // label text; no layer of the style is black
                coloured += p != 0xFFFFFF;
            }
        QVERIFY2(black > 100, qPrintable(QString::number(black)));
        QVERIFY(coloured > picture.width() * picture.height() / 4);

        const ToolRun found = orvanetool({"search", map, QString::fromUtf8("清华西路")});
        QVERIFY2(found.exitCode == 0, found.err.constData());
        QVERIFY(QString::fromUtf8(found.out).contains(QString::fromUtf8("清华西路")));
    }

    // A layer whose records go through the temporary file in many chunks
    // (a style of very many layers gets the smallest) holds the same
    // features as when they all stay in memory.
    void spilledLayerKeepsItsFeatures()
    {
        const QString osm = QStringLiteral(ORVANE_SOURCE_DIR "/data/beijing-haidian-pku-tsinghua.osm");
        const QByteArray everything = R"({ "name": "everything", "kind": "line", "colour": "#000000", "rings": true })";
        QByteArray many = R"({"layers": [)" + everything;
        for (int i = 0; i < 1500; ++i)
            many += R"(, { "name": "none", "kind": "point", "where": { "no such key": "*" } })";
        writeFile(m_dir.filePath("one.json"), R"({"layers": [)" + everything + "]}");
        writeFile(m_dir.filePath("many.json"), many + "]}");
        QJsonArray layerFeatures[2];
        for (int i = 0; i < 2; ++i) {
            const QString map = m_dir.filePath(QStringLiteral("spill%1.mapdata").arg(i));
            const ToolRun r = orvanetool({"convert", osm, "--style", m_dir.filePath(i ? "many.json" : "one.json"), "--out", map});
            QVERIFY2(r.exitCode == 0, r.err.constData());
            layerFeatures[i] = info(map).value("layers").toArray().at(0).toObject().value("features").toArray();
        }
        QVERIFY(layerFeatures[0].size() > 1000); // well over the smallest chunk's worth of records
        QCOMPARE(layerFeatures[1], layerFeatures[0]);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestConvert)
#include "test_convert.moc"
