// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolTrack.h"

#include "ToolArguments.h"
#include "ToolPath.h"
#include "TrackFileReader.h"

#include <QFileInfo>

bool openToolTrack(QTextStream &err, const char *command, const QString &path, TrackFileReader &reader)
{
    if (isStandardStream(path) ? reader.openStandardInput() : reader.open(argumentBytes(path)))
        return true;
    const QString openable = openablePath(path);
    const QFileInfo file(openable);
    const QString reason = file.isDir()                          ? QStringLiteral("it is a folder")
                           : openable.isEmpty() || !file.exists() ? QStringLiteral("no such file")
                           : !file.isFile() ? QStringLiteral("not a regular file")
                                            : QStringLiteral("not readable");
    toolError(err, command, QStringLiteral("cannot open %1: %2").arg(shownArgument(path), reason));
    return false;
}
