// SPDX-License-Identifier: GPL-3.0-or-later
#include "BluetoothCommand.h"

#include "TimeScale.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int pollMs = 20;

void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
}

// SIGTERM to the program and what it started, then SIGKILL for what is
// left after a (scaled) second.
void stopProcessGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    if (!process.waitForFinished(scaledMilliseconds(1))) {
        ::kill(-pid_t(pid), SIGKILL);
        process.waitForFinished(5000);
    }
    ::kill(-pid_t(pid), SIGKILL); // children that outlived their parent
}

bool cancelled(const ToolCommandLimits &limits)
{
    return limits.cancel && limits.cancel->load();
}

// The processes startToolInBackground started; UI thread only.
std::vector<std::unique_ptr<QProcess>> &backgroundTools()
{
    static std::vector<std::unique_ptr<QProcess>> tools;
    return tools;
}
} // namespace

void runToolCommand(const QString &program, const QStringList &arguments, const ToolCommandLimits &limits)
{
    if (cancelled(limits))
        return;
    QProcess process;
    prepare(process, program, arguments);
    if (limits.outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(limits.outputFile, QIODevice::Truncate);
    }
    const rlim_t cap = limits.outputFile.isEmpty() || limits.outputCap <= 0 ? RLIM_INFINITY : rlim_t(limits.outputCap);
    process.setChildProcessModifier([cap] {
        // A group of its own, so that a stop reaches what it started; only
        // async-signal-safe calls here.
        setpgid(0, 0);
        if (cap != RLIM_INFINITY) {
            struct rlimit size{};
            getrlimit(RLIMIT_FSIZE, &size);
            size.rlim_cur = size.rlim_max == RLIM_INFINITY || cap < size.rlim_max ? cap : size.rlim_max;
            setrlimit(RLIMIT_FSIZE, &size);
            const struct rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            signal(SIGXFSZ, SIG_DFL);
        }
    });
    process.start();
    if (!process.waitForStarted(-1))
        return;
    QDeadlineTimer deadline(scaledMilliseconds(limits.seconds));
    while (!process.waitForFinished(pollMs)) {
        if (process.state() == QProcess::NotRunning)
            return;
        if (deadline.hasExpired() || cancelled(limits)) {
            stopProcessGroup(process);
            return;
        }
    }
}

bool startToolInBackground(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    prepare(*process, program, arguments);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    // A session of its own carries no terminal, whoever started the viewer.
    process->setChildProcessModifier([] { setsid(); });
    process->start();
    if (!process->waitForStarted(-1))
        return false;
    auto &tools = backgroundTools();
    // Ended ones are let go; the running ones stay for the stop at the end.
    std::erase_if(tools, [](const std::unique_ptr<QProcess> &p) { return p->state() == QProcess::NotRunning; });
    tools.push_back(std::move(process));
    return true;
}

void stopBackgroundTools()
{
    for (const std::unique_ptr<QProcess> &process : backgroundTools())
        if (process->state() != QProcess::NotRunning)
            stopProcessGroup(*process);
    backgroundTools().clear();
}
