// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QStringList>

class QTextStream;

// GDAL's own messages (its drivers' warnings and errors), gathered by one
// process-wide handler instead of GDAL's default, which prints each as an
// unprefixed "ERROR 1: ..." line the moment it is raised, as often as it is
// raised. Each distinct text is kept once, in the order first seen; the
// subcommand prints them, prefixed, before its one closing line.
class GdalMessages
{
public:
    // Routes GDAL's messages here for the rest of the run.
    static void install();
    // Prints the gathered messages as "orvanetool COMMAND: GDAL error: ..."
    // (or "GDAL warning: ...") and forgets them. A message that `closingLine`
    // already quotes is left out; past `shownAtMost` distinct messages one
    // line counts the rest.
    static void print(QTextStream &err, const char *command, const QString &closingLine = QString());
    // Forgets the gathered messages unprinted (of a reading that is redone).
    static void forget();

    static constexpr int shownAtMost = 20;
};
