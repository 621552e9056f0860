// Placeholder until label placement lands: renders carry no names.
#include "OrvaneCore.h"

void OrvaneCore::labelPass(int) {}
void OrvaneCore::resetlabelbound() { labelBounds.clear(); labelCount = 0; }
bool OrvaneCore::checklabel(int, int, int, int, bool) { return true; }
void OrvaneCore::drawLabel(MapLayer &) {}
void OrvaneCore::drawPointLabel(MapFeature &, MapLayer &) {}
void OrvaneCore::drawRegionLabel(MapFeature &, MapLayer &) {}
void OrvaneCore::drawLineLabel(MapFeature &, MapLayer &) {}
void OrvaneCore::exDrawStringLine(const QByteArray &, const QPolygon &, int, bool) {}
