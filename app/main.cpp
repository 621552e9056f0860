// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point: the phone application object, the one main window, the event loop.
#include "OrvaneUI.h"
#include "TimeScale.h"
#include "ZApplication.h"

#include <QPalette>

int main(int argc, char **argv)
{
    // The time factor is taken once, before anything can wait.
    timeScale();
    ZApplication app(argc, argv);
    auto *window = new OrvaneUI();
    QObject::connect(window, &OrvaneUI::closing, &app, &QCoreApplication::quit);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    // The phone's screen does not change size; everything is laid out for it.
    window->setFixedSize(window->size());
    app.setMainWidget(window);
    window->show();
    const int result = app.exec();
    // The window lives for the whole run; it goes before the application
    // object, which its widgets need while they are torn down.
    delete window;
    return result;
}
