// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RoutingGraph.h"

// Landmarks for the search (the ALT technique): a few junctions far apart
// at the graph's rim, and each node's distance from and to each of them for
// every profile. The triangle through a landmark then bounds the distance
// between any two nodes from below, far closer than the straight line does
// where streets run round blocks, which keeps the search to a narrow band.
constexpr int routeLandmarkCount = 8;

// Chooses the landmarks (one after another, each the node farthest from the
// ones before) and fills graph.landmarks and graph.landmarkDistances.
void addRouteLandmarks(RoutingGraph &graph, int count = routeLandmarkCount);
