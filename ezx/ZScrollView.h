// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QScrollArea>

// A scrolling area whose children are placed at given positions on one
// contents plane. The plane is always at least as large as the area and grows
// to hold its children (also when they are moved or resized later); it
// scrolls when it is larger than the area.
class ZScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit ZScrollView(QWidget *parent = nullptr);

    // Makes child a child of the contents plane at (x, y), plane pixels.
    void addChild(QWidget *child, int x, int y);
    QWidget *contents() const { return m_contents; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitContents();

    QWidget *m_contents = nullptr;
};
