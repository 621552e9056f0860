// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTrack.h"

#include "ToolArguments.h"
#include "ToolPath.h"
#include "TrackFileReader.h"

#include <QFileInfo>

// Opens a command's track from standard input or by the argument's raw bytes, and words open and
// read failures for the error stream.
bool openToolTrack(QTextStream &err, const char *command, const QString &path, TrackFileReader &reader)
{
    if (isStandardStream(path) ? reader.openStandardInput() : reader.open(argumentBytes(path)))
        return true;
    toolError(err, command, QStringLiteral("cannot open %1: %2").arg(shownArgument(path), whyNotOpened(path)));
    return false;
}

// Looks at the path anew after the failed open, so it tells the file's state at that moment.
// Folders are tested first, since they would also pass as "not a regular file"; "not readable" is
// what remains for a regular file.
QString whyNotOpened(const QString &path)
{
    const QString openable = openablePath(path);
    const QFileInfo file(openable);
    return file.isDir()                            ? QStringLiteral("it is a folder")
           : openable.isEmpty() || !file.exists() ? QStringLiteral("no such file")
           : !file.isFile()                        ? QStringLiteral("not a regular file")
                                                   : QStringLiteral("not readable");
}

int toolReadError(QTextStream &err, const char *command, const QString &path, const TrackFileReader &reader)
{
    const QString shown = isStandardStream(path) ? QStringLiteral("standard input") : shownArgument(path);
    return toolError(err, command, QStringLiteral("cannot read %1: %2").arg(shown, reader.error()));
}
