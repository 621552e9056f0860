// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapFeature.h"
#include "NameSearch.h"

#include <optional>

class OrvaneCore;
class OrvaneData;
class OrvaneUtil;
class MapFeature;

// The feature a search result stands for, or nothing. The result remembers
// where it was found; while the feature there still carries the result's key
// (layer name and id, name of two bytes or more), that is the one. Otherwise
// (another map was opened meanwhile) the key is looked up: the first layer of
// that name, its last feature with that id and a name of two bytes or more
// (each holder of the key would be shown in turn, the last one staying).
// Candidates that are not decoded are compared by their body's id bytes and
// stay undecoded; only the feature returned is decoded, when it is shown.
std::optional<MapFeature> findResultFeature(OrvaneData &data, const OrvaneUtil &util, const NameSearchResult &result);

// Empties the temporary layer and puts a decoded copy of feature in it.
void putInResultLayer(OrvaneData &data, const OrvaneUtil &util, MapFeature feature);

// Moves the view onto a feature: a point is centred at zoom 2000; anything
// else is centred on its coordinate box at twice the box's zoom value, never
// below the view's smallest zoom. A feature without coordinates leaves the
// view as it is.
void zoomToFeature(OrvaneCore &core, MapFeature feature);

// All three: returns true when the result was found and shown (the caller
// repaints the map and closes the search window), false when nothing changed.
bool showSearchResult(OrvaneData &data, const OrvaneUtil &util, OrvaneCore &core, const NameSearchResult &result);
