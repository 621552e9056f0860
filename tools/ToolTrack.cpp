#include "ToolTrack.h"

#include "ToolArguments.h"
#include "TrackFileReader.h"

#include <QFileInfo>

bool openToolTrack(QTextStream &err, const char *command, const QString &path, TrackFileReader &reader)
{
    if (isStandardStream(path) ? reader.openStandardInput() : reader.open(path))
        return true;
    const QFileInfo file(path);
    const QString reason = file.isDir()     ? QStringLiteral("it is a folder")
                           : !file.exists() ? QStringLiteral("no such file")
                           : !file.isFile() ? QStringLiteral("not a regular file")
                                            : QStringLiteral("not readable");
    toolError(err, command, QStringLiteral("cannot open %1: %2").arg(path, reason));
    return false;
}
