// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"

// A made-up town for tests and benchmarks: columns x rows junctions about
// 100 m apart, each moved a little at random, joined to their east and north
// neighbours (so about 2 * columns * rows edges), a few of the streets
// missing, one-way or closed to cars, of random classes, and a few
// junctions with a gate that stops cars. The same seed makes the same town.
RoutingGraph makeRoadGrid(int columns, int rows, quint32 seed);
