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

    int replacedCharacters = 0;        // characters replaced so far
    QStringList textsWithReplacements; // the first few texts that needed one

private:
    QByteArray encodeChar(char32_t c);
};
