// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>

class QIODevice;

// QJsonDocument's indented form written piece by piece, so that a document
// of a million layers is never held whole:
//   {
//       "layers": [        <- the streamed member, at depth 1
//           {              <- its items, at depth 2
//           ...
// Four blanks a level; the bytes are those of QJsonDocument(...).toJson().

// `object` in the indented form as it stands at `depth`, without a line end.
QByteArray indentedJson(const QJsonObject &object, int depth);

// Writes `object` at `depth` with its array member `member` filled by
// `items`, which writes each item (indentedJson at the depth it is given)
// after calling the separator it is given.
void writeObjectWithArray(QIODevice &out, QJsonObject object, int depth, const QString &member,
                          const std::function<void(int itemDepth, const std::function<void()> &nextItem)> &items);
