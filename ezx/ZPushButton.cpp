// SPDX-License-Identifier: GPL-3.0-or-later
#include "ZPushButton.h"

namespace {
// The framework's soft-key pictures are not available on the desktop; each
// known one is stood in for by a short text of what it means.
QString standInFor(const QString &pictureName)
{
    if (pictureName == QLatin1String("CST_Back"))
        return QStringLiteral("Back");
    return pictureName;
}
} // namespace

ZPushButton::ZPushButton(const QString &pictureName, QWidget *parent, int, int, int)
    : QPushButton(parent), m_pictureName(pictureName)
{
    showPicture();
}

ZPushButton::ZPushButton(const QString &pictureName, const QString &text, QWidget *parent, int, int, int)
    : QPushButton(text, parent), m_pictureName(pictureName)
{
    if (text.isEmpty())
        showPicture();
}

void ZPushButton::showPicture()
{
    if (!m_pictureName.isEmpty())
        setText(standInFor(m_pictureName));
}
