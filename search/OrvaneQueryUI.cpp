// SPDX-License-Identifier: GPL-3.0-or-later
#include "OrvaneQueryUI.h"

#include "GbkDecode.h"
#include "OrvaneData.h"
#include "OrvaneUI.h"
#include "OrvaneUtil.h"
#include "ResultDisplay.h"
#include "ZGlobal.h"
#include "ZMultiLineEdit.h"
#include "ZPushButton.h"
#include "ZScrollView.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QTextCodec>

namespace {
const char *const inquiryText = "Inquiry";
const char *const showText = "Show";
const char *const resultText = "Result";
const char *const noResultText = "No Result     ";
} // namespace

// Only stores the pointers and sizes. The child widgets stay null until init() runs, so init() has
// to come before Query(), ShowSelected() or readeyQuery(), which use the list or the middle key
// unchecked.
OrvaneQueryUI::OrvaneQueryUI(QTextCodec *textCodec, OrvaneUtil *mapUtil, OrvaneData *mapData, int width,
                             int height, bool mode, QWidget *parent)
    : ZMainWidget(mode, parent, ""), codec(textCodec), util(mapUtil), data(mapData), winWidth(width),
      winHeight(height)
{
    resize(winWidth, winHeight);
}

OrvaneQueryUI::~OrvaneQueryUI() = default;

QString OrvaneQueryUI::text(const char *gbk) const
{
    return decodeGbk(codec, gbk);
}

void OrvaneQueryUI::init(OrvaneUI *window)
{
    mainWindow = window;
    auto *view = new ZScrollView(this);
    setContentWidget(view);
    const int line = ZGlobal::getLineHeight();

    auto *keyLabel = new QLabel(text(inquiryText));
    keyLabel->resize(40, line);
    view->addChild(keyLabel, 3, 3);
    keyEdit = new ZMultiLineEdit(nullptr, true, 1);
    keyEdit->setIndent(40);
    // Label and field are both placed at (3, 3). The 3 on the left and the 6 taken off the width
    // leave 3 free on the right too: a width of 240 gives a field of 234.
    keyEdit->resize(winWidth - 6, keyEdit->height());
    view->addChild(keyEdit, 3, 3);
    keyLabel->raise(); // the label stands in the field's indent, over it

    auto *resultLabel = new QLabel(text(resultText), this);
    resultLabel->resize(winWidth, 30);
    resultLabel->move(3, 30);

    resultList = new QListWidget;
    resultList->resize(winWidth - 20, 6 * line);
    view->addChild(resultList, 10, 60);

    QWidget *bar = getCSTWidget();
    backButton = new ZPushButton(QStringLiteral("CST_Back"), bar, 2, 1, 1);
    backButton->setGeometry(ZGlobal::mapFromGlobalR(backButton, ZGlobal::getCst3a_1R()));
    queryButton = new ZPushButton(QString(), text(inquiryText), bar, 0, 1, 1);
    queryButton->setGeometry(ZGlobal::mapFromGlobalR(queryButton, ZGlobal::getCst3a_2R()));
    ZPushButton *keyboard = getKbBtn();
    const QRect third = ZGlobal::mapFromGlobalR(keyboard, ZGlobal::getCst3a_3R());
    // Only y stays the keyboard key's own; x, width and height come from the third key's
    // rectangle.
    keyboard->setGeometry(third.x(), keyboard->y(), third.width(), third.height());
    keyboard->setFlags(1);

    connect(backButton, &QPushButton::clicked, this, &QWidget::close);
    // The middle key is connected to Query() for good. showMode alone decides what a press does,
    // so the key's text and showMode have to change together.
    connect(queryButton, &QPushButton::clicked, this, &OrvaneQueryUI::Query);
    // Every tap on the list, on an entry or below the entries, asks for show
    // mode; ShowSelected decides by the current entry.
    resultList->viewport()->installEventFilter(this);
    connect(keyEdit, &ZMultiLineEdit::clicked, this, &OrvaneQueryUI::readeyQuery);

    maxResults = maxSearchResults;
    // Sized in advance because Query() assigns keys by index. searchNames() returns at most
    // maxResults entries, so with 50 the last index used is 49.
    resultKeys = QList<QByteArray>(maxResults);
    showMode = 0;
}

void OrvaneQueryUI::Query()
{
    if (showMode == 1) {
        showobject();
        return;
    }
    const QString typed = keyEdit ? keyEdit->text() : QString();
    // A key GBK cannot hold matches no name: the list is emptied as for
    // any search and "No Result" follows without a search.
    const std::optional<QByteArray> key = searchKeyFromTyped(codec, typed);
    // List, keys and results are emptied together, since row i has to mean the same feature in all
    // three.
    resultList->clear();
    resultKeys = QList<QByteArray>(maxResults);
    results.clear();
    // This tests whether there is a key, not whether it has text: an empty field gives an empty
    // key, which matches every name of two bytes or more, so the first maxResults of those are
    // listed.
    if (key && data && util)
        results = searchNames(*data, *util, *key, maxResults);
    for (int i = 0; i < results.size(); ++i) {
        resultKeys[i] = results[i].key;
        resultList->addItem(decodeGbk(codec, results[i].name));
    }
    if (results.isEmpty() && util)
        util->showMsg(noResultText, this);
}

void OrvaneQueryUI::ShowSelected()
{
    // With no current entry there is nothing to show, so the middle key keeps its present role.
    if (resultList->count() == 0 || !resultList->currentItem())
        return;
    showMode = 1;
    queryButton->setText(text(showText));
}

bool OrvaneQueryUI::eventFilter(QObject *watched, QEvent *event)
{
    // The press has made the tapped entry current before the release.
    if (resultList && watched == resultList->viewport() && event->type() == QEvent::MouseButtonRelease)
        ShowSelected();
    // The release is only observed here and still goes on to the base class.
    return ZMainWidget::eventFilter(watched, event);
}

// Undoes ShowSelected() but keeps the list and results, so tapping an entry brings show mode back
// without a new search.
void OrvaneQueryUI::readeyQuery()
{
    queryButton->setText(text(inquiryText));
    showMode = 0;
}

void OrvaneQueryUI::showobject()
{
    const int row = resultList->currentRow();
    // currentRow() is -1 when no entry is current; with three results, rows 0 to 2 pass.
    if (row < 0 || row >= results.size() || !data || !util || !mainWindow || !mainWindow->core)
        return;
    // Works on a copy, so the stored result keeps its own key. findResultFeature() tries the
    // remembered indices first and falls back to looking up the key.
    NameSearchResult result = results[row];
    result.key = resultKeys[row];
    if (!showSearchResult(*data, *util, *mainWindow->core, result))
        return; // nothing of that key on the map: the window stays open
    // showSearchResult() changes only the temporary layer and the view, so the repaint has to
    // follow it.
    mainWindow->map_repaint();
    close();
}

void OrvaneQueryUI::restictIMs(QWidget *widget)
{
    if (widget != keyEdit)
        return;
    setInputMethods(keyEdit, getCurrentInputMethodName(), 0);
}
