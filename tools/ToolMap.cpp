// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolMap.h"

#include "GbkDecode.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"
#include "StandardInput.h"
#include "ToolArguments.h"
#include "ToolPath.h"

#include <QFile>
#include <QTextStream>

// Turns the argument into a file the loader can open, copying standard input first when asked,
// then sets the codec and runs the loader. Failures are reported here through toolError(), so a
// caller only has to look at the status.
int loadToolMap(QTextStream &err, const char *command, const QString &path, OrvaneUtil &util, OrvaneData &data)
{
    const bool fromStdin = isStandardStream(path);
    QString error;
    const QString copy = fromStdin ? standardInputCopy(&error) : QString();
    // Without a copy there is nothing to load, so the loader's own status for an unopened file is
    // returned.
    if (fromStdin && copy.isEmpty()) {
        toolError(err, command, error);
        return OrvaneData::LoadCannotOpen;
    }
    util.setQTextCodec(gbkCodec());
    // The loader opens the file by the bytes of its path, as they were given.
    data.setOrvaneUtil(&util, nullptr, fromStdin ? QFile::encodeName(copy) : argumentBytes(path));
    const int result = data.loaddata();
    if (result != OrvaneData::LoadOk) {
        const QString shown = fromStdin ? QStringLiteral("standard input") : shownArgument(path);
        // Any status but LoadOk and LoadCannotOpen is reported as a malformed file.
        const char *why = result == OrvaneData::LoadCannotOpen ? "cannot be opened" : "is not a well-formed map file";
        toolError(err, command, QStringLiteral("%1 %2 (%3)").arg(shown, QLatin1String(why)).arg(result));
    }
    return result;
}
