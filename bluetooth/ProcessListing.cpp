// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessListing.h"

#include <algorithm>

namespace {
const char *const daemonNames[] = {"ezx-hciattach", "hcid", "pand", "rfcomm", "ezx_bt", "sdpd"};

bool namesADaemon(const QByteArray &line)
{
    // A substring is enough, so a command such as "hcidump" counts as "hcid".
    return std::any_of(std::begin(daemonNames), std::end(daemonNames),
                       [&](const char *name) { return line.contains(name); });
}
} // namespace

QByteArray processNumber(const QByteArray &line)
{
    const qsizetype mark = line.indexOf('?');
    if (mark < 0)
        return line.trimmed();
    // A "?" in column 0 gives length 0, and the empty result fails isProcessNumber().
    return line.left(qMax<qsizetype>(0, mark - 1)).trimmed();
}

bool isProcessNumber(const QByteArray &text)
{
    // all_of is true for an empty range, hence the separate test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QList<QByteArray> daemonProcessNumbers(const QList<QByteArray> &lines)
{
    QList<QByteArray> numbers;
    for (const QByteArray &line : lines) {
        if (!namesADaemon(line))
            continue;
        // A daemon on a terminal ("4711 pts/0 ... rfcomm") has no "?", comes back whole and is
        // dropped below.
        const QByteArray number = processNumber(line);
        if (isProcessNumber(number))
            numbers << number;
    }
    return numbers;
}
