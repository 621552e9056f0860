// SPDX-License-Identifier: GPL-3.0-or-later
// The converter's style parser on any bytes. Properties: a refusal says why
// and where ("FILE:LINE: ..."); a style it takes has layers of a known kind
// whose zoom ranges are not empty.
#include "ConvertStyle.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(input), qsizetype(size));
    QString error;
    const std::optional<ConvertStyle> style = ConvertStyle::parse(json, QStringLiteral("style.json"), &error);
    if (!style) {
        fuzzCheck(error.startsWith(QLatin1String("style.json:")), "a refused style is named with a line");
        return 0;
    }
    for (const StyleLayer &layer : style->layers) {
        fuzzCheck(isDrawnKind(qint32(layer.kind)), "every layer has a known kind");
        fuzzCheck(!layer.zoomLimited || layer.minZoom < layer.maxZoom, "a zoom range is not empty");
        fuzzCheck(!layer.labelZoomLimited || layer.labelMinZoom < layer.labelMaxZoom, "a label zoom range is not empty");
    }
    return 0;
}
