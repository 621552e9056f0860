// The bring-up worker: the command sequence that brings the Bluetooth stack
// up, and the stop of its daemons.
#include "MapBTGPS.h"

MapBTGPS::MapBTGPS(OrvaneUI *ownerWindow, bool scan) : owner(ownerWindow), withScan(scan) {}

MapBTGPS::~MapBTGPS() = default;

void MapBTGPS::run()
{
    startBT();
}

void MapBTGPS::startBT() {}
void MapBTGPS::loadbtmod() {}
void MapBTGPS::setenv() {}
void MapBTGPS::killbt() {}
void MapBTGPS::loadbt(QString *) {}
void MapBTGPS::scanbt() {}
