// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// The text files of the Bluetooth tools (their reports, the process listing,
// the scan result) are read through a 1024-byte buffer: each piece is one line
// with its line feed, or the next at most 1023 bytes of a longer line, which is
// thus examined in pieces. Every piece is read once, in order, until the end
// of the file, the first `maxBytes` bytes, or the piece for which `last`
// (when given) returns true, whichever comes first: a tool's output of any
// size costs no more than what its reader uses.
// Nothing when the file cannot be opened.
std::optional<QList<QByteArray>> readLinePieces(const QString &path, qint64 maxBytes,
                                                const std::function<bool(const QByteArray &piece)> &last = {});
