// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolArguments.h"

#include "DescriptorWriter.h"
#include "ToolExit.h"
#include "ToolStandardOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {
// Qt's help text starts "Usage: <program path> [options] ..."; the program path
// becomes the command as the user types it.
QString helpText(const QCommandLineParser &parser, const char *command)
{
    QString text = parser.helpText();
    const QString qtStart = QStringLiteral("Usage: ") + QCoreApplication::arguments().constFirst();
    // "Usage: /usr/bin/orvanetool [options]" becomes "Usage: orvanetool convert [options]" for the
    // command convert; a text that starts otherwise is left as it is.
    if (text.startsWith(qtStart))
        text.replace(0, qtStart.size(), QStringLiteral("Usage: orvanetool ") + QLatin1String(command));
    return text;
}
} // namespace

std::optional<int> parseToolArguments(QCommandLineParser &parser, const QStringList &arguments, QTextStream &err,
                                      const char *command)
{
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOptions({help, version});
    // parse() only reports an error, where process() would print it and end the program itself. An
    // unknown option is refused even when --help stands beside it.
    if (!parser.parse(arguments))
        return toolError(err, command, parser.errorText());
    if (parser.isSet(help)) {
        // The temporary stream hands its text to the shared device when it is destroyed at the end
        // of this statement.
        QTextStream(&toolStandardOutput()) << helpText(parser, command);
        return ExitSuccess;
    }
    if (parser.isSet(version)) {
        QTextStream(&toolStandardOutput()) << toolVersionLine() << '\n';
        return ExitSuccess;
    }
    return std::nullopt;
}

int toolError(QTextStream &err, const char *command, const QString &reason)
{
    err << "orvanetool " << command << ": " << reason << '\n';
    // Pushes the line out of the stream's buffer now, whatever the caller does next.
    err.flush();
    return ExitRefused;
}

QString toolVersionLine()
{
    // The two literals are joined by the compiler, so ORVANE_VERSION must be a string literal.
    return QStringLiteral("orvanetool " ORVANE_VERSION);
}

bool isStandardStream(const QString &path)
{
    return path == QLatin1String("-");
}
