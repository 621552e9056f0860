// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool's command-line conventions, checked over every subcommand that
// `orvanetool --help` lists: a new subcommand is checked without an edit here.
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the real tool once or more per table row and checks status, standard output and standard
// error together. The subcommand names and their options are parsed out of the tool's own help
// texts, so those texts are both test input and test subject. initTestCase first makes a sample
// map and a track in a temporary folder that becomes the current one; later rows reach them
// through placeholder words that are replaced with paths just before the run.
const QByteArray versionLine = "orvanetool " ORVANE_VERSION "\n";

// The names in the "commands:" list of `orvanetool --help`, one per line
// ("  convert          build a map ...").
QStringList listedCommands()
{
    const QByteArray help = runOrvanetool({"--help"}).out;
    // Without the heading the list is empty; everySubcommand_data() then fails on its known names
    // instead of passing with no rows.
    const qsizetype start = help.indexOf("\ncommands:\n");
    if (start < 0)
        return {};
    QStringList names;
    // 11 is the length of the heading with its two newlines. From there to the end, each line
    // indented by two blanks gives its first word: "  convert          build a map" gives
    // "convert".
    for (const QByteArray &line : help.mid(start + 11).split('\n'))
        if (line.startsWith("  "))
            names << QString::fromUtf8(line.trimmed().split(' ').constFirst());
    return names;
}

// One spelling of an option: "-h, --help" becomes two of these, so that both are tried.
struct Option
{
    QString name;     // "--out", "-h"
    bool takesValue;  // advertised with "<VALUE>"
};

// The options a help text lists: "  -h, --help   ..." or "  --out <FILE>   ...".
QList<Option> advertisedOptions(const QByteArray &help)
{
    // Group 1 takes the names with their commas, group 2 the value in angle brackets. "  --out
    // <FILE>   ..." gives "--out" and " <FILE>"; "  -h, --help   ..." gives "-h, --help" and an
    // empty group 2. Two blanks or the line's end must follow, and the indent must be exactly two
    // blanks, so description lines indented further do not match.
    static const QRegularExpression line(QStringLiteral("^  ((?:--?[\\w-]+(?:, )?)+)( <[^>]+>)?(?:  |$)"));
    QList<Option> options;
    for (const QByteArray &text : help.split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(text));
        if (!m.hasMatch())
            continue;
        for (const QString &name : m.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts))
            options.append({name, m.capturedLength(2) > 0});
    }
    return options;
}

