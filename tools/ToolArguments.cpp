#include "ToolArguments.h"

#include <QCommandLineParser>
#include <QTextStream>

std::optional<int> parseToolArguments(QCommandLineParser &parser, const QStringList &arguments, QTextStream &err,
                                      const char *command, const char *afterError)
{
    if (!parser.parse(arguments)) {
        err << "orvanetool " << command << ": " << parser.errorText() << '\n' << afterError;
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    return std::nullopt;
}
