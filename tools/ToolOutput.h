#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Writes what a subcommand makes (a map, a picture) to `path` whole or not at
// all, or to standard output when `path` is "-". `path` is a command-line
// argument (ToolPath.h): its bytes name the file. On failure returns false and
// sets *error to the reason.
bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error);

// The same for an output made piece by piece: `write` puts it all on the
// device, or returns false, with *why set where the device's own error
// does not say it. A file is then left as it was, as above.
using ToolOutputWriter = std::function<bool(QIODevice &out, QString *why)>;
bool writeToolOutput(const QString &path, const ToolOutputWriter &write, QString *error);
