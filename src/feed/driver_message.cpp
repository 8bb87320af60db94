// The sanctioning body's driver message ("$Cordane:" ... "DRIVERID" ...): which driver is now in a
// car, named by the car's transponder, the driver's place in the car's team driver list and the
// driver's name. It sets the car's driver and the list entry, and records a driver change.
#include <exception>

#include "common/driver_names.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/stints.h"

namespace tarvik {
namespace {

// The first slot whose transponder is exactly this one (-1 finds the first car without one).
int32_t FindCarByTransponder(int32_t transponder) {
  for (int32_t slot = 0; slot < Competitors.size(); ++slot)
    if (Competitors.at(slot).TransponderID == transponder) return slot;
  return -1;
}

void FillTeamDriver(TCompetitorInfo& car, int32_t index, const QString& name) {
  if (car.TeamDrivers.size() < index + 1) car.TeamDrivers.resize(index + 1);
  TTeamDriver& driver = car.TeamDrivers[index];
  driver.DriverID = index;
  driver.FirstName = car.FirstName;
  driver.LastName = car.LastName;
  driver.DisplayName = name;
}

}  // namespace

int32_t TKastrow::ProcessDriverMessage(const QByteArray& message) {
  if (!message.contains("DRIVERID")) return pmHandled;
  try {
    const QList<QByteArray> f = NumberedFields(message, 6);
    const int32_t transponder = ParseNumber(f[3], false);
    const int32_t index = ParseNumber(f[5], false);
    const QString name = QString::fromLatin1(f[6]);
    const int32_t slot = FindCarByTransponder(transponder);
    if (slot < 0) return pmEntry;
    TCompetitorInfo& car = Competitors[slot];
    const bool changed = car.Driver != name;
    car.Driver = name;
    car.FirstName = DriverFirstName(name);
    car.LastName = DriverLastName(name);
    // The list grows to the index; an index beyond any real team is a corrupt message.
    if (index > kMaxTeamDriverIndex)
      ++ErrorCount;
    else if (index >= 0)
      FillTeamDriver(car, index, name);
    if (changed) ApplyDriverChange(car);
  } catch (const std::exception&) {
    ++ErrorCount;  // what was set stays; the message still named a driver
  }
  return pmEntry;
}

}  // namespace tarvik
