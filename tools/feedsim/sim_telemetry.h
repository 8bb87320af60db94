#pragma once
// A car's telemetry as the synthetic server reports it: push-to-pass used in bursts once a minute
// (each car at its own moment) from a budget of seconds, the tyre fitted at the last stop, and the
// driver's heart and breathing rates. Everything follows from the car and the second, so no state is
// kept between messages.
#include <QByteArray>
#include <cstdint>

#include "series_messages.h"

namespace tarvik {

FeedTelemetry SimTelemetryAt(const QByteArray& number, int carIndex, int64_t second, int pitStops,
                             int lastPitLap);
FeedBiometric SimBiometricAt(const QByteArray& number, int carIndex, int64_t second);

}  // namespace tarvik
