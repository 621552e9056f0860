// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZMainWidget.h"

#include "ScreenGeometry.h"
#include "ZGlobal.h"
#include "ZPushButton.h"

#include <QVariant>

// Splits the window between one content widget and the soft-key bar. The constructor,
// setContentWidget() and resizeEvent() all end in placeAreas(), which works out both rectangles
// from the current size. The window owns its content, so replacing it deletes the previous widget.
ZMainWidget::ZMainWidget(bool, QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_softKeys(new QWidget(this))
{
    if (name && *name)
        setObjectName(QString::fromLatin1(name));
    m_softKeys->setObjectName(QStringLiteral("softKeyBar"));
    m_softKeys->setAutoFillBackground(true);
    // The keyboard button starts at the right end of the bar; applications
    // move it onto the soft-key position they leave free.
    m_keyboardButton = new ZPushButton(QStringLiteral("CST_Keyboard"), m_softKeys, 2, 1, 1);
    m_keyboardButton->setText(QStringLiteral("Kbd"));
    m_keyboardButton->setGeometry(ScreenGeometry::width - 40, 0, 40, ZGlobal::softKeyBarHeight);
    resize(ScreenGeometry::width, ScreenGeometry::height);
    placeAreas();
}

void ZMainWidget::setContentWidget(QWidget *content)
{
    // Setting the same widget again must stop here, or the delete below would destroy the widget
    // about to be shown.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->lower(); // children of the window itself stay above it
        m_content->show();
    }
    placeAreas();
}

void ZMainWidget::setInputMethods(QWidget *field, const QString &methodName, int keyboardFlags)
{
    if (!field)
        return;
    field->setProperty("inputMethod", methodName);
    field->setProperty("keyboardFlags", keyboardFlags);
}

void ZMainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAreas();
}

void ZMainWidget::placeAreas()
{
    // In a window 320 pixels high the bar starts at row 290. A window shorter than the bar gives
    // 0, so the bar takes all of it and the content gets no height.
    const int barTop = qMax(0, height() - ZGlobal::softKeyBarHeight);
    m_softKeys->setGeometry(0, barTop, width(), height() - barTop);
    if (m_content)
        m_content->setGeometry(0, 0, width(), barTop);
}
