#include "FeatureBody.h"

#include "MapByteReader.h"

std::optional<FeatureBodyLayout> checkFeatureBody(const uchar *body, qint64 size)
{
    if (size < minFeatureBodySize)
        return std::nullopt;
    MapByteReader in(body, size);
    FeatureBodyLayout layout;
    layout.nameLength = in.read2();
    in.skip(layout.nameLength);
    in.skip(4); // id
    layout.extraLength = in.read2();
    in.skip(layout.extraLength);
    in.skip(4); // colour
    layout.partCount = in.read4();
    if (in.failed() || layout.partCount < 0 || layout.partCount > in.remaining() / 4)
        return std::nullopt;
    qint64 partSum = 0;
    for (qint32 k = 0; k < layout.partCount; ++k) {
        const qint32 length = in.read4();
        if (length < 0)
            return std::nullopt;
        partSum += length;
    }
    layout.coordCount = in.read4();
    if (in.failed() || layout.coordCount < 0 || partSum != layout.coordCount)
        return std::nullopt;
    // The coordinates must fill the rest of the body exactly.
    if (in.remaining() != qint64(layout.coordCount) * 4)
        return std::nullopt;
    return layout;
}

#include "MapFeature.h"

std::optional<qint32> readBodyId(const QByteArray &body)
{
    MapByteReader in(reinterpret_cast<const uchar *>(body.constData()), body.size());
    in.skip(in.read2()); // the name, by its declared length
    const qint32 id = in.read4();
    if (in.failed())
        return std::nullopt;
    return id;
}

void cutAtZero(QByteArray &text)
{
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);
}

void readFeatureTail(MapByteReader &in, MapFeature &feature)
{
    feature.id = in.read4();
    feature.extraText = in.readBytes(in.read2());
    cutAtZero(feature.extraText);
    feature.color = in.read4();
    feature.partLengths.clear();
    feature.coords.clear();
    feature.partCount = in.read4();
    if (feature.partCount < 0 || feature.partCount > in.remaining() / 4)
        feature.partCount = 0;
    feature.partLengths.reserve(feature.partCount);
    for (qint32 k = 0; k < feature.partCount; ++k)
        feature.partLengths.append(in.read4());
    feature.coordCount = in.read4();
    if (feature.coordCount < 0 || feature.coordCount > in.remaining() / 4)
        feature.coordCount = 0;
    feature.coords.reserve(feature.coordCount);
    for (qint32 k = 0; k < feature.coordCount; ++k)
        feature.coords.append(in.read4());
}
