#pragma once
#include <QString>
#include <QStringList>

// The entries of `folder` whose names match `pattern` (a wildcard such as
// "*.mapdata"): files and folders alike, hidden ones left out, sorted by name
// without regard to case. A folder that does not exist gives no entries.
// The list dialogs and the commands that turn a chosen row back into a file
// both list through here, so they always agree on the order.
QStringList folderEntryNames(const QString &folder, const QString &pattern);

// The same entries as full paths, in the same order.
QStringList folderEntryPaths(const QString &folder, const QString &pattern);
