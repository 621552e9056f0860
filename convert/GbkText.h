// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns source texts (Unicode) into the GBK bytes that map files hold. A
// character GBK lacks is replaced, never dropped in silence: a letter with an
// accent GBK does not have becomes its base letter (ã -> a, Ü -> U), a few
// letters without one take their usual spelling (ø -> o, æ -> ae, ß -> ss),
// and anything else becomes the GBK geta mark 〓 (A1 FE). Replacements are
// counted so that the converter can report them.
class GbkText
{
public:
    QByteArray encode(const QString &text);
    // encode() for a text field of a map file, whose length is two bytes: a
    // longer text is cut after its last whole character within 65535 bytes,
    // and counted.
    QByteArray encodeField(const QString &text);

    static constexpr qsizetype fieldBytes = 65535;

    int replacedCharacters = 0;        // characters replaced so far
    QStringList textsWithReplacements; // the first few texts that needed one
    int cutTexts = 0;                  // texts encodeField() cut

private:
    QByteArray encodeChar(char32_t c);
};
