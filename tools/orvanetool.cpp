// orvanetool: the command-line companion of the viewer. It shares the viewer's
// own code: the same loader, view and search, without a window.
#include "ToolCommand.h"

#include <QApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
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

ToolCommand::ToolCommand(const char *n, const char *s, Run r) : name(n), summary(s), run(r)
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
    // Rendering needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder the toolkit warns on stderr, which would break
    // the promise of one line of reason there. Give it a private one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime = "/tmp/orvanetool-runtime-" + QByteArray::number(uint(getuid()));
        if (mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) {
            struct stat st{};
            if (lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()
                && (st.st_mode & 0777) == 0700)
                qputenv("XDG_RUNTIME_DIR", runtime);
        }
    }
    // QApplication takes its own options (-style, -platform, ...) out of argv;
    // subcommands have options of those names (convert --style), so keep the
    // command line as it was given.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTextStream err(stderr);
    if (args.size() < 2 || args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h")) {
        QTextStream out(stdout);
        printUsage(args.size() < 2 ? err : out);
        return args.size() < 2 ? 2 : 0;
    }
    const QString name = args.at(1);
    for (ToolCommand *c = ToolCommand::first(); c; c = c->next) {
        if (name == QLatin1String(c->name)) {
            args.removeAt(1);
            args[0] = QStringLiteral("orvanetool ") + name;
            return c->run(args);
        }
    }
    err << "orvanetool: unknown command '" << name << "'\n";
    printUsage(err);
    return 2;
}
