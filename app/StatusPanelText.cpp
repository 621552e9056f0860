/*
 * Splits the magnitude by integer division and adds the sign separately, so that -5000000 keeps
 * its minus as "-0.5000000".
 */
#include "StatusPanelText.h"

QString degreesText(qint32 units)
{
    const qint64 magnitude = qAbs(qint64(units)); // qint64: |INT_MIN| does not fit 32 bits
    const qint64 degrees = magnitude / 10000000;
    const qint64 fraction = magnitude % 10000000;
    return QStringLiteral("%1%2.%3")
        .arg(units < 0 ? QStringLiteral("-") : QString())
        .arg(degrees)
        .arg(fraction, 7, 10, QLatin1Char('0'));
}
