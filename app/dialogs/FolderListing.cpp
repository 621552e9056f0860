// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderListing.h"

#include "Wildcard.h"

#include <QFile>
#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace {
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A wildcard's letters match in either case, every other byte only itself.
bool sameIgnoringAsciiCase(char a, char b)
{
    return asciiLower(a) == asciiLower(b);
}

// Regular files and folders, following links; a FIFO, socket, device or a
// link to nothing is not an entry.
bool isFileOrFolder(const QByteArray &path)
{
    struct stat info = {};
    return ::stat(path.constData(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode));
}

bool byNameIgnoringAsciiCase(const FolderEntry &a, const FolderEntry &b)
{
    const auto lowerLess = [](char x, char y) { return uchar(asciiLower(x)) < uchar(asciiLower(y)); };
    if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), lowerLess))
        return true;
    if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(), lowerLess))
        return false;
    return a.name < b.name; // names that differ in case only: a fixed order
}
} // namespace

QList<FolderEntry> listFolder(const QString &folder, const QString &pattern)
{
    QList<FolderEntry> entries;
    if (folder.isEmpty())
        return entries;
    QByteArray prefix = QFile::encodeName(folder);
    DIR *dir = ::opendir(prefix.constData());
    if (!dir)
        return entries;
    if (!prefix.endsWith('/'))
        prefix += '/';
    const QByteArray wildcard = QFile::encodeName(pattern);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.') || !matchesWildcard(QByteArrayView(wildcard), QByteArrayView(name), sameIgnoringAsciiCase))
            continue; // hidden, and "." and ".."
        const QByteArray path = prefix + name;
        if (isFileOrFolder(path))
            entries.append({name, path});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), byNameIgnoringAsciiCase);
    return entries;
}