// A refusal: status 2, nothing on standard output, one line of reason on
// standard error that names the command.
void checkRefusal(const ToolRun &r, const QByteArray &prefix)
{
    // A failed check returns from this helper only: the test is marked as failed, but its caller
    // carries on with the next statement.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    // One newline in all, and that one at the end, is what makes it a single line.
    QVERIFY2(r.err.startsWith(prefix) && r.err.endsWith('\n') && r.err.count('\n') == 1, r.err.constData());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // WriteOnly empties an existing file, so standardStreams() can write its inputs again for each
    // row.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file looks like an empty one here; callers that care must rule out empty
    // content themselves.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the slots in the order they are declared, initTestCase first, and calls each _data
// slot to fill the table for the slot it is named after. The member paths are set once and then
// shared by the rows, so a test must not overwrite the sample map or the track.
class TestConventions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps the other tests from running, so a missing tool is
        // reported once, not in each row.
        QVERIFY2(QFileInfo(qEnvironmentVariable("ORVANETOOL")).isExecutable(), "ORVANETOOL must name the tool");
        QVERIFY(m_dir.isValid());
        // Options are tried with made-up values; whatever they write lands here.
        QVERIFY(QDir::setCurrent(m_dir.path()));
        m_map = m_dir.filePath("sample.mapdata");
        // The map comes from the tool itself: when "sample" is broken, the whole program stops
        // here.
        QCOMPARE(runOrvanetool({"sample", "--out", m_map}).exitCode, 0);
        m_track = m_dir.filePath("track.txt");
        QVERIFY(writeFile(m_track, "123519,230394,1163500000,399500000,22,84,545\n123520,230394,0,0,0,0,0\n"));
    }

    void topLevel_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("starts"); // standard output's start, or standard error's for status 2

        QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("usage: orvanetool COMMAND");
        QTest::newRow("-h") << QStringList{"-h"} << 0 << QByteArray("usage: orvanetool COMMAND");
        QTest::newRow("help") << QStringList{"help"} << 0 << QByteArray("usage: orvanetool COMMAND");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << versionLine;
        QTest::newRow("no command") << QStringList() << 2 << QByteArray("orvanetool: no command given");
        QTest::newRow("unknown command") << QStringList{"nosuch"} << 2 << QByteArray("orvanetool: unknown command 'nosuch'");
        QTest::newRow("help of unknown") << QStringList{"help", "nosuch"} << 2 << QByteArray("orvanetool help: ");
        QTest::newRow("help of two") << QStringList{"help", "info", "render"} << 2 << QByteArray("orvanetool help: ");
        // ORVANE_CONVERTER is read as a value, not with #if, so it must be defined in both kinds
        // of build.
        if (!ORVANE_CONVERTER) {
            // This text ends with its newline. As checkRefusal() allows just one, these rows
            // compare the entire message, not only its start.
            const QByteArray noConverter("orvanetool convert: this build has no converter\n");
            QTest::newRow("convert without converter")
                << QStringList{"convert", "a.osm", "--out", "m.mapdata"} << 2 << noConverter;
            QTest::newRow("convert --help without converter") << QStringList{"convert", "--help"} << 2 << noConverter;
            QTest::newRow("help convert without converter") << QStringList{"help", "convert"} << 2 << noConverter;
        }
    }

    void topLevel()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, starts);
        const ToolRun r = runOrvanetool(arguments);
        // The status chooses the stream: `starts` is looked for on standard error for 2 and on
        // standard output otherwise, where standard error must be empty.
        if (status == 2) {
            checkRefusal(r, starts);
            return;
        }
        QCOMPARE(r.exitCode, status);
        QVERIFY2(r.out.startsWith(starts), r.out.constData());
        QVERIFY2(r.err.isEmpty(), r.err.constData());
    }

    // --help, help NAME, --version, an unknown option, and every option the
    // help advertises, for each listed subcommand.
    void everySubcommand_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = listedCommands();
        // A floor under the parsed list: if the help's layout changed and names were lost, the
        // rows would silently shrink. A new subcommand gets its row without being named here.
        for (const char *known : {"draw-resources", "gpx", "info", "nmea", "render", "sample", "search", "stats", "track"})
            QVERIFY2(names.contains(QLatin1String(known)), qPrintable(names.join(u' ')));
        // A build without GDAL does not offer the converter.
        QCOMPARE(names.contains(QLatin1String("convert")), bool(ORVANE_CONVERTER));
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everySubcommand()
    {
        QFETCH(QString, name);
        const QByteArray prefix = "orvanetool " + name.toUtf8() + ": ";

        const ToolRun help = runOrvanetool({name, "--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.err.isEmpty(), help.err.constData());
        // The blank at the end keeps a longer name with the same beginning from matching.
        const QByteArray usage = "Usage: orvanetool " + name.toUtf8() + ' ';
        QVERIFY2(help.out.startsWith(usage), help.out.constData());
        QVERIFY2(!help.out.contains(qgetenv("ORVANETOOL")), "the usage names the program's path");
        QVERIFY2(!help.out.contains("--help-all"), "Qt's own options are offered");

        // Both ways of asking for help must give the same bytes, so the checks above hold for this
        // form too.
        QCOMPARE(runOrvanetool({"help", name}).out, help.out);

        const ToolRun version = runOrvanetool({name, "--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, versionLine);

        // The message gives the option's name without its dashes.
        checkRefusal(runOrvanetool({name, "--no-such-option"}), prefix + "Unknown option 'no-such-option'.");

        const QList<Option> options = advertisedOptions(help.out);
        QVERIFY(options.size() >= 3); // -h, --help, --version at least
        for (const Option &option : options) {
            // Each option is tried alone, without the map or track the subcommand may need. The
            // point is that the parser knows it and agrees with the help on whether a value
            // follows.
            QStringList arguments{name, option.name};
            if (option.takesValue)
                arguments << QStringLiteral("made-up");
            const ToolRun r = runOrvanetool(arguments);
            // 2 is accepted because a made-up value or a missing argument may be refused. A crash
            // or a timeout gives -1 and fails.
            QVERIFY2(r.exitCode == 0 || r.exitCode == 2, qPrintable(option.name));
            QVERIFY2(!r.err.contains("Unknown option") && !r.err.contains("Missing value"),
                     qPrintable(option.name + QStringLiteral(": ") + QString::fromUtf8(r.err)));
        }
    }

    // Arguments each subcommand refuses: one line of reason, status 2.
    void usageErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("arguments");

        // Without the converter these would all get the "no converter" refusal, which topLevel()
        // covers.
        if (ORVANE_CONVERTER) {
            QTest::newRow("convert: nothing") << "convert" << QStringList();
            QTest::newRow("convert: no --out") << "convert" << QStringList{"a.osm"};
            QTest::newRow("convert: missing source") << "convert" << QStringList{"nosuch.osm", "--out", "m.mapdata"};
            QTest::newRow("convert: two stdins") << "convert" << QStringList{"-", "-", "--out", "m.mapdata"};
            QTest::newRow("convert: clip and no-clip")
                << "convert" << QStringList{"a.osm", "--out", "m.mapdata", "--clip", "1,1,2,2", "--no-clip"};
            QTest::newRow("convert: unknown style file") << "convert" << QStringList{"a.osm", "--out", "m.mapdata", "--style", "nosuch"};
        }
        QTest::newRow("info: nothing") << "info" << QStringList();
        // MAP and TRACK stand for the files made by initTestCase; usageErrors() puts in their
        // paths.
        QTest::newRow("info: two maps") << "info" << QStringList{"MAP", "MAP"};
        // The run is given no input, so "-" reads an empty stream that is already closed.
        QTest::newRow("info: empty input") << "info" << QStringList{"-"};
        QTest::newRow("render: nothing") << "render" << QStringList();
        QTest::newRow("render: missing track") << "render" << QStringList{"MAP", "--out", "x.png", "--track", "nosuch.txt"};
        QTest::newRow("render: track a folder") << "render" << QStringList{"MAP", "--out", "x.png", "--track", "."};
        // Standard input can be read only once, so two arguments cannot both be "-".
        QTest::newRow("render: map and track both standard input")
            << "render" << QStringList{"-", "--out", "x.png", "--track", "-"};
        QTest::newRow("gpx: nothing") << "gpx" << QStringList();
        QTest::newRow("gpx: two tracks") << "gpx" << QStringList{"TRACK", "TRACK"};
        QTest::newRow("gpx: missing track") << "gpx" << QStringList{"nosuch.txt"};
        QTest::newRow("gpx: a folder") << "gpx" << QStringList{"."};
        QTest::newRow("gpx: out into a missing folder") << "gpx" << QStringList{"TRACK", "--out", "nosuch/t.gpx"};
        QTest::newRow("track: nothing") << "track" << QStringList();
        QTest::newRow("track: no --out") << "track" << QStringList{"TRACK"};
        QTest::newRow("track: missing source") << "track" << QStringList{"nosuch.gpx", "--out", "t.txt"};
        QTest::newRow("track: a folder") << "track" << QStringList{".", "--out", "t.txt"};
        QTest::newRow("track: out into a missing folder") << "track" << QStringList{"TRACK", "--out", "nosuch/t.txt"};
        QTest::newRow("stats: nothing") << "stats" << QStringList();
        QTest::newRow("stats: two tracks") << "stats" << QStringList{"TRACK", "TRACK"};
        QTest::newRow("stats: missing track") << "stats" << QStringList{"nosuch.txt"};
        QTest::newRow("sample: nothing") << "sample" << QStringList();
        QTest::newRow("search: no key") << "search" << QStringList{"MAP"};
        QTest::newRow("draw-resources: nothing") << "draw-resources" << QStringList();
    }

    void usageErrors()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, arguments);
        // The replacement works inside strings and minds case: "MAP" becomes the path, while
        // "m.mapdata" stays as it is.
        arguments.replaceInStrings(QStringLiteral("MAP"), m_map);
        arguments.replaceInStrings(QStringLiteral("TRACK"), m_track);
        checkRefusal(runOrvanetool(QStringList{name} + arguments), "orvanetool " + name.toUtf8() + ": ");
    }

    // "-" reads standard input or writes standard output, with the same result
    // as a file. IN names a file holding the input, OUT the file written.
    void standardStreams_data()
    {
        QTest::addColumn<QStringList>("streamed");
        QTest::addColumn<QString>("inputFile"); // what goes to standard input ("" = nothing)
        QTest::addColumn<QStringList>("withFiles");
        QTest::addColumn<bool>("writesOut"); // compare with OUT, not with the file run's standard output

        const QString map = QStringLiteral("MAP");
        const QString source = QStringLiteral("SOURCE");
        // One row traced: the sample map is piped into "info --features -", and the output must
        // equal what "info --features" prints for the map's path.
        QTest::newRow("info -") << QStringList{"info", "--features", "-"} << map << QStringList{"info", "--features", "IN"} << false;
        QTest::newRow("search -") << QStringList{"search", "-", "Yuan"} << map << QStringList{"search", "IN", "Yuan"} << false;
        QTest::newRow("render - --out -") << QStringList{"render", "-", "--out", "-"} << map
                                          << QStringList{"render", "IN", "--out", "OUT"} << true;
        // An empty input name means nothing is piped in; only the output side is compared.
        QTest::newRow("sample --out -") << QStringList{"sample", "--out", "-"} << QString()
                                        << QStringList{"sample", "--out", "OUT"} << true;
        const QString track = QStringLiteral("TRACK");
        QTest::newRow("gpx -") << QStringList{"gpx", "-"} << track << QStringList{"gpx", "IN"} << false;
        QTest::newRow("gpx - --out -") << QStringList{"gpx", "-", "--out", "-"} << track
                                       << QStringList{"gpx", "IN", "--out", "OUT"} << true;
        QTest::newRow("stats -") << QStringList{"stats", "-"} << track << QStringList{"stats", "IN"} << false;
        QTest::newRow("track - --out -") << QStringList{"track", "-", "--out", "-"} << QStringLiteral("GPX")
                                         << QStringList{"track", "IN", "--out", "OUT"} << true;
        // Standard input carries the track here, so the map is a plain file in both runs. It has
        // its own word, MAPFILE, because IN stands for the piped file.
        QTest::newRow("render --track -") << QStringList{"render", "MAPFILE", "--track", "-", "--out", "-"} << track
                                          << QStringList{"render", "MAPFILE", "--track", "IN", "--out", "OUT"} << true;
        if (ORVANE_CONVERTER)
            QTest::newRow("convert - --out -") << QStringList{"convert", "-", "--style", "STYLE", "--title", "T", "--out", "-"} << source
                                               << QStringList{"convert", "IN", "--style", "STYLE", "--title", "T", "--out", "OUT"} << true;
    }

    void standardStreams()
    {
        QFETCH(QStringList, streamed);
        QFETCH(QString, inputFile);
        QFETCH(QStringList, withFiles);
        QFETCH(bool, writesOut);

        const QString source = m_dir.filePath("line.geojson");
        QVERIFY(writeFile(source, R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"name":"p"},)"
                                  R"("geometry":{"type":"LineString","coordinates":[[116.3,40.0],[116.31,40.01]]}}]})"));
        const QString style = m_dir.filePath("lines.json");
        QVERIFY(writeFile(style, R"({"layers":[{"name":"lines","kind":"line"}]})"));
        const QString gpx = m_dir.filePath("track.gpx");
        QVERIFY(writeFile(gpx, R"(<gpx><trk><trkseg><trkpt lat="39.95" lon="116.35"/></trkseg></trk></gpx>)"));
        // These words may occur in both command lines. IN and OUT occur only in the file run and
        // are filled in later.
        for (QStringList *arguments : {&streamed, &withFiles}) {
            arguments->replaceInStrings(QStringLiteral("STYLE"), style);
            arguments->replaceInStrings(QStringLiteral("MAPFILE"), m_map);
        }
        // The keys are the words used in the inputFile column. A name not found here gives an
        // empty path, and so a run without input.
        const QMap<QString, QString> inputs{{"MAP", m_map}, {"SOURCE", source}, {"TRACK", m_track}, {"GPX", gpx}};
        const QString in = inputs.value(inputFile);
        const QString out = m_dir.filePath("out.bin");
        // All rows share this name. Without the removal, a file run that wrote nothing could be
        // compared with an earlier row's output.
        QFile::remove(out);

        const ToolRun streamedRun = runOrvanetool(streamed, 60000, in.isEmpty() ? QByteArray() : readFile(in));
        QVERIFY2(streamedRun.exitCode == 0, streamedRun.err.constData());
        // Two empty results would compare equal, so the streamed one must hold something. This
        // also makes a missing OUT file fail below, since readFile() returns nothing for it.
        QVERIFY(!streamedRun.out.isEmpty());
        withFiles.replaceInStrings(QStringLiteral("IN"), in);
        withFiles.replaceInStrings(QStringLiteral("OUT"), out);
        const ToolRun fileRun = runOrvanetool(withFiles);
        QVERIFY2(fileRun.exitCode == 0, fileRun.err.constData());
        // For "gpx -" both sides are standard output; for "gpx - --out -" the streamed bytes are
        // compared with out.bin.
        QCOMPARE(streamedRun.out, writesOut ? readFile(out) : fileRun.out);
    }

private:
    // The blanks, quotes, semicolon and $(x) are part of the folder's name, so a path passed
    // through a shell or split at blanks would break the tests. QTemporaryDir replaces the XXXXXX
    // and removes the folder at the end.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/orvane conventions $(x) 'q';XXXXXX")};
    QString m_map;
    QString m_track;
};

// Only a QCoreApplication is created in the test program, so it needs no display.
QTEST_GUILESS_MAIN(TestConventions)
#include "test_conventions.moc"
