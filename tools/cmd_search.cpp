// orvanetool search MAP KEY: the viewer's name search without a window. KEY is
// taken as typed (UTF-8) and searched as GBK bytes; each result is printed as
//   id:layer<TAB>name
// in UTF-8, in result order (layers, then features, in file order; 50 at
// most). No result: nothing on standard output, "No Result" on standard
// error, exit status 1.
#include "NameSearch.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolMap.h"

#include <QCommandLineParser>
#include <QTextCodec>
#include <QTextStream>

namespace {
int runSearch(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lists the features whose names hold KEY, as the viewer's search does."));
    parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The .mapdata file, or - for standard input."));
    parser.addPositionalArgument(QStringLiteral("KEY"), QStringLiteral("Part of a name; may be empty (\"\")."));
    if (const std::optional<int> status = parseToolArguments(parser, arguments, err, "search"))
        return *status;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2)
        return toolError(err, "search", QStringLiteral("give MAP and KEY (orvanetool search MAP KEY)"));
    const QString &path = positional.at(0);

    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // A key with a character GBK cannot hold would be searched as a
    // replacement character and find something else; it is refused instead.
    QTextCodec::ConverterState state;
    const QString &typed = positional.at(1);
    const QByteArray key = gbk->fromUnicode(typed.constData(), int(typed.size()), &state);
    if (state.invalidChars > 0)
        return toolError(err, "search", QStringLiteral("KEY has characters that GBK cannot hold"));

    OrvaneUtil util;
    OrvaneData data;
    if (loadToolMap(err, "search", path, util, data) != OrvaneData::LoadOk)
        return 2;

    const QList<NameSearchResult> results = searchNames(data, util, key);
    if (results.isEmpty()) {
        err << "No Result\n";
        return 1;
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const NameSearchResult &r : results)
        out << gbk->toUnicode(r.key) << '\t' << gbk->toUnicode(r.name) << '\n';
    return 0;
}

const ToolCommand command("search", "list the features whose names hold a key", runSearch);
} // namespace
