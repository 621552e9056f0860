// The Bluetooth commands of the window: the button, the scan result and the
// device dialog, the connection of the chosen receiver, the stop at exit.
#include "OrvaneUI.h"

void OrvaneUI::menu_btgps() {}
void OrvaneUI::btscanresult() {}
void OrvaneUI::removescanfile() {}
void OrvaneUI::startLisiter() {}
void OrvaneUI::stopBluetoothOnExit() {}
