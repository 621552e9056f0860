// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPolygon>

// The most points of one region part handed to the painter. The painter's
// fill costs about the number of edges times the rows each one crosses: a
// crafted self-intersecting region of 10,000,000 points whose edges cross
// the whole view took 35 s a view. No well-formed part comes near this many
// distinct points on a view of 240 by 294 pixels (70,560), so every map as
// drawn before keeps its pixels.
inline constexpr qsizetype regionPartBudget = 65536;

// A region part's screen points as they are drawn. Up to the budget they are
// left as they are. Above it, a point that repeats the one before is dropped
// first, the last point excepted (a zero-length edge adds neither fill nor
// outline, so the pixels stay the same: the 5,000,000 points of a circle
// shrink to its few thousand pixels); if more than the budget remain, an even subset of that many is
// kept, the first and the last point among them.
QPolygon withinRegionBudget(QPolygon points);
