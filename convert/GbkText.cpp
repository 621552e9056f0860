// SPDX-License-Identifier: GPL-3.0-or-later
#include "GbkText.h"

#include "GbkCharacter.h"

#include <QList>
#include <QStringEncoder>
#include <optional>

namespace {

// A fresh encoder per call: Qt's GBK encoder puts '?' in for a character it
// lacks and keeps its error flag across resetState().
std::optional<QByteArray> tryGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// Latin letters that have no decomposition into a base letter and a mark.
QString spelledLetter(char32_t c)
{
    switch (c) {
    case U'ø': return QStringLiteral("o");
    case U'Ø': return QStringLiteral("O");
    case U'æ': return QStringLiteral("ae");
    case U'Æ': return QStringLiteral("AE");
    case U'œ': return QStringLiteral("oe");
    case U'Œ': return QStringLiteral("OE");
    case U'ß': return QStringLiteral("ss");
    case U'đ': case U'ð': return QStringLiteral("d");
    case U'Đ': case U'Ð': return QStringLiteral("D");
    case U'ł': return QStringLiteral("l");
    case U'Ł': return QStringLiteral("L");
    case U'þ': return QStringLiteral("th");
    case U'Þ': return QStringLiteral("Th");
    case U'ı': return QStringLiteral("i");
    default: return QString();
    }
}

const QByteArray gbkGeta("\xa1\xfe"); // 〓, the customary mark for a missing character

} // namespace

QByteArray GbkText::encodeChar(char32_t c)
{
    const QString one = QString::fromUcs4(&c, 1);
    if (auto bytes = tryGbk(one))
        return *bytes;
    ++replacedCharacters;
    // Decompose (ã = a + combining tilde) and keep what GBK has, without the marks.
    QString base;
    for (const QChar ch : one.normalized(QString::NormalizationForm_KD))
        if (ch.category() != QChar::Mark_NonSpacing)
            base += ch;
    if (base != one && !base.isEmpty())
        if (auto bytes = tryGbk(base))
            return *bytes;
    const QString spelled = spelledLetter(c);
    if (!spelled.isEmpty())
        return spelled.toLatin1();
    return gbkGeta;
}

QByteArray GbkText::encode(const QString &text)
{
    if (auto bytes = tryGbk(text))
        return *bytes;
    const int before = replacedCharacters;
    QByteArray out;
    for (const char32_t c : text.toUcs4())
        out += encodeChar(c);
    if (replacedCharacters > before && textsWithReplacements.size() < 8)
        textsWithReplacements << text;
    return out;
}

QByteArray GbkText::encodeField(const QString &text)
{
    QByteArray gbk = encode(text);
    if (gbk.size() <= fieldBytes)
        return gbk;
    qsizetype cut = 0;
    for (;;) {
        const qsizetype step = gbkCharacterLength(gbk, cut);
        if (cut + step > fieldBytes)
            break;
        cut += step;
    }
    gbk.truncate(cut);
    ++cutTexts;
    return gbk;
}
