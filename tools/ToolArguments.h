#pragma once
#include <QStringList>
#include <optional>

class QCommandLineParser;
class QTextStream;

// The first step every parsing subcommand takes with its arguments. A parse
// error is reported on `err` as "orvanetool <command>: <error>" (then
// `afterError`, e.g. a usage line) and gives exit status 2; --help prints the
// help text on standard output and gives 0. No status: carry on.
std::optional<int> parseToolArguments(QCommandLineParser &parser, const QStringList &arguments, QTextStream &err,
                                      const char *command, const char *afterError = "");
