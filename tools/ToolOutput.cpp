#include "ToolOutput.h"

#include "ToolArguments.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error)
{
    if (isStandardStream(path)) {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return true;
        *error = QStringLiteral("standard output: ") + out.errorString();
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = path + QStringLiteral(": ") + file.errorString();
    return false;
}
