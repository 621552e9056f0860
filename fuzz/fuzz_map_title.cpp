// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue's title reader on any bytes. Property: where the loader takes
// the file, the title reader gives the loader's title.
#include "FuzzSupport.h"
#include "OrvaneData.h"
#include "OrvaneUtil.h"

#include <QTextCodec>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size)
{
    const QString path = fuzzInputFile(input, size, ".mapdata");
    OrvaneUtil util;
    util.setQTextCodec(QTextCodec::codecForName("GBK"));
    const std::optional<QByteArray> title = util.getMapName(path);
    OrvaneData data;
    data.setOrvaneUtil(&util, nullptr, path);
    if (data.loaddata() == OrvaneData::LoadOk)
        fuzzCheck(title && *title == data.title, "the title reader gives the loader's title");
    return 0;
}
