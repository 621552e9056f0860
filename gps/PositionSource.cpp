// SPDX-License-Identifier: GPL-3.0-or-later
#include "PositionSource.h"

#include "DeviceSource.h"
#include "GpsSource.h"
#include "GpsdSource.h"
#include "ReplaySource.h"

// Maps the kind of a GpsSource to a new source object, passing on the fields that kind uses.
PositionSource *PositionSource::create(const GpsSource &source, QObject *parent)
{
    switch (source.kind) {
    case GpsSource::Gpsd: {
        auto *gpsd = new GpsdSource(source.host, source.port, parent);
        gpsd->setTiming(source.timing);
        return gpsd;
    }
    case GpsSource::Device:
        return new DeviceSource(source.path, source.baud, parent);
    case GpsSource::Replay:
        return new ReplaySource(source.path, source.factor, parent);
    }
    // Reached only when kind holds none of the three values, so the result can be null.
    return nullptr;
}
