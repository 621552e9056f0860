// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// Command-line arguments keep the bytes they were given. Qt reads file names
// as UTF-8 and turns any other byte into U+FFFD, so a map named in GBK on the
// phone's card (B1 B1 BE A9.mapdata) could be neither opened nor written.
// An argument's bytes that are not UTF-8 are held in its QString each as the
// lone surrogate U+DC80..U+DCFF (0x80..0xFF + U+DC00), which no valid UTF-8
// yields, so that the parser's options and values keep them exactly.

// argv[i] as the arguments' QString form.
QString argumentFromBytes(const QByteArray &bytes);
// The bytes an argument was given as.
QByteArray argumentBytes(const QString &argument);
// Whether an argument's bytes were UTF-8 (Qt's file classes take it as it is).
bool isUtf8Argument(const QString &argument);
// An argument as a person reads it: bytes that are not UTF-8 are read as GBK,
// the encoding of the phone's file names.
QString shownArgument(const QString &argument);
// A path Qt's file classes open to read the file or folder an argument
// names, for readers that take no raw path (util/RawPath.h). One that is not UTF-8 is opened by its bytes (O_PATH, which neither
// reads nor blocks on a FIFO; kept for the rest of the run) and reached as
// /proc/self/fd/N. Empty when such a path names nothing.
QString openablePath(const QString &argument);
