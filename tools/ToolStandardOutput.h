// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class DescriptorWriter;
class QTextStream;

// Standard output of orvanetool: every command writes what it prints through
// this one device (descriptor 1), which keeps the reason of a failed write.
DescriptorWriter &toolStandardOutput();

// The closing check of standard output after a command, in the manner of
// coreutils' close_stdout: what is still buffered is written, and a write
// that failed (a full disk, a closed pipe's reader gone) turns the command's
// status into ExitRefused (ToolExit.h) with one line "orvanetool: standard
// output: <reason>" on `err`. Run by the dispatch, and by the drawing module
// for its own copy of the device. With `close`, descriptor 1 is closed too
// and its result checked.
int finishToolStandardOutput(QTextStream &err, int status, bool close);
