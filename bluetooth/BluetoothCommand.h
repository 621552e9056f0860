// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

// Every command of the Bluetooth link is a program and its list of arguments,
// never a line for a shell: folder names with blanks, quotes or "$" stay
// names. A program named without a folder ("ps", "insmod") is found on PATH.

// Runs the program and waits until it ends; its exit status is not looked at.
// With `outputFile` its standard output goes there (created or emptied as it
// starts, like "> file"); a file that cannot be created means the program is
// not run. Standard input is empty; standard error is the caller's.
void runToolCommand(const QString &program, const QStringList &arguments, const QString &outputFile = QString());

// Starts the program in the background in a session of its own (no terminal,
// so the process listing shows "?" for it and the daemon stop finds it) and
// returns at once; false when it could not be started.
bool startToolInBackground(const QString &program, const QStringList &arguments);
