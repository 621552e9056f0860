// Commands whose subsystems (Bluetooth link, GPS, tracks) are not built yet.
// They exist so that the menu and the tool bar can call them; each does
// nothing visible until its subsystem arrives and replaces it here.
#include "OrvaneUI.h"

void OrvaneUI::menu_btgps() {}
void OrvaneUI::btscanresult() {}
void OrvaneUI::OpenRfcomm0() {}
void OrvaneUI::StartRecGpsLog() {}
void OrvaneUI::StopRecGpsLog() {}
void OrvaneUI::SelectGpsLog() {}
void OrvaneUI::StartZZ() {}
void OrvaneUI::StopZZ() {}
void OrvaneUI::removescanfile() {}
void OrvaneUI::startLisiter() {}
void OrvaneUI::showgpstrace(const QString &) {}
void OrvaneUI::stopBluetoothOnExit() {}
