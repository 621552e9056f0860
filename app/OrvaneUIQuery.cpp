// Placeholder until the search window lands.
#include "OrvaneUI.h"

void OrvaneUI::menu_query() {}
