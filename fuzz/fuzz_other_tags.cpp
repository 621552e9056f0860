// SPDX-License-Identifier: GPL-3.0-or-later
// The OSM driver's other_tags parser on any text. Property: the tags it
// finds, written back in the driver's form, are found again the same.
#include "FuzzSupport.h"
#include "OtherTags.h"

#include <QStringList>

namespace {
QString quoted(QString text)
{
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'"', QLatin1String("\\\""));
    return u'"' + text + u'"';
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(input), qsizetype(size));
    const QHash<QString, QString> tags = parseOtherTags(text);
    QStringList pairs;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        pairs << quoted(it.key()) + QLatin1String("=>") + quoted(it.value());
    fuzzCheck(parseOtherTags(pairs.join(u',')) == tags, "tags written back are found again");
    return 0;
}
