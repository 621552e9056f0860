// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"
#include "NmeaDecoder.h"

#include <QByteArrayView>
#include <QList>

// NmeaDecoder's sentences decoded the plain way: the line split at its
// commas, each rule written as it reads, every number from the standard
// library's reading or digit by digit. It takes the same lines and gives the
// same fields, only slower, so the tests and the fuzz target compare the
// fast decoder's 16-byte scan, masked tail and shortcuts with it. Nothing of
// the fast decoder's is shared but its enum and the line length bound.
class NmeaPlainDecoder
{
public:
    NmeaDecoder::Sentence decodeLine(QByteArrayView line);
    // A whole stream, cut at every "\n" and "\r": the fix of every RMC, in
    // order. Empty lines and those over NmeaLineAssembler::maxLineLength
    // bytes are not decoded.
    QList<GpsFix> decodeStream(QByteArrayView stream);

    const GpsFix &fix() const { return m_fix; }
    qint32 height() const { return m_height; }

private:
    GpsFix m_fix;
    qint32 m_height = 0;
};
