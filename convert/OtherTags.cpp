// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherTags.h"

// Scans the text once with one shared index: quoted() reads a key, the search moves past the
// arrow, and quoted() reads the value.
QHash<QString, QString> parseOtherTags(const QString &text)
{
    QHash<QString, QString> tags;
    qsizetype i = 0;
    auto quoted = [&](QString &out) {
        while (i < text.size() && text.at(i) != u'"')
            ++i;
        ++i;
        out.clear();
        while (i < text.size() && text.at(i) != u'"') {
            if (text.at(i) == u'\\' && i + 1 < text.size())
                ++i;
            out += text.at(i++);
        }
        // Stepping past a closing quote that was not found puts i at size + 1, so the test below
        // reports failure.
        ++i;
        return i <= text.size();
    };
    QString key, value;
    while (i < text.size() && quoted(key)) {
        const qsizetype arrow = text.indexOf(QLatin1String("=>"), i);
        if (arrow < 0)
            break;
        i = arrow + 2;
        if (!quoted(value))
            break;
        tags.insert(key, value);
    }
    return tags;
}
