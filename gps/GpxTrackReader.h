// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

class QIODevice;

// The points of a GPX document as track file lines (see TrackLine.h):
// every trkpt of every trk and trkseg in file order, then every rtept of
// every rte; waypoints are not part of a track, they are counted. Asked for
// Waypoints, the reader takes every wpt of the document in file order instead
// (and leaves tracks and routes alone).
//
//   <trkpt lat="48.1172995" lon="11.5166646">
//     <ele>545.4</ele> <time>1994-03-23T12:35:19Z</time>
//     <speed>11.5</speed> <course>84.4</course>   GPX 1.0; 1.1 programs put
//   </trkpt>                                      them in <extensions>
//
// Elements are known by their local names in the namespace of the root
// <gpx>, whichever it is (1.0, 1.1, none, any prefix); speed and course by
// their local names at any depth of the point, in any namespace. lat and lon
// become map units exactly (DegreesText.h), ele whole metres, speed (metres
// a second) whole knots, course whole degrees, each rounded to the nearest;
// time gives the line's time and date texts. What a point lacks or cannot
// be read stays empty or 0; a point without a readable lat and lon is refused.
class GpxTrackReader
{
public:
    enum Points { TracksAndRoutes, Waypoints };

    // False with error() set when `in` is not a GPX document: its root is
    // another element, its XML is not well formed, or a point taken has no
    // position.
    bool read(QIODevice *in, Points taken = TracksAndRoutes);
    const QByteArray &lines() const { return m_lines; }
    qint64 points() const { return m_points; }       // lines() holds this many
    qint64 waypoints() const { return m_waypoints; } // wpt elements of the document
    const QString &error() const { return m_error; }

private:
    QByteArray m_lines;
    qint64 m_points = 0;
    qint64 m_waypoints = 0;
    QString m_error;
};
