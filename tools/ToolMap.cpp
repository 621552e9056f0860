#include "ToolMap.h"

#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "StandardInput.h"
#include "ToolArguments.h"

#include <QTextCodec>
#include <QTextStream>

int loadToolMap(QTextStream &err, const char *command, const QString &path, OrvaneUtil &util, OrvaneData &data)
{
    const bool fromStdin = isStandardStream(path);
    QString error;
    const QString file = fromStdin ? standardInputCopy(&error) : path;
    if (file.isEmpty()) {
        toolError(err, command, error);
        return OrvaneData::LoadCannotOpen;
    }
    const QString shown = fromStdin ? QStringLiteral("standard input") : path;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    data.setOrvaneUtil(&util, nullptr, file);
    const int result = data.loaddata();
    if (result != OrvaneData::LoadOk) {
        const char *why = result == OrvaneData::LoadCannotOpen ? "cannot be opened" : "is not a well-formed map file";
        toolError(err, command, QStringLiteral("%1 %2 (%3)").arg(shown, QLatin1String(why)).arg(result));
    }
    return result;
}
