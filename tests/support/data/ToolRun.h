// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <sys/resource.h>

class QProcess;

// One run of the orvanetool binary named by $ORVANETOOL (set by ctest), through
// the emulator under emulation (startTargetProgram, TestSupport.h).
struct ToolRun
{
    int exitCode = -1; // -1: did not finish in time, or crashed
    QByteArray out;
    QByteArray err;
};

// Runs orvanetool with `arguments` (the subcommand first), `input` as its whole
// standard input (closed after it, so nothing waits for more), and waits up to
// `timeoutMs` for it. The run gets a private runtime folder so that Qt's
// warning about a missing one stays out of standard error, which then holds
// only what the tool says.
ToolRun runOrvanetool(const QStringList &arguments, int timeoutMs = 60000, const QByteArray &input = QByteArray());
// The same with `prepare` given the process before it starts: a redirection
// of standard output (then `out` stays empty), a limit set in the child.
ToolRun runOrvanetoolPrepared(const QStringList &arguments, const std::function<void(QProcess &)> &prepare,
                              int timeoutMs = 60000);
// A `prepare` for runOrvanetoolPrepared: the child may write files of at
// most `bytes` (RLIMIT_FSIZE, SIGXFSZ ignored, so a write past it fails with
// EFBIG as on a full disk).
std::function<void(QProcess &)> fileSizeLimit(rlim_t bytes);
// The same with arguments given as bytes, passed on as they are (QProcess
// would spell them in UTF-8): file names that are not UTF-8.
ToolRun runOrvanetoolBytes(const QList<QByteArray> &arguments, int timeoutMs = 60000);
