// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolStandardOutput.h"

#include "DescriptorWriter.h"
#include "ToolExit.h"

#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

// Shares one writer on descriptor 1 across the program and, when a command ends, drains it and the
// C stream so that a failure in either replaces the command's status.
DescriptorWriter &toolStandardOutput()
{
    static DescriptorWriter out(STDOUT_FILENO);
    return out;
}

int finishToolStandardOutput(QTextStream &err, int status, bool close)
{
    DescriptorWriter &out = toolStandardOutput();
    out.flushBuffer();
    // The C stream too, for anything a library printed there.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        out.fail(errno);
    // EBADF means descriptor 1 was already closed, which does not count as failed output.
    if (close && ::close(STDOUT_FILENO) != 0 && errno != EBADF)
        out.fail(errno);
    if (!out.failed())
        return status;
    err << "orvanetool: standard output: " << out.failure() << '\n';
    err.flush();
    return ExitRefused;
}
