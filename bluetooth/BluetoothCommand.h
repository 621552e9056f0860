// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>
#include <atomic>

// Every command of the Bluetooth link is a program and its list of arguments,
// never a line for a shell: folder names with blanks, quotes or "$" stay
// names. A program named without a folder ("ps", "insmod") is found on PATH.

// What the bring-up allows one command: a tool that hangs (a scan that never
// ends) or prints without end must not hold the worker or fill the disk.
struct ToolCommandLimits
{
    // Seconds, scaled by ORVANE_TIME_SCALE like the waits. When they are up
    // the command's process group gets SIGTERM, one scaled second later SIGKILL.
    int seconds = 10;
    // Standard output goes here, created or emptied as the program starts
    // (like "> file"); a file that cannot be created means the program is
    // not run. Empty: the caller's standard output.
    QString outputFile;
    // The most bytes the program may write to outputFile: a write past it
    // ends the program (the file size limit of its process, SIGXFSZ).
    qint64 outputCap = 0;
    // Set by another thread to stop the command at once (the window ends).
    const std::atomic<bool> *cancel = nullptr;
};

inline constexpr int scanSeconds = 30; // "hcitool scan" may take that long

// Runs the program and waits until it ends or passes its limits; its exit
// status is not looked at. Standard input is empty; standard error is the
// caller's.
void runToolCommand(const QString &program, const QStringList &arguments, const ToolCommandLimits &limits = {});

// Starts the program in the background in a session of its own (no terminal,
// so the process listing shows "?" for it and the daemon stop finds it) and
// returns at once; false when it could not be started. Not waited for and
// without a time limit; stopBackgroundTools() ends it. UI thread only.
bool startToolInBackground(const QString &program, const QStringList &arguments);

// Stops (SIGTERM, then SIGKILL) every program startToolInBackground started
// that still runs. The window calls it when it ends.
void stopBackgroundTools();
