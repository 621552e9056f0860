// SPDX-License-Identifier: GPL-3.0-or-later
#include "GbkDecode.h"

#include <QTextCodec>

// Turns GBK bytes into QString; the length is passed along, so a zero byte does not end the text.
QTextCodec *gbkCodec()
{
    return QTextCodec::codecForName("GBK");
}

QString decodeGbk(const QTextCodec *codec, QByteArrayView gbk)
{
    return codec ? codec->toUnicode(gbk.data(), int(gbk.size())) : QString::fromLatin1(gbk);
}
