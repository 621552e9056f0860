// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>

// The process listing of "ps -A", one process a line; a process without a
// terminal has "?" in the terminal column:
//       PID TTY          TIME CMD
//       812 ?        00:00:00 hcid
//      4711 pts/0    00:00:01 bash

// The process number of a listing line: the text before its first "?", less
// the one character just before it, without surrounding blanks; a line
// without "?" gives its whole text without surrounding blanks.
QByteArray processNumber(const QByteArray &line);

// True for a process number that is all digits (and not empty); nothing else
// is ever handed to the kill script.
bool isProcessNumber(const QByteArray &text);

// The process numbers of the Bluetooth daemons in a listing, in order: one per
// line that names one of them anywhere in it ("ezx-hciattach", "hcid", "pand",
// "rfcomm", "ezx_bt", "sdpd"), however many it names; lines whose number is
// not all digits are left out.
QList<QByteArray> daemonProcessNumbers(const QList<QByteArray> &lines);
