// orvanetool: the command-line companion of the viewer. It shares the viewer's
// own code: the same loader, view and search, without a window.
#include "ToolCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
ToolCommand *&head()
{
    static ToolCommand *list = nullptr;
    return list;
}

void printUsage(QTextStream &out)
{
    out << "usage: orvanetool <command> [options]\n\ncommands:\n";
    for (ToolCommand *c = ToolCommand::first(); c; c = c->next)
        out << "  " << QString::fromLatin1(c->name).leftJustified(16) << ' ' << c->summary << '\n';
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

namespace {
ToolCommand *commandNamed(const QString &name)
{
    for (ToolCommand *c = ToolCommand::first(); c; c = c->next) {
        if (name == QLatin1String(c->name))
            return c;
    }
    return nullptr;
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
} // namespace

int main(int argc, char **argv)
{
    // The application takes its own options (-style, -platform, ...) out of
    // argv; subcommands have options of those names (convert --style), so
    // keep the command line as it was given.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    ToolCommand *command = args.size() >= 2 ? commandNamed(args.at(1)) : nullptr;
    int qtArgc = 1;
    std::unique_ptr<QCoreApplication> app;
    if (command && command->application == ToolCommand::Drawing) {
        // Drawing needs fonts but no screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        providePrivateRuntimeFolder();
        app = std::make_unique<QGuiApplication>(qtArgc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(qtArgc, argv);
    }
    QTextStream err(stderr);
    if (args.size() < 2 || args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h")) {
        QTextStream out(stdout);
        printUsage(args.size() < 2 ? err : out);
        return args.size() < 2 ? 2 : 0;
    }
    if (!command) {
        err << "orvanetool: unknown command '" << args.at(1) << "'\n";
        printUsage(err);
        return 2;
    }
    const QString name = args.takeAt(1);
    args[0] = QStringLiteral("orvanetool ") + name;
    return command->run(args);
}
