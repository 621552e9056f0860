// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScanDeviceLine.h"

ScanDeviceLine ScanDeviceLine::fromLine(const QByteArray &line)
{
    const qsizetype p = qMax<qsizetype>(0, line.indexOf(':'));
    return {line.left(p + 15), line.mid(p + 16)};
}
