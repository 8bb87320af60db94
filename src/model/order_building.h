#pragma once
// The common machinery of every order of cars (running order, last lap, line position, non-tow, fast
// lap, track position, pit lane, lap chart): an order keeps element 0 unused and is built by insertion.
// Cars are taken in slot order; each is appended at the end and moved up one place at a time while
// the order's rule says it belongs above the car directly above it, so equal cars keep slot order.
#include <QString>
#include <cstdint>
#include <utility>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// An entry that names no car.
inline constexpr TScoreboard kEmptyOrderEntry{-1, 0};

// Positions, ranks, lap numbers and class numbers beyond this are corrupt input; they never size an
// array, so a damaged record cannot make the model allocate without bound.
inline constexpr int32_t kMaxPlausibleIndex = 100000;

inline bool IsValidSlot(const ArrayOfCompetitors& cars, int32_t slot) {
  return slot >= 0 && slot < cars.size();
}

inline bool HasCarNumber(const TCompetitorInfo& car) { return !car.CarNo.isEmpty(); }

// Asked of every car at every line crossing: the first letter tells the other statuses apart inline.
inline bool IsActiveCar(const TCompetitorInfo& car) {
  const QString& status = car.Status;
  return !status.isEmpty() && status.front() == u'A' && status == QLatin1String("Active");
}

// Cuts the order to its unused element 0 (made empty), keeping its storage for `entries` more.
inline void StartOrder(TArrayOfScoreboard& order, qsizetype entries) {
  order.resize(1);
  order[0] = kEmptyOrderEntry;
  order.reserve(entries + 1);
}

// Lengthens the order to `length` elements; the new ones name no car.
inline void GrowOrder(TArrayOfScoreboard& order, qsizetype length) {
  if (order.size() < length) order.resize(length, kEmptyOrderEntry);
}

// Appends the car at `slot` and moves it up while belongsAbove(car, carAbove) holds; returns its place.
// The cars it passes shift down one place each, so a long move costs one write per place. `cars` are
// the competitor records, or what the rule compares of each car gathered by slot.
template <typename Records, typename Rule>
qsizetype InsertIntoOrder(TArrayOfScoreboard& order, const Records& cars, int32_t slot, Rule belongsAbove) {
  order.append(TScoreboard{slot, 0});
  TScoreboard* entries = order.data();
  qsizetype place = order.size() - 1;
  const TScoreboard moving = entries[place];
  const auto& car = cars[slot];
  for (; place > 1 && belongsAbove(car, cars[entries[place - 1].Slot]); --place)
    entries[place] = entries[place - 1];
  entries[place] = moving;
  return place;
}

// Calls visit(car, place) for every place from 1 whose slot lies inside the table.
template <typename Visit>
void ForEachPlace(const TArrayOfScoreboard& order, ArrayOfCompetitors& cars, Visit visit) {
  for (qsizetype place = 1; place < order.size(); ++place) {
    const int32_t slot = order.at(place).Slot;
    if (IsValidSlot(cars, slot)) visit(cars[slot], static_cast<int32_t>(place));
  }
}

}  // namespace tarvik
