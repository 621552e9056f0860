// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The report "bton" writes when it switches the chip on. One line holds the
// marker; the line after it ends with the chip's own address, six two-digit
// groups, one blank and the line feed:
//     ...
//     Reading 10 bytes
//     01 0e 0a 01 09 10 00 00 0a 3a 58 12 9f \n
//                                ^ the last 19 characters: "00 0a 3a 58 12 9f \n"
inline constexpr char btonMarker[] = "Reading 10 bytes";

// The piece after the first one that holds the marker (case-sensitive,
// anywhere in it); nothing when no piece holds it or the marker is last.
std::optional<QByteArray> addressLineAfterMarker(const QList<QByteArray> &pieces);

// The twelve address digits of an address line: of its last 19 characters
// (the whole line when shorter) the first 17 are taken, and of those the
// groups at 0-1, 3-4, 6-7, 9-10, 12-13 and 15-16, joined without separator.
// A line too short for all groups gives what it has.
QString localAddress(const QByteArray &addressLine);
