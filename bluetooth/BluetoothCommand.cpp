// SPDX-License-Identifier: GPL-3.0-or-later
#include "BluetoothCommand.h"

#include <QProcess>

namespace {
void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
}
} // namespace

void runToolCommand(const QString &program, const QStringList &arguments, const QString &outputFile)
{
    QProcess process;
    prepare(process, program, arguments);
    if (outputFile.isEmpty()) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(outputFile, QIODevice::Truncate);
    }
    process.start();
    process.waitForFinished(-1);
}

bool startToolInBackground(const QString &program, const QStringList &arguments)
{
    QProcess process;
    prepare(process, program, arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // A detached process runs in a session of its own (Qt starts it through
    // setsid()), so it carries no terminal, whoever started the viewer.
    return process.startDetached();
}
