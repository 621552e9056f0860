// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "NameSearch.h"
#include "ScreenGeometry.h"
#include "ZMainWidget.h"

#include <QByteArray>
#include <QList>

class OrvaneData;
class OrvaneUI;
class OrvaneUtil;
class QLabel;
class QListWidget;
class QTextCodec;
class ZMultiLineEdit;
class ZPushButton;
class ZScrollView;

// The search window: a key field, a list of the features whose names hold the
// key, and three soft keys (back, "Inquiry"/"Show", keyboard). Tapping an
// entry switches the middle key to "Show"; tapping the key field switches it
// back. Showing a result puts it on the map and closes the window.
class OrvaneQueryUI : public ZMainWidget
{
    Q_OBJECT
public:
    OrvaneQueryUI(QTextCodec *codec, OrvaneUtil *util, OrvaneData *data, int width, int height, bool mode,
                  QWidget *parent);
    ~OrvaneQueryUI() override;

    void init(OrvaneUI *mainWindow);
    void showobject();
    void restictIMs(QWidget *widget);

    int showMode = 0; // 1 after an entry was tapped: the middle key shows it
    OrvaneUI *mainWindow = nullptr;
    ZMultiLineEdit *keyEdit = nullptr;
    ZPushButton *backButton = nullptr;
    ZPushButton *queryButton = nullptr;
    QListWidget *resultList = nullptr;
    QTextCodec *codec = nullptr;
    OrvaneUtil *util = nullptr;
    OrvaneData *data = nullptr;
    int winWidth = ScreenGeometry::width;
    int winHeight = ScreenGeometry::height;
    QList<QByteArray> resultKeys; // entry i: "id:layer" of resultList's entry i (raw GBK)
    int maxResults = maxSearchResults;
    // Where each listed feature was found, beside its key.
    QList<NameSearchResult> results;

public slots:
    void Query();
    void ShowSelected();
    void readeyQuery();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString text(const char *gbk) const;
};
