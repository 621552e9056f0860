// Placeholder until the map catalogue lands.
#include "OrvaneUI.h"

void OrvaneUI::shwomaplist() {}
void OrvaneUI::slLoadData() {}
