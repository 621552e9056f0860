// SPDX-License-Identifier: GPL-3.0-or-later
#include "RawPath.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool openRegularFileForReading(QFile &file, const QByteArray &rawPath)
{
    if (file.isOpen() || rawPath.isEmpty() || rawPath.contains('\0'))
        return false;
    // Non-blocking, so that opening a FIFO returns at once; the type is then
    // checked on what was opened, not on a name that may change meanwhile.
    const int fd = ::open(rawPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
