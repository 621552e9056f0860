// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QWidget>

class ZPushButton;

// The phone's application window: a content area that takes one widget and
// the soft-key bar along the bottom edge (ZGlobal::softKeyBarHeight pixels),
// which holds the window's soft keys and the framework's keyboard button.
// The boolean of the constructor is the phone's editor mode; it changes
// nothing here.
class ZMainWidget : public QWidget
{
    Q_OBJECT
public:
    ZMainWidget(bool editorMode, QWidget *parent, const char *name, Qt::WindowFlags flags = {});

    void setContentWidget(QWidget *content);
    QWidget *getContentWidget() const { return m_content; }
    QWidget *getCSTWidget() const { return m_softKeys; }
    ZPushButton *getKbBtn() const { return m_keyboardButton; }

    // The input method the user has chosen, and the restriction of a text
    // field to one method (kept on the widget as the properties
    // "inputMethod" and "keyboardFlags").
    QString getCurrentInputMethodName() const { return m_inputMethod; }
    void setCurrentInputMethodName(const QString &name) { m_inputMethod = name; }
    void setInputMethods(QWidget *field, const QString &methodName, int keyboardFlags);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeAreas();

    QWidget *m_content = nullptr;
    QWidget *m_softKeys = nullptr;
    ZPushButton *m_keyboardButton = nullptr;
    QString m_inputMethod = QStringLiteral("keyboard");
};
