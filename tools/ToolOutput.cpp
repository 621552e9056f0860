// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolOutput.h"

#include "ToolArguments.h"
#include "ToolPath.h"
#include "ToolStandardOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int maxLinks = 40; // as the kernel allows in one path

// The descriptor a name stands for, or nothing for a name of the file system.
std::optional<int> namedDescriptor(const QByteArray &path)
{
    if (path == "-" || path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const char *prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.startsWith(prefix))
            continue;
        const QByteArray number = path.mid(qsizetype(std::strlen(prefix)));
        // Only digits pass, as toInt() alone would also take a sign. A number too large for int
        // clears ok, and the name is then treated as a path.
        bool ok = !number.isEmpty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int fd = ok ? number.toInt(&ok) : -1;
        if (ok)
            return fd;
    }
    return std::nullopt;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // "map" gives ".", "/map" gives "/" and "/a/map" gives "/a".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

mode_t newFileMode()
{
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives new
    // files the mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Follows the links of `target` until it is a descriptor's name or a name
// that is no link; false with errno set when that cannot be told.
bool followLinks(QByteArray &target, std::optional<int> &fd, std::optional<struct stat> &st)
{
    for (int links = 0;; ++links) {
        // Tested before lstat(), since a name such as /dev/stdout is usually a link itself, and
        // following it would lose the descriptor it stands for.
        if ((fd = namedDescriptor(target)))
            return true;
        struct stat found{};
        if (lstat(target.constData(), &found) != 0) {
            st.reset();
            // A missing name is a good answer, with st left empty: the output is still to be
            // created, also where a link points to nothing yet.
            return errno == ENOENT;
        }
        if (!S_ISLNK(found.st_mode)) {
            st = found;
            return true;
        }
        // Forty links are followed; a forty-first ends the walk, as a loop of links would never
        // end.
        if (links == maxLinks) {
            errno = ELOOP;
            return false;
        }
        // Some links, as those in /proc, report a size of zero, so 255 is assumed for them.
        QByteArray link(qsizetype(found.st_size > 0 ? found.st_size : 255) + 1, Qt::Uninitialized);
        const ssize_t length = readlink(target.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            return false;
        link.truncate(length);
        // A relative link counts from the folder that holds it: "/a/out" pointing to "b/map"
        // becomes "/a/b/map".
        target = link.startsWith('/') ? link : folderOf(target) + '/' + link;
    }
}
} // namespace

ToolOutput::~ToolOutput()
{
    discardTemporary();
}

void ToolOutput::discardTemporary()
{
    // A descriptor named by the user is not closed, as it was open before; one opened here is.
    // Resetting the members makes a second call, as from the destructor, do nothing.
    if (m_kind != Kind::Descriptor && m_own.descriptor() >= 0)
        ::close(m_own.descriptor());
    m_own.setDescriptor(-1);
    if (!m_temporary.isEmpty())
        unlink(m_temporary.constData());
    m_temporary.clear();
}

bool ToolOutput::fail(int errnum)
{
    return refuse(QString::fromLocal8Bit(std::strerror(errnum)));
}

bool ToolOutput::refuse(const QString &reason)
{
    // The first reason is kept. The result is always false, so that callers can return it
    // directly.
    if (m_error.isEmpty())
        m_error = QStringLiteral("cannot write %1: %2").arg(m_shown, reason);
    discardTemporary();
    return false;
}

std::optional<int> outputDescriptor(const QString &path)
{
    QByteArray target = argumentBytes(path);
    std::optional<int> fd;
    std::optional<struct stat> st;
    return followLinks(target, fd, st) ? fd : std::nullopt;
}

bool writesStandardOutput(const QString &path)
{
    return outputDescriptor(path) == STDOUT_FILENO;
}

bool ToolOutput::open(const QString &path)
{
    m_shown = isStandardStream(path) ? QStringLiteral("standard output") : shownArgument(path);
    // Links are followed here, so that the name's encoding makes no difference
    // and a link to a device or to a descriptor is written as its target is.
    QByteArray target = argumentBytes(path);
    std::optional<int> fd;
    std::optional<struct stat> st;
    if (!followLinks(target, fd, st))
        return fail(errno);
    if (fd) {
        // Asks only whether the descriptor is open, so that a closed one is refused before any
        // output is produced.
        if (fcntl(*fd, F_GETFL) < 0)
            return fail(errno);
        m_kind = Kind::Descriptor;
        if (*fd == STDOUT_FILENO)
            m_writer = &toolStandardOutput(); // one stream of standard output
        else
            m_own.setDescriptor(*fd);
        return true;
    }
    if (!st)
        return openReplacement(target, nullptr);
    // Keeps the permission bits with set-user-ID, set-group-ID and sticky, for the replacement to
    // take over.
    const mode_t mode = st->st_mode & 07777;
    if (S_ISREG(st->st_mode))
        return openReplacement(target, &mode);
    if (S_ISCHR(st->st_mode) || S_ISFIFO(st->st_mode))
        return openTarget(target);
    return refuse(S_ISDIR(st->st_mode)    ? QStringLiteral("it is a folder")
                  : S_ISSOCK(st->st_mode) ? QStringLiteral("it is a socket")
                  : S_ISBLK(st->st_mode)  ? QStringLiteral("it is a block device")
                                          : QStringLiteral("not a file"));
}

// A character device or a FIFO: written into, as "> device" would.
bool ToolOutput::openTarget(const QByteArray &target)
{
    // Without O_CREAT a name that has vanished is an error and not a new plain file; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_kind = Kind::Direct;
    // Stored before the checks below, so that their failure closes it through discardTemporary().
    m_own.setDescriptor(fd);
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return fail(errno);
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) // changed since it was looked at
        return refuse(QStringLiteral("it changed while it was opened"));
    return true;
}

