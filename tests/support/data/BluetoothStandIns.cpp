// SPDX-License-Identifier: GPL-3.0-or-later
#include "BluetoothStandIns.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {
const char toolFolderPath[] = "/diska/.system/QTDownLoad/orvane/bluez";
}

// The work folder's name holds a blank and $x, so a script that uses the path unquoted would split
// or expand it.
BluetoothStandIns::BluetoothStandIns(const TempDeviceRoot &root)
    : m_root(root.path()), m_work(QDir::tempPath() + QStringLiteral("/orvane stand-ins $x.XXXXXX"))
{
    // The bring-up extends the library path; it is put back with the rest.
    m_environment.keep("LD_LIBRARY_PATH");

    const QString pathDir = m_work.filePath(QStringLiteral("path"));
    // The arguments go to bash as a list, without a shell parsing them, so the odd paths arrive
    // whole. A bash that cannot start or crashes gives a negative status, which also leaves
    // m_ready false.
    const int status = QProcess::execute(
        QStringLiteral("bash"), {QStringLiteral(ORVANE_SOURCE_DIR "/scripts/demo-bluetooth/install"), m_root, pathDir});
    m_environment.set("PATH", QFile::encodeName(pathDir) + ':' + qgetenv("PATH"));
    m_environment.set("ORVANE_TOOL_LOG", QFile::encodeName(m_work.filePath(QStringLiteral("calls.log"))));

    // The machine's own tools must never be reached, whatever went wrong.
    m_ready = status == 0;
    // findExecutable searches the PATH set above, so this check has to come after it. One tool
    // found elsewhere makes the result false for good.
    for (const char *name : {"insmod", "ps", "start-stop-daemon"})
        m_ready = m_ready && QStandardPaths::findExecutable(QLatin1String(name)) == pathDir + u'/' + QLatin1String(name);
}

// Members go in reverse order of declaration: the environment is restored first, then the folder
// PATH pointed into is removed.
BluetoothStandIns::~BluetoothStandIns() = default;

QString BluetoothStandIns::toolFolder() const
{
    return m_root + QLatin1String(toolFolderPath);
}

namespace {
// The log's lines as fields: the time stamp, the program, its arguments.
QList<QStringList> logLines(const QString &path)
{
    QFile log(path);
    QList<QStringList> lines;
    // No log file reads as no calls, as after clearCalls().
    if (!log.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : log.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QString::fromLocal8Bit(line).split(u'\t');
    return lines;
}
} // namespace

QList<QStringList> BluetoothStandIns::calls() const
{
    QList<QStringList> calls = logLines(m_work.filePath(QStringLiteral("calls.log")));
    for (QStringList &call : calls)
        call.removeFirst();
    return calls;
}

QList<double> BluetoothStandIns::callTimes() const
{
    QList<double> times;
    for (const QStringList &call : logLines(m_work.filePath(QStringLiteral("calls.log"))))
        times << call.first().toDouble();
    return times;
}

double BluetoothStandIns::uptime()
{
    QFile clock(QStringLiteral("/proc/uptime"));
    // The first number in the file is the seconds since boot; an unreadable clock gives 0.
    return clock.open(QIODevice::ReadOnly) ? clock.readAll().split(' ').first().toDouble() : 0;
}

void BluetoothStandIns::clearCalls()
{
    QFile::remove(m_work.filePath(QStringLiteral("calls.log")));
}

void BluetoothStandIns::setOutput(const char *variable, const QByteArray &text)
{
    // The file is named after the variable, so each variable has its own text and a later call
    // replaces it.
    const QString path = m_work.filePath(QString::fromLatin1(variable) + QStringLiteral(".txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    m_environment.set(variable, QFile::encodeName(path));
}
