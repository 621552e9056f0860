// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// Writes what a subcommand makes (a map, a picture) to `path` whole or not at
// all, or to standard output when `path` is "-". `path` is a command-line
// argument (ToolPath.h): its bytes name the file. On failure returns false and
// sets *error to the reason.
bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error);
