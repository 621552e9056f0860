// SPDX-License-Identifier: GPL-3.0-or-later
#include "GdalMessages.h"

#include <cpl_error.h>

#include <QMutex>
#include <QSet>
#include <QTextStream>
#include <vector>

namespace {
// Collects GDAL's messages until a command prints or forgets them. After install(), GDAL calls
// gather(), which stores each new text in one shared, mutex-guarded store; print() empties that
// store and writes the messages out.
struct Message
{
    bool warning = false;
    QString text;
};

struct Gathered
{
    QMutex mutex; // drivers may raise messages from threads of their own
    std::vector<Message> messages;
    QSet<QString> seen; // "W" or "E" + text
};

Gathered &gathered()
{
    static Gathered g;
    return g;
}

void CPL_STDCALL gather(CPLErr type, CPLErrorNum number, const char *message)
{
    // Debug output (CPL_DEBUG=ON) was asked for: GDAL prints it as it does.
    if (type == CE_Debug) {
        CPLDefaultErrorHandler(type, number, message);
        return;
    }
    // simplified() folds line breaks and runs of blanks into single spaces, so a message fills one
    // output line and repeats differing in spacing alone count as one.
    Message m{type == CE_Warning, QString::fromUtf8(message).simplified()};
    if (m.text.isEmpty())
        return;
    // The prefix keeps a warning and an error of the same text apart.
    const QString key = (m.warning ? u'W' : u'E') + m.text;
    Gathered &g = gathered();
    const QMutexLocker lock(&g.mutex);
    if (!g.seen.contains(key)) {
        g.seen.insert(key);
        g.messages.push_back(std::move(m));
    }
}
} // namespace

void GdalMessages::install()
{
    CPLSetErrorHandler(gather);
}

void GdalMessages::forget()
{
    Gathered &g = gathered();
    const QMutexLocker lock(&g.mutex);
    g.messages.clear();
    g.seen.clear();
}

void GdalMessages::print(QTextStream &err, const char *command, const QString &closingLine)
{
    Gathered &g = gathered();
    std::vector<Message> messages;
    {
        const QMutexLocker lock(&g.mutex);
        // Taken out under the lock and printed after it is released, so gather() need not wait for
        // the output.
        messages.swap(g.messages);
        g.seen.clear();
    }
    int shown = 0;
    int left = 0;
    for (const Message &m : messages) {
        if (!closingLine.isEmpty() && closingLine.contains(m.text))
            continue;
        // With 25 messages to show, 20 are printed and `left` ends at 5.
        if (shown == shownAtMost) {
            ++left;
            continue;
        }
        err << "orvanetool " << command << ": GDAL " << (m.warning ? "warning" : "error") << ": " << m.text << '\n';
        ++shown;
    }
    if (left > 0)
        err << "orvanetool " << command << ": GDAL: " << left << " more messages not shown\n";
    err.flush();
}
