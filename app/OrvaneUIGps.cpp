// The GPS commands of the window: the serial poll, follow mode, track
// recording and track display.
#include "OrvaneUI.h"

void OrvaneUI::OpenRfcomm0() {}
void OrvaneUI::StartRecGpsLog() {}
void OrvaneUI::StopRecGpsLog() {}
void OrvaneUI::SelectGpsLog() {}
void OrvaneUI::StartZZ() {}
void OrvaneUI::StopZZ() {}
void OrvaneUI::showgpstrace(const QString &) {}
