// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class OrvaneData;

// Fills a store with a small demonstration map around Haidian, Beijing
// (116.25 to 116.35 E, 39.93 to 40.01 N): a region layer, a line layer and a
// point layer with GBK Chinese and Latin names, every feature decoded. The
// header makes zoom values read roughly as metres of view width and keeps
// shapes in proportion at 40 N:
//   unit quotient 117260 / 10 = 11726 = scaleX 100 / (0.0111319 m * cos 39.97)
//   scaleY / scaleX = 130 / 100 ~ 1 / cos 39.97
void buildSampleMap(OrvaneData &data);

// The sample map's extent and scale fields alone, for other maps of the same
// area; title, layers and the rest stay as they are.
void setSampleMapHeader(OrvaneData &data);
