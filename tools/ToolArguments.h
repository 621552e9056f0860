// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

class QCommandLineParser;
class QTextStream;

// The command-line conventions every orvanetool subcommand shares, in one place.
// A subcommand adds its own options and positional arguments to `parser` (and
// never Qt's addHelpOption(), whose --help-all offers options the tool does not
// take) and hands it here first:
//   --help, -h   the help on standard output, usage line "orvanetool COMMAND ...";
//                ExitSuccess (ToolExit.h)
//   --version    "orvanetool VERSION" on standard output; ExitSuccess
//   a parse error: one line "orvanetool COMMAND: <error>" on standard error;
//                ExitRefused
// No status: carry on with the parsed arguments.
std::optional<int> parseToolArguments(QCommandLineParser &parser, const QStringList &arguments, QTextStream &err,
                                      const char *command);

// Reports a refusal the way every subcommand does: one line
// "orvanetool COMMAND: <reason>" on standard error. Returns ExitRefused.
int toolError(QTextStream &err, const char *command, const QString &reason);

// "orvanetool VERSION", as --version prints it.
QString toolVersionLine();

// The file name that stands for standard input or output ("-").
bool isStandardStream(const QString &path);
