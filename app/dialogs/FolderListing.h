// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// One entry of a folder listing, named by the raw bytes the file system
// holds (GBK on the phone), which need not be valid UTF-8.
struct FolderEntry
{
    QByteArray name; // without the folder
    QByteArray path; // full path, for openRegularFileForReading (util/RawPath.h)
};

// The entries of `folder` whose names match `pattern` (a wildcard such as
// "*.mapdata", letters in either case): regular files and folders alike,
// hidden ones (a name starting with '.') left out, sorted by name without
// regard to ASCII case. A folder that does not exist gives no entries. The
// list dialogs and the commands that turn a chosen row back into a file both
// list through here, so they always agree on the order.
QList<FolderEntry> listFolder(const QString &folder, const QString &pattern);
