// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FolderListing.h"
#include "ListDialog.h"

#include <QList>
#include <QString>

// The track list: the entries of one folder matching a pattern, shown by
// their file names decoded with the codec (the phone names files in GBK).
// OK ends the dialog with 100 + the current row; Cancel with 1. The caller
// finds row k as entry k of listFolder() over the same folder and pattern.
class DigSelectGPSLog : public ListDialog
{
    Q_OBJECT
public:
    DigSelectGPSLog(QWidget *parent, const char *name, int modal, unsigned int flags);
    ~DigSelectGPSLog() override;

    void setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString folder,
                  QString pattern);
    void init();

    // The listed entries, by their raw paths: row k is entry k.
    const QList<FolderEntry> &entries() const { return shownEntries; }

    QString dirPath;
    QString nameFilter;

private:
    QList<FolderEntry> shownEntries;
};