bool ToolOutput::openReplacement(const QByteArray &target, const mode_t *oldMode)
{
    // The temporary file lies in the target's own folder because rename() cannot cross file
    // systems.
    QByteArray name = folderOf(target) + "/.orvanetool-XXXXXX";
    // mkostemp() writes the chosen name over the X's in place and creates the file for its owner
    // only; commit() sets the final mode.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    m_kind = Kind::Replace;
    m_own.setDescriptor(fd);
    m_temporary = name;
    m_target = target;
    m_mode = oldMode ? *oldMode : newFileMode();
    return true;
}

// Finishes the output: buffer, mode, sync, close and, last, rename. The old file keeps its name
// until the rename, so a failure at an earlier step leaves it as it was.
bool ToolOutput::commit()
{
    if (!m_error.isEmpty())
        return false;
    if (!m_writer->flushBuffer()) {
        m_error = QStringLiteral("cannot write %1: %2").arg(m_shown, m_writer->failure());
        discardTemporary();
        return false;
    }
    if (m_kind == Kind::Descriptor)
        return true;
    const int fd = m_own.descriptor();
    // Given up before close(), so that a later discardTemporary() cannot close the same number
    // again after it has been reused.
    m_own.setDescriptor(-1);
    // The data is synced before the rename, lest a crash leave the name on a file whose contents
    // never reached the disk.
    if (m_kind == Kind::Replace && (fchmod(fd, m_mode) != 0 || fsync(fd) != 0)) {
        // close() may change errno, so the reason is saved first.
        const int errnum = errno;
        ::close(fd);
        return fail(errnum);
    }
    // Some file systems report a failed write only at close, so the rename waits for its result.
    if (::close(fd) != 0)
        return fail(errno);
    if (m_kind == Kind::Replace) {
        if (rename(m_temporary.constData(), m_target.constData()) != 0)
            return fail(errno);
        m_temporary.clear(); // it is the output now
    }
    return true;
}

bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error)
{
    ToolOutput output;
    if (output.open(path)) {
        // The result can be ignored: the device remembers its first failure, and commit() reports
        // it.
        output.device().write(bytes);
        if (output.commit())
            return true;
    }
    *error = output.error();
    return false;
}

bool writeToolOutput(const QString &path, const ToolOutputWriter &write, QString *error)
{
    ToolOutput output;
    if (output.open(path)) {
        QString why;
        // A false result abandons the output with the writer's own reason; a failed write the
        // writer overlooked is still caught by commit().
        if (!write(output.device(), &why))
            output.abandon(why); // an old file stays
        else if (output.commit())
            return true;
    }
    *error = output.error();
    return false;
}
