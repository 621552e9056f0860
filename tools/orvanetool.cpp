// SPDX-License-Identifier: GPL-3.0-or-later
// orvanetool: the command-line companion of the viewer. It shares the viewer's
// own code: the same loader, view and search, without a window.
#include "DescriptorWriter.h"
#include "DrawingModule.h"
#include "DrawingModuleLoader.h"
#include "ToolArguments.h"
#include "ToolCommand.h"
#include "ToolExit.h"
#include "ToolPath.h"
#include "ToolStandardOutput.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

namespace {
ToolCommand *&head()
{
    static ToolCommand *list = nullptr;
    return list;
}

void printUsage(QTextStream &out)
{
    out << "usage: orvanetool COMMAND [options] [arguments]\n"
           "       orvanetool help COMMAND   (the same as orvanetool COMMAND --help)\n"
           "       orvanetool --version\n"
           "\n"
           "commands:\n";
    for (ToolCommand *c = ToolCommand::first(); c; c = c->next)
        out << "  " << QString::fromLatin1(c->name).leftJustified(16) << ' ' << c->summary << '\n';
}

ToolCommand *findCommand(const QString &name)
{
    for (ToolCommand *c = ToolCommand::first(); c; c = c->next)
        if (name == QLatin1String(c->name))
            return c;
    return nullptr;
}

int runCommand(ToolCommand &command, QStringList arguments)
{
    arguments.prepend(QStringLiteral("orvanetool ") + QLatin1String(command.name));
    return command.run(arguments);
}

// A build without GDAL has no converter (ORVANE_CONVERTER off); its name
// still gets an answer that says so, rather than "unknown command".
bool answeredWithoutConverter(const QString &name, QTextStream &err)
{
    if (ORVANE_CONVERTER || name != QLatin1String("convert"))
        return false;
    err << "orvanetool convert: this build has no converter\n";
    return true;
}

// The top level: a subcommand's name, or help, --help, --version.
int dispatch(QStringList args)
{
    QTextStream out(&toolStandardOutput());
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "orvanetool: no command given (orvanetool --help lists them)\n";
        return ExitRefused;
    }
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || (first == QLatin1String("help") && args.isEmpty())) {
        printUsage(out);
        return ExitSuccess;
    }
    if (first == QLatin1String("--version")) {
        out << toolVersionLine() << '\n';
        return ExitSuccess;
    }
    if (first == QLatin1String("help")) {
        if (args.size() == 1 && answeredWithoutConverter(args.first(), err))
            return ExitRefused;
        ToolCommand *command = args.size() == 1 ? findCommand(args.first()) : nullptr;
        if (!command)
            return toolError(err, "help", QStringLiteral("give one command (orvanetool --help lists them)"));
        return runCommand(*command, {QStringLiteral("--help")});
    }
    if (ToolCommand *command = findCommand(first))
        return runCommand(*command, args);
    if (answeredWithoutConverter(first, err))
        return ExitRefused;
    err << "orvanetool: unknown command '" << first << "' (orvanetool --help lists them)\n";
    return ExitRefused;
}
} // namespace

ToolCommand::ToolCommand(const char *n, const char *s, Run r, Application a)
    : name(n), summary(s), run(r), application(a)
{
    // Keep the list sorted by name so that the usage text is stable.
    ToolCommand **slot = &head();
    while (*slot && qstrcmp((*slot)->name, name) < 0)
        slot = &(*slot)->next;
    next = *slot;
    *slot = this;
}

ToolCommand *ToolCommand::first()
{
    return head();
}

int main(int argc, char **argv)
{
    // The application takes its own options (-style, -platform, ...) out of
    // argv; subcommands have options of those names (convert --style), so
    // keep the command line as it was given, bytes that are not UTF-8 included.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << argumentFromBytes(QByteArray(argv[i]));
    ToolCommand *command = args.size() >= 2 ? findCommand(args.at(1)) : nullptr;
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (command && command->application == ToolCommand::Drawing) {
        // The GUI application comes with the drawing module: no other
        // command loads the GUI libraries.
        QTextStream err(stderr);
        const DrawingModule *module = loadDrawingModule(err);
        if (!module)
            return ExitRefused;
        app.reset(module->startApplication(qtArgc, argv));
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    args.removeFirst(); // the program's path
    const int status = dispatch(args);
    QTextStream err(stderr);
    return finishToolStandardOutput(err, status, true);
}
