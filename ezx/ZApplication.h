// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QApplication>

// The phone's application object: a GUI client with one main widget.
class ZApplication : public QApplication
{
    Q_OBJECT
public:
    ZApplication(int &argc, char **argv);
    void setMainWidget(QWidget *widget) { m_mainWidget = widget; }
    QWidget *mainWidget() const { return m_mainWidget; }

private:
    QWidget *m_mainWidget = nullptr;
};
