// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPushButton>

// A soft key of the phone's soft-key bar. It shows either a framework picture
// (by name, such as "CST_Back") or a text. The numeric arguments are the
// phone's style codes; they change nothing here. clicked() comes from
// QPushButton.
class ZPushButton : public QPushButton
{
    Q_OBJECT
public:
    ZPushButton(const QString &pictureName, QWidget *parent, int style = 2, int a = 1, int b = 1);
    ZPushButton(const QString &pictureName, const QString &text, QWidget *parent, int style = 0, int a = 1,
                int b = 1);

    void setFlags(int flags) { m_flags = flags; }
    int flags() const { return m_flags; }
    QString pictureName() const { return m_pictureName; }

private:
    void showPicture();

    QString m_pictureName;
    int m_flags = 0;
};
