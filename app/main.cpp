// SPDX-License-Identifier: GPL-3.0-or-later
// Entry point: the command line, the phone application object, the one main
// window, the event loop.
#include "OrvaneUI.h"
#include "TimeScale.h"
#include "ViewerCommandLine.h"
#include "ZApplication.h"

#include <QPalette>

namespace {
QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
} // namespace

int main(int argc, char **argv)
{
    // The time factor is taken once, before anything can wait.
    timeScale();
    const QByteArray gpsFromEnvironment = qgetenv("ORVANE_GPS");
    // Read first without the application object: --help, --version and a
    // usage error need no display.
    ViewerCommandLine commandLine = ViewerCommandLine::parse(argumentList(argc, argv), gpsFromEnvironment, false);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    ZApplication app(argc, argv);
    if (!commandLine.understood) {
        // The toolkit has taken its own options out by now.
        commandLine = ViewerCommandLine::parse(QCoreApplication::arguments(), gpsFromEnvironment, true);
        if (commandLine.exitStatus)
            return *commandLine.exitStatus;
    }
    auto *window = new OrvaneUI();
    QObject::connect(window, &OrvaneUI::closing, &app, &QCoreApplication::quit);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    // The phone's screen does not change size; everything is laid out for it.
    window->setFixedSize(window->size());
    if (commandLine.gpsSource)
        window->useGpsSource(*commandLine.gpsSource);
    app.setMainWidget(window);
    window->show();
    const int result = app.exec();
    // The window lives for the whole run; it goes before the application
    // object, which its widgets need while they are torn down.
    delete window;
    return result;
}
