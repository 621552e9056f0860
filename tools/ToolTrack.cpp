#include "ToolTrack.h"

#include "ToolArguments.h"
#include "TrackFileReader.h"

#include <QFileInfo>

bool openToolTrack(QTextStream &err, const char *command, const QString &path, TrackFileReader &reader)
{
    if (isStandardStream(path) ? reader.openStandardInput() : !QFileInfo(path).isDir() && reader.open(path))
        return true;
    const QString reason = QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : reader.errorString();
    toolError(err, command, QStringLiteral("cannot open %1: %2").arg(path, reason));
    return false;
}
