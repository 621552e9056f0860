// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReceiverAddress.h"

namespace {
// Checks that a text has the shape of a Bluetooth address; only ASCII hexadecimal digits count, so
// digits of other scripts are refused.
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
} // namespace

bool isReceiverAddress(const QString &address)
{
    if (address.size() != 17)
        return false;
    for (int i = 0; i < 17; ++i) {
        // Separators fall at 2, 5, 8, 11 and 14.
        const bool separator = i % 3 == 2;
        if (separator ? address.at(i) != u':' : !isHexDigit(address.at(i)))
            return false;
    }
    return true;
}
