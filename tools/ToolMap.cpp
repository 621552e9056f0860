#include "ToolMap.h"

#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "StandardInput.h"
#include "ToolArguments.h"
#include "ToolPath.h"

#include <QTextCodec>
#include <QTextStream>

int loadToolMap(QTextStream &err, const char *command, const QString &path, OrvaneUtil &util, OrvaneData &data)
{
    const bool fromStdin = isStandardStream(path);
    QString error;
    const QString file = fromStdin ? standardInputCopy(&error) : openablePath(path);
    if (fromStdin && file.isEmpty()) {
        toolError(err, command, error);
        return OrvaneData::LoadCannotOpen;
    }
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    int result = OrvaneData::LoadCannotOpen;
    if (!file.isEmpty()) {
        data.setOrvaneUtil(&util, nullptr, file);
        result = data.loaddata();
    }
    if (result != OrvaneData::LoadOk) {
        const QString shown = fromStdin ? QStringLiteral("standard input") : shownArgument(path);
        const char *why = result == OrvaneData::LoadCannotOpen ? "cannot be opened" : "is not a well-formed map file";
        toolError(err, command, QStringLiteral("%1 %2 (%3)").arg(shown, QLatin1String(why)).arg(result));
    }
    return result;
}
