// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackTime.h"

namespace {
// Two-digit years: yy below this is 20yy, from it on 19yy.
constexpr int centuryTurn = 80;

// An empty view fails too, which is how readDecimals() refuses a time that ends in a bare point,
// such as "123519.".
bool allDigits(QByteArrayView text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.isEmpty();
}

// The number written by `count` digits of `text` at `at`; -1 if they are not
// all digits.
int digitsAt(QByteArrayView text, qsizetype at, qsizetype count)
{
    // The size is tested first because sliced() must stay within the view. Signs and blanks, which
    // toInt() would accept, fail the digit test, so -1 can only mean failure.
    if (at + count > text.size() || !allDigits(text.sliced(at, count)))
        return -1;
    return text.sliced(at, count).toInt();
}

// ".ddd" at the end of a time: the digits, or nothing when there is no point;
// false when the point is not followed by digits only.
bool readDecimals(QByteArrayView rest, QByteArray &decimals)
{
    decimals.clear();
    if (rest.isEmpty())
        return true;
    if (rest.front() != '.' || !allDigits(rest.sliced(1)))
        return false;
    // Kept as text, so that ".250" is written back with its last zero.
    decimals = rest.sliced(1).toByteArray();
    return true;
}
} // namespace

std::optional<TrackTime> TrackTime::fromFields(QByteArrayView time, QByteArrayView date)
{
    const int hour = digitsAt(time, 0, 2), minute = digitsAt(time, 2, 2), second = digitsAt(time, 4, 2);
    const int day = digitsAt(date, 0, 2), month = digitsAt(date, 2, 2), yy = digitsAt(date, 4, 2);
    TrackTime t;
    // The order matters: sliced(6) is reached only after the seconds were read, which proves that
    // the time has at least six characters. The date must have exactly six, while the time may go
    // on with decimals.
    if (date.size() != 6 || hour < 0 || minute < 0 || second < 0 || day < 0 || month < 0 || yy < 0
        || !readDecimals(time.sliced(6), t.m_decimals))
        return std::nullopt;
    // 79 gives 2079, 80 gives 1980.
    const QDate d(yy < centuryTurn ? 2000 + yy : 1900 + yy, month, day);
    const QTime clock(hour, minute, second);
    // Digits alone are not enough: 30 February and a second of 60 end here.
    if (!d.isValid() || !clock.isValid())
        return std::nullopt;
    t.m_whole = QDateTime(d, clock, Qt::UTC);
    return t;
}

std::optional<TrackTime> TrackTime::fromIso(QStringView text)
{
    const QByteArray latin = text.trimmed().toLatin1();
    // yyyy-mm-ddThh:mm:ss
    if (latin.size() < 19 || latin[4] != '-' || latin[7] != '-' || latin[10] != 'T' || latin[13] != ':'
        || latin[16] != ':')
        return std::nullopt;
    const int year = digitsAt(latin, 0, 4), month = digitsAt(latin, 5, 2), day = digitsAt(latin, 8, 2);
    const int hour = digitsAt(latin, 11, 2), minute = digitsAt(latin, 14, 2), second = digitsAt(latin, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    QByteArrayView rest = QByteArrayView(latin).sliced(19);
    qsizetype zone = 0; // where the zone begins
    if (!rest.isEmpty() && rest.front() == '.') {
        zone = 1;
        // Stops at the first character that is no digit: ".25+08:00" gives 3, so ".25" goes to
        // readDecimals() and "+08:00" is left as the zone.
        while (zone < rest.size() && rest[zone] >= '0' && rest[zone] <= '9')
            ++zone;
    }
    TrackTime t;
    if (!readDecimals(rest.first(zone), t.m_decimals))
        return std::nullopt;
    rest = rest.sliced(zone);
    int offsetMinutes = 0; // "Z" or nothing: UTC
    if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
        const int h = digitsAt(rest, 1, 2), m = digitsAt(rest, 4, 2);
        if (h < 0 || m < 0 || h > 14 || m > 59)
            return std::nullopt;
        // The sign covers hours and minutes together: "-03:30" is -210, not -150.
        offsetMinutes = (rest[0] == '-' ? -1 : 1) * (h * 60 + m);
    } else if (!rest.isEmpty() && rest != "Z") {
        return std::nullopt;
    }
    const QDate d(year, month, day);
    const QTime clock(hour, minute, second);
    if (!d.isValid() || !clock.isValid())
        return std::nullopt;
    // Local time minus offset is UTC: 02:00:00+08:00 becomes 18:00:00 of the day before. Offsets
    // are whole minutes, so the decimals stay as they are.
    t.m_whole = QDateTime(d, clock, Qt::UTC).addSecs(-qint64(offsetMinutes) * 60);
    return t;
}

QString TrackTime::isoText() const
{
    QString text = m_whole.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!m_decimals.isEmpty())
        text += u'.' + QString::fromLatin1(m_decimals);
    return text + u'Z';
}

QByteArray TrackTime::timeField() const
{
    QByteArray field = m_whole.time().toString(QStringLiteral("HHmmss")).toLatin1();
    if (!m_decimals.isEmpty())
        field += '.' + m_decimals;
    return field;
}

std::optional<QByteArray> TrackTime::dateField() const
{
    const int year = m_whole.date().year();
    // The same turn as in fromFields(), so each year let through reads back as itself; 1979 would
    // be written as 79 and come back as 2079.
    if (year < 1900 + centuryTurn || year >= 2000 + centuryTurn)
        return std::nullopt;
    return m_whole.date().toString(QStringLiteral("ddMMyy")).toLatin1();
}

double TrackTime::secondsBetween(const TrackTime &from, const TrackTime &to)
{
    const auto decimals = [](const QByteArray &digits) {
        return digits.isEmpty() ? 0.0 : ("0." + digits).toDouble();
    };
    // The fractions' difference may be negative and then corrects the whole seconds: from 10.75 to
    // 12.25 is 2 + (0.25 - 0.75) = 1.5. The result is negative when `to` is the earlier time.
    return double(from.m_whole.secsTo(to.m_whole)) + (decimals(to.m_decimals) - decimals(from.m_decimals));
}
