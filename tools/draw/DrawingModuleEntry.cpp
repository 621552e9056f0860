// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing module's side of DrawingModule.h: its commands and the GUI
// application they run on.
#include "DrawingCommand.h"
#include "DrawingModule.h"
#include "ToolStandardOutput.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
DrawingCommand *&head()
{
    static DrawingCommand *list = nullptr;
    return list;
}

// Without a runtime folder the toolkit warns on stderr, which would break
// the promise of one line of reason there. Give it a private one.
void providePrivateRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray runtime = "/tmp/orvanetool-runtime-" + QByteArray::number(uint(getuid()));
    if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) {
        struct stat st{};
        if (lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
            && (st.st_mode & 0777) == 0700)
            qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

QCoreApplication *startApplication(int &argc, char **argv)
{
    // Drawing needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    providePrivateRuntimeFolder();
    return new QGuiApplication(argc, argv);
}

int run(const char *name, const QStringList &arguments)
{
    const DrawingCommand *command = DrawingCommand::find(name);
    if (!command)
        return -1;
    // The module has its own copy of the standard output device.
    QTextStream err(stderr);
    return finishToolStandardOutput(err, command->run(arguments), false);
}

const DrawingModule module{{ORVANE_VERSION}, startApplication, run};
} // namespace

DrawingCommand::DrawingCommand(const char *n, Run r) : name(n), run(r)
{
    next = head();
    head() = this;
}

const DrawingCommand *DrawingCommand::find(const char *name)
{
    for (const DrawingCommand *c = head(); c; c = c->next)
        if (qstrcmp(c->name, name) == 0)
            return c;
    return nullptr;
}

extern "C" Q_DECL_EXPORT const ToolModule *orvanetoolDrawingModule()
{
    return &module;
}
