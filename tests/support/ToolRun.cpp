/*
 * Runs the program named by ORVANETOOL to its end and returns its exit code and both outputs; when
 * time runs out, the result stays as constructed.
 */
#include "ToolRun.h"

#include <QProcess>
#include <QTemporaryDir>

ToolRun runOrvanetool(const QStringList &arguments, int timeoutMs, const QByteArray &input)
{
    static QTemporaryDir runtimeDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir.path());
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(qEnvironmentVariable("ORVANETOOL"), arguments);
    if (tool.waitForStarted(timeoutMs)) {
        tool.write(input);
        // This gives the tool end of file; one that reads its input would otherwise wait on.
        tool.closeWriteChannel();
    }
    ToolRun run;
    if (!tool.waitForFinished(timeoutMs))
        return run;
    run.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
    return run;
}
