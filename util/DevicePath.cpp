// SPDX-License-Identifier: GPL-3.0-or-later
#include "DevicePath.h"

#include <QDir>
#include <QtGlobal>

// Puts the root folder in front of a path with exactly one slash between: root "/tmp/r/" and
// "/dev/rfcomm0" give "/tmp/r/dev/rfcomm0".
QString devicePath(const QString &absolutePath)
{
    const QString root = qEnvironmentVariable("ORVANE_ROOT");
    if (root.isEmpty())
        return absolutePath;
    QString joined = root;
    while (joined.endsWith(QLatin1Char('/')))
        joined.chop(1);
    if (!absolutePath.startsWith(QLatin1Char('/')))
        joined += QLatin1Char('/');
    return joined + absolutePath;
}
