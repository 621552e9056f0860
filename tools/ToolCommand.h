// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QStringList>

// A subcommand of orvanetool. Each cmd_*.cpp defines one static ToolCommand;
// its run function gets the arguments after the subcommand's name, preceded by
// "orvanetool <name>" so that QCommandLineParser can process them as they are.
// It returns its exit status, a ToolExit (ToolExit.h). The run function
// parses with parseToolArguments (ToolArguments.h), which gives every
// subcommand the same --help, --version and error conventions; the top level
// (orvanetool.cpp) adds `orvanetool help NAME` and lists `summary`.
// A command that draws (pictures, text) runs from the drawing module on the
// GUI platform (offscreen, see DrawingModule.h); every other one on a plain
// core application without the GUI libraries, which starts far lighter.
struct ToolCommand
{
    using Run = int (*)(const QStringList &arguments);
    enum Application { Core, Drawing };

    ToolCommand(const char *name, const char *summary, Run run, Application application = Core);

    const char *name;
    const char *summary;
    Run run;
    Application application;
    ToolCommand *next = nullptr;

    static ToolCommand *first();
};
