// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

// The folder name holds blanks, quotes, $(x) and a semicolon, so a shell command that does not
// quote the path breaks on it. ORVANE_ROOT points here only while the object lives.
TempDeviceRoot::TempDeviceRoot()
    : m_dir(QDir::tempPath() + QStringLiteral("/orvane root $(x) 'q';XXXXXX"))
{
    m_environment.set("ORVANE_ROOT", m_dir.path().toLocal8Bit());
}

TempDeviceRoot::~TempDeviceRoot() = default;

// Creates the parent folders but not the file itself. The path is simply appended, so it must
// start with a slash.
QString TempDeviceRoot::place(const QString &phonePath) const
{
    const QString full = m_dir.path() + phonePath;
    QDir().mkpath(QFileInfo(full).absolutePath());
    return full;
}

bool TempDeviceRoot::mkdir(const QString &phonePath) const
{
    return QDir().mkpath(m_dir.path() + phonePath);
}

// The name stays a byte array throughout, because a QString could not carry bytes that are not
// valid UTF-8 unchanged.
QByteArray TempDeviceRoot::placeRaw(const QString &phoneFolder, const QByteArray &rawName) const
{
    mkdir(phoneFolder);
    QByteArray folder = QFile::encodeName(m_dir.path() + phoneFolder);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + rawName;
}

bool writeRawFile(const QByteArray &rawPath, const QByteArray &bytes)
{
    const int fd = ::open(rawPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close comes first in the condition, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && written;
}


int timeScaled(int milliseconds)
{
    // Read once per process. An unset, non-numeric or negative factor counts as 1; with 3, 500 ms
    // become 1500.
    static const int factor = std::max(1, qEnvironmentVariableIntValue("ORVANE_TEST_TIME_FACTOR"));
    return milliseconds * factor;
}

void startTargetProgram(QProcess &process, const QString &program, const QStringList &arguments)
{
    const QString emulated = qEnvironmentVariable("ORVANE_EMULATED_RUN");
    // In an emulated run the program becomes the emulator's first argument, ahead of its own.
    if (emulated.isEmpty())
        process.start(program, arguments);
    else
        process.start(emulated, QStringList{program} + arguments);
}

QString sharedDataDir()
{
    const QString dir = QStringLiteral(ORVANE_SHARED_DIR);
    // An empty result means the folder is absent; callers have to check for it before building
    // paths.
    return QFileInfo(dir).isDir() ? QFileInfo(dir).canonicalFilePath() : QString();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    // The marker text keeps a missing file from passing for an empty one in a comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QStringList sourceTreeFiles()
{
    const QString sourceDir = QStringLiteral(ORVANE_SOURCE_DIR);
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), sourceDir, QStringLiteral("ls-files"), QStringLiteral("-z")});
    // Without a .git entry, or when git is missing, fails or takes over a minute, the folder walk
    // below answers instead. The entry may be a file, as in a linked worktree.
    if (QFile::exists(sourceDir + QStringLiteral("/.git")) && git.waitForFinished(60000) && git.exitCode() == 0) {
        QStringList files;
        // With -z the names are separated by zero bytes and not quoted, so unusual characters
        // survive.
        for (const QByteArray &name : git.readAllStandardOutput().split('\0'))
            if (!name.isEmpty())
                files << QString::fromUtf8(name);
        return files;
    }
    QStringList files;
    QDirIterator it(sourceDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The extra 1 drops the slash after the source folder, giving relative names as git does.
        const QString relative = it.next().mid(sourceDir.size() + 1);
        // The prefix test leaves out everything at the top whose name begins with build, such as
        // build-arm/.
        if (!relative.startsWith(QLatin1String("build")) && !relative.startsWith(QLatin1String(".git/")))
            files << relative;
    }
    return files;
}
