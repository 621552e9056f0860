#pragma once
#include <QByteArray>
#include <QString>

// Writes what a subcommand makes (a map, a picture) to `path` whole or not at
// all, or to standard output when `path` is "-". On failure returns false and
// sets *error to the reason.
bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error);
