// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolRun.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>
#include <vector>

namespace {
// Runs the tool as a child process and collects its exit code and both output streams. The public
// functions differ in how they prepare the QProcess; run() then sets the environment, starts the
// program, feeds its input and waits. The runtime folder is static, so the runs of one test
// program share it until exit.
QProcessEnvironment toolEnvironment()
{
    static QTemporaryDir runtimeDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    return env;
}

ToolRun run(QProcess &tool, const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    // Stretched once here, so callers pass native times. Starting and finishing each get the whole
    // bound: 60000 can mean up to 120 seconds at factor 1.
    timeoutMs = timeScaled(timeoutMs);
    tool.setProcessEnvironment(toolEnvironment());
    startTargetProgram(tool, qEnvironmentVariable("ORVANETOOL"), arguments);
    if (tool.waitForStarted(timeoutMs)) {
        tool.write(input);
        tool.closeWriteChannel();
    }
    ToolRun result;
    // A tool that failed to start ends here too, since there is nothing to wait for: exitCode
    // stays -1 and both outputs stay empty.
    if (!tool.waitForFinished(timeoutMs))
        return result;
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

// Pointers to `strings` ending in a null one, as exec takes them.
std::vector<char *> execList(std::vector<QByteArray> &strings)
{
    // The pointers lead into the byte arrays of `strings`, which must outlive the list and stay
    // unchanged.
    std::vector<char *> list;
    for (QByteArray &s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}
} // namespace

ToolRun runOrvanetool(const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    QProcess tool;
    return run(tool, arguments, timeoutMs, input);
}

ToolRun runOrvanetoolPrepared(const QStringList &arguments, const std::function<void(QProcess &)> &prepare,
                              int timeoutMs)
{
    QProcess tool;
    prepare(tool);
    return run(tool, arguments, timeoutMs, QByteArray());
}

std::function<void(QProcess &)> fileSizeLimit(rlim_t bytes)
{
    return [bytes](QProcess &tool) {
        tool.setChildProcessModifier([bytes] {
            // An ignored signal stays ignored across exec, so this reaches the tool; by default
            // the signal would kill it.
            signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit{bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    };
}

ToolRun runOrvanetoolBytes(const QList<QByteArray> &arguments, int timeoutMs)
{
    // The child, its pipes set up by QProcess, replaces itself with the tool
    // and the argument bytes before QProcess would exec it.
    const QByteArray toolPath = qgetenv("ORVANETOOL");
    const QByteArray emulated = qgetenv("ORVANE_EMULATED_RUN"); // as startTargetProgram does
    const QByteArray program = emulated.isEmpty() ? toolPath : emulated;
    std::vector<QByteArray> argumentBytes{program};
    if (!emulated.isEmpty())
        argumentBytes.push_back(toolPath);
    argumentBytes.insert(argumentBytes.end(), arguments.cbegin(), arguments.cend());
    std::vector<QByteArray> variables;
    for (const QString &v : toolEnvironment().toStringList())
        variables.push_back(v.toUtf8());
    // Both lists are built before the fork, because the child should not allocate memory between
    // fork and exec.
    const std::vector<char *> argv = execList(argumentBytes);
    const std::vector<char *> envp = execList(variables);
    QProcess tool;
    tool.setChildProcessModifier([&] {
        execve(program.constData(), argv.data(), envp.data());
        // Reached only when execve fails; without it the child would go on to QProcess's own exec,
        // which has no arguments.
        _exit(127);
    });
    return run(tool, {}, timeoutMs, QByteArray());
}
