// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "MapFeature.h"
#include "MapLayer.h"
#include "OrvaneCore.h"

// Hands each feature of the layer that the pass visits (core.featureScratch,
// in order) to the view's step for its kind (MapFeatureKind). A feature of
// any other kind is not drawable and is passed over. Drawing and
// labelling both go through it; the steps are members of OrvaneCore taking
// (MapFeature, MapLayer &), fixed at compile time so that the calls inline.
template <auto Point, auto Line, auto Region>
void forEachByKind(OrvaneCore &core, MapLayer &layer)
{
    for (quint32 i : core.featureScratch) {
        const MapFeature feature = layer.features[i];
        switch (MapFeatureKind(feature.kind())) {
        case MapFeatureKind::Point: (core.*Point)(feature, layer); break;
        case MapFeatureKind::Line: (core.*Line)(feature, layer); break;
        case MapFeatureKind::Region: (core.*Region)(feature, layer); break;
        default: break;
        }
    }
}
