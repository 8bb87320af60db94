// The biometric message "$B": seven readings of a car's driver (heart rate, respiration rate, skin
// temperature and four more), kept in the car's telemetry record for the clock windows.
#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"

namespace tarvik {

void TKastrow::ProcessBiometric(const QByteArray& message) {
  const QList<QByteArray> f = NumberedFields(message, 10);
  // The message never adds a car.
  const int32_t slot = FindOrAddFeedCar(*this, QString::fromLatin1(TrimFeedText(f[2])), -1, false);
  if (slot < 0 || f[3].isEmpty()) return;
  TTelemetryData& telemetry = Competitors[slot].Telemetry;
  double* const readings[] = {&telemetry.Biometric1, &telemetry.Biometric2, &telemetry.Biometric3,
                              &telemetry.Biometric4, &telemetry.Biometric5, &telemetry.Biometric6,
                              &telemetry.Biometric7};
  int field = 4;
  for (double* reading : readings) {
    // Readings are decimal fractions written with "."; the first that is none ends the message.
    const std::optional<double> value = ReadFeedFraction(f[field++]);
    if (!value) {
      ++ErrorCount;
      return;
    }
    *reading = *value;
  }
}

}  // namespace tarvik
