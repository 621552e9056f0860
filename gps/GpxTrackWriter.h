// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "GpsFix.h"

#include <QXmlStreamWriter>

class QIODevice;

// Track file lines as a GPX 1.1 document, written as they come: one trk with
// one trkseg, each fix one trkpt:
//   <trkpt lat="48.1172995" lon="11.5166646"><ele>545</ele><time>1994-03-23T12:35:19Z</time>
//     <extensions><gpxtpx:TrackPointExtension>
//       <gpxtpx:speed>11.318</gpxtpx:speed><gpxtpx:course>84</gpxtpx:course>
//     </gpxtpx:TrackPointExtension></extensions></trkpt>
// lat and lon with the seven decimals the map units hold, ele in whole
// metres (a height of 0 stays: the track cannot tell it from none), time in
// UTC from the line's date and time texts (left out when they cannot be
// read), speed in metres a second and course in degrees 0 to 359 in the
// TrackPointExtension v2, which GpxTrackReader reads back. Fixes without a
// position, and positions beyond 90 degrees of latitude or 180 of longitude
// (which GPX readers refuse), are left out and counted.
class GpxTrackWriter
{
public:
    // Starts the document on `out`, which must stay open until finish().
    explicit GpxTrackWriter(QIODevice *out);
    void add(const GpsFix &fix);
    // Closes the trkseg, the trk and the document.
    void finish();

    qint64 withoutFix() const { return m_withoutFix; }
    qint64 outOfRange() const { return m_outOfRange; }

private:
    void writePoint(const GpsFix &fix);
    void writeSpeedAndCourse(const GpsFix &fix);

    QXmlStreamWriter m_xml;
    qint64 m_withoutFix = 0;
    qint64 m_outOfRange = 0;
};
