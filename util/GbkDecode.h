// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArrayView>
#include <QString>

class QTextCodec;

// Texts from files and the interface's own texts are GBK bytes until shown.
// The codec is Qt's GBK codec, looked up by name.
QTextCodec *gbkCodec();

// GBK bytes to Unicode through the codec; without one (a caller that was
// given none) each byte passes as one Latin-1 character.
QString decodeGbk(const QTextCodec *codec, QByteArrayView gbk);
