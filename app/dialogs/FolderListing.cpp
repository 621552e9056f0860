#include "FolderListing.h"

#include <QDir>

namespace {
QDir listingOf(const QString &folder, const QString &pattern)
{
    // "." and ".." are not entries of the folder, whatever the pattern.
    return QDir(folder, pattern, QDir::Name | QDir::IgnoreCase, QDir::AllEntries | QDir::NoDotAndDotDot);
}
} // namespace

QStringList folderEntryNames(const QString &folder, const QString &pattern)
{
    if (folder.isEmpty())
        return {};
    return listingOf(folder, pattern).entryList();
}

QStringList folderEntryPaths(const QString &folder, const QString &pattern)
{
    if (folder.isEmpty())
        return {};
    const QDir dir = listingOf(folder, pattern);
    QStringList paths;
    for (const QString &name : dir.entryList())
        paths << dir.filePath(name);
    return paths;
}
