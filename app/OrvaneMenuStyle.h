// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProxyStyle>

// The command menu's entry heights. The menu opens 30 pixels per entry above
// the tool bar, so its nine entries, four separators and frame must add up to
// exactly 9 x 30 = 270 pixels for its bottom to sit on the tool bar:
// a 1-pixel frame at the top and bottom, entries of 28 and separators of 4
// (2 + 9 x 28 + 4 x 4 = 270). Everything else is the application's style.
class OrvaneMenuStyle : public QProxyStyle
{
    Q_OBJECT
public:
    static constexpr int entryHeight = 28;
    static constexpr int separatorHeight = 4;
    static constexpr int frameWidth = 1;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
};
