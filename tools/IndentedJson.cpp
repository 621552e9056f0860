// SPDX-License-Identifier: GPL-3.0-or-later
#include "IndentedJson.h"

#include <QIODevice>
#include <QJsonDocument>

namespace {
QByteArray margin(int depth)
{
    return QByteArray(4 * depth, ' ');
}
} // namespace

QByteArray indentedJson(const QJsonObject &object, int depth)
{
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    json.chop(1); // the last line end
    json.replace("\n", "\n" + margin(depth));
    return margin(depth) + json;
}

void writeObjectWithArray(QIODevice &out, QJsonObject object, int depth, const QString &member,
                          const std::function<void(int itemDepth, const std::function<void()> &nextItem)> &items)
{
    // A stand-in value at the member's place; no text of the object can hold
    // it, as a quote inside a string is escaped.
    object.insert(member, QStringLiteral("\u0001"));
    const QByteArray json = indentedJson(object, depth);
    const QByteArray key = '"' + member.toUtf8() + "\": ";
    const QByteArray mark = key + "\"\\u0001\"";
    const qsizetype at = json.indexOf(mark);
    Q_ASSERT(at >= 0);
    out.write(json.constData(), at);
    out.write(key + "[\n");
    bool any = false;
    items(depth + 2, [&] {
        if (any)
            out.write(",\n");
        any = true;
    });
    if (any)
        out.write("\n");
    out.write(margin(depth + 1) + ']');
    out.write(json.mid(at + mark.size()));
}
