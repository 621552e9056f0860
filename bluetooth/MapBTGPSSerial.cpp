// The two serial line set-up operations of the worker class.
#include "MapBTGPS.h"

void MapBTGPS::set_speed(int, int) {}

bool MapBTGPS::set_Parity(int, int, int, int)
{
    return false;
}
