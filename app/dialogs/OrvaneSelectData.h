// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "FolderListing.h"
#include "ListDialog.h"

#include <QList>
#include <QString>

// The map list: every "*.mapdata" entry of the first folder, then of the
// second, each shown by the title in its header. OK ends the dialog with
// 100 + the current row; Cancel with 1.
class OrvaneSelectData : public ListDialog
{
    Q_OBJECT
public:
    OrvaneSelectData(QWidget *parent, const char *name, int modal, unsigned int flags);
    ~OrvaneSelectData() override;

    void setParam(int width, int height, QTextCodec *textCodec, OrvaneUtil *utility, QString first,
                  QString second, QString pattern);
    void init();

    // The listed entries, by their raw paths: row k (result 100 + k) is entry
    // k. The caller opens the chosen map through this list, the one the user
    // saw, not through a second listing that may have changed in between.
    const QList<FolderEntry> &entries() const { return shownEntries; }

    QString firstDir;
    QString secondDir;
    QString nameFilter;

private:
    QList<FolderEntry> shownEntries;
};
