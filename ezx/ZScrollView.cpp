// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZScrollView.h"

#include <QEvent>

// Keeps m_contents just large enough for the viewport and the widgets on it. addChild() places a
// child there and filters its events, so a later move or resize of the child refits the area, as
// does a resize of the view itself.
ZScrollView::ZScrollView(QWidget *parent) : QScrollArea(parent), m_contents(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(m_contents);
}

void ZScrollView::addChild(QWidget *child, int x, int y)
{
    child->setParent(m_contents);
    child->move(x, y);
    child->installEventFilter(this);
    child->show();
    fitContents();
}

bool ZScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        fitContents();
    return QScrollArea::eventFilter(watched, event);
}

void ZScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitContents();
}

void ZScrollView::fitContents()
{
    QRect needed = QRect(QPoint(0, 0), viewport()->size());
    for (QObject *o : m_contents->children()) {
        if (auto *w = qobject_cast<QWidget *>(o))
            needed |= w->geometry();
    }
    // QRect::right() is left + width - 1, so a width of 240 gives 239 and needs the 1 added back.
    const QSize size(needed.right() + 1, needed.bottom() + 1);
    if (m_contents->size() != size)
        m_contents->resize(size);
}
