#include "ToolOutput.h"

#include "ToolArguments.h"
#include "ToolPath.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// QSaveFile's steps for a name Qt cannot spell (not UTF-8): a temporary file
// in the same folder, synced, then renamed over the name by its bytes.
bool writeByBytes(const QString &argument, const ToolOutputWriter &write, QString *error)
{
    const QByteArray path = argumentBytes(argument);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folderBytes = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const QString shown = shownArgument(argument);
    const QString folder = openablePath(argumentFromBytes(folderBytes));
    if (folder.isEmpty()) {
        *error = shown + QStringLiteral(": the folder does not exist");
        return false;
    }
    QTemporaryFile file(folder + QStringLiteral("/.orvanetool-XXXXXX"));
    struct stat existing{};
    mode_t mode = 0;
    if (stat(path.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode = umask(0);
        umask(mode);
        mode = 0666 & ~mode;
    }
    QString why;
    if (!file.open() || !write(file, &why) || !file.flush()) {
        *error = shown + QStringLiteral(": ") + (why.isEmpty() ? file.errorString() : why);
        return false;
    }
    if (fchmod(file.handle(), mode) != 0 || fsync(file.handle()) != 0
        || rename(QFile::encodeName(file.fileName()).constData(), path.constData()) != 0) {
        *error = shown + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setAutoRemove(false); // it is the output now
    return true;
}
} // namespace

bool writeToolOutput(const QString &path, const ToolOutputWriter &write, QString *error)
{
    QString why;
    const auto reason = [&](const QIODevice &device) { return why.isEmpty() ? device.errorString() : why; };
    if (isStandardStream(path)) {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly) && write(out, &why) && out.flush())
            return true;
        *error = QStringLiteral("standard output: ") + reason(out);
        return false;
    }
    if (!isUtf8Argument(path))
        return writeByBytes(path, write, error);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && write(file, &why) && file.commit())
        return true;
    *error = path + QStringLiteral(": ") + reason(file);
    return false;
}

bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeToolOutput(
        path, [&](QIODevice &out, QString *) { return out.write(bytes) == bytes.size(); }, error);
}
