// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// The UTC moment of a track point, kept to the decimals of the second it was
// written with (none, ".25", ".000123"): nothing is rounded on the way
// between a track line's fields and the ISO 8601 text of GPX and JSON.
//
// A track line carries it as the receiver sent it: time hhmmss[.s...] and
// date ddmmyy, whose two-digit year yy is 20yy below 80 and 19yy otherwise.
class TrackTime
{
public:
    // The time and date fields of a track line: "123519.25", "230394" is
    // 1994-03-23T12:35:19.25Z. Nothing when either is not a valid time or date.
    static std::optional<TrackTime> fromFields(QByteArrayView time, QByteArrayView date);
    // An ISO 8601 / XML Schema dateTime: "2007-03-08T09:05:04Z", with
    // decimals of the second, with an offset ("+08:00", "-03:30") that is
    // taken off, or with no zone (read as UTC). Blanks around it are allowed.
    static std::optional<TrackTime> fromIso(QStringView text);

    // "1994-03-23T12:35:19.25Z"
    QString isoText() const;
    // "123519.25"
    QByteArray timeField() const;
    // "230394"; nothing for a year the two digits do not stand for (before
    // 1980 or after 2079), which would come back as another century.
    std::optional<QByteArray> dateField() const;

    // Seconds from `from` to `to`, decimals included.
    static double secondsBetween(const TrackTime &from, const TrackTime &to);

private:
    QDateTime m_whole;     // UTC, whole seconds
    QByteArray m_decimals; // of the second, as written, without the point
};
