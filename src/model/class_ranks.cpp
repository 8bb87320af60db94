/*
 * Tidies the list of cars and brings everything that refers to it by slot back into line.
 * UpdateClassRank drops incomplete entries without timing, sorts the rest by car number, and then
 * rewrites the slots in both orders and finds the class leaders. The sequence matters: a slot is
 * an index into Competitors, so removing or sorting makes the stored slots stale until
 * RepointToNewSlots has run.
 */
#include "model/class_ranks.h"

#include <QLatin1String>
#include <algorithm>
#include <exception>
#include <numeric>
#include <vector>

#include "common/text_tokens.h"
#include "model/class_positions.h"
#include "model/class_registry.h"
#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {
namespace {

bool HasDriverName(const TCompetitorInfo& car) { return !(car.FirstName + car.LastName).trimmed().isEmpty(); }

bool LapHoldsTiming(const TLapTimes& lap) {
  return lap.LapTime > 0 || !lap.Crossings.isEmpty() || !lap.Sections.isEmpty();
}

// Padding makes text order follow the number: " 12" sorts before "100", while "12" would come
// after it. X and T are dropped, so "12X" sorts with "12".
QString CarNumberSortKey(const QString& carNo) {
  QString key = carNo.toUpper();
  key.remove(u'X');
  key.remove(u'T');
  return PadLeft(key, 3, QStringLiteral(" "));
}

// An entry with recorded timing stays, however incomplete it is.
void RemoveIncompleteEntries() {
  Competitors.removeIf([](const TCompetitorInfo& car) {
    const bool unclassedInPit = car.Class.isEmpty() && car.Status == QLatin1String("IN PIT");
    return (IsIncompleteEntry(car) || unclassedInPit) && !HasRecordedTiming(car);
  });
}

// Writes `slot` at `place` of the order, lengthening it when needed.
void PointOrderAt(TArrayOfScoreboard& order, int32_t place, int32_t slot) {
  if (place < 1 || place > kMaxPlausibleIndex) return;
  GrowOrder(order, place + 1);
  order[place].Slot = slot;
}

void NameClassOf(const TCompetitorInfo& car) {
  if (car.ClassNr < 0 || car.ClassNr > kMaxPlausibleIndex) return;
  // A name already registered is kept; the car's class fills only a new or unnamed place.
  if (ClassLeaders.size() < car.ClassNr + 1) {
    LengthenClassRegistry(car.ClassNr + 1);
    if (!car.Class.isEmpty()) ClassLeaders[car.ClassNr].ClassName = car.Class;
  } else if (ClassLeaders.at(car.ClassNr).ClassName.isEmpty()) {
    ClassLeaders[car.ClassNr].ClassName = car.Class;
  }
}

// Rank and OverallRank moved along with each car, so they tell which places must now point to its
// new slot.
void RepointToNewSlots() {
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& car = Competitors.at(slot);
    PointOrderAt(LiveRunningOrder, car.Rank, slot);
    NameClassOf(car);
    PointOrderAt(FastLapOrder, car.OverallRank, slot);
  }
}

}  // namespace

bool IsIncompleteEntry(const TCompetitorInfo& car) { return car.CarNo.isEmpty() || !HasDriverName(car); }

bool HasRecordedTiming(const TCompetitorInfo& car) {
  return car.Laps > 0 || car.ElapsedTime > 0 || !car.PitStopTimes.isEmpty() ||
         std::any_of(car.LapTimes.cbegin(), car.LapTimes.cend(), LapHoldsTiming);
}

void SortCompetitorsByCarNumber() {
  const qsizetype count = Competitors.size();
  struct Key {
    bool unnamed;
    QString number;
  };
  std::vector<Key> keys;
  keys.reserve(count);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    keys.push_back({!HasDriverName(car), CarNumberSortKey(car.CarNo)});
  }
  std::vector<qsizetype> order(count);
  std::iota(order.begin(), order.end(), 0);
  // Named cars come first, then the key decides; the stable sort leaves cars with equal keys in
  // their present order.
  std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
    if (keys[a].unnamed != keys[b].unnamed) return keys[b].unnamed;
    return QString::compare(keys[a].number, keys[b].number, Qt::CaseSensitive) < 0;
  });
  // Already in order, so no car needs to be moved.
  if (std::is_sorted(order.begin(), order.end())) return;
  ArrayOfCompetitors sorted;
  sorted.reserve(count);
  for (const qsizetype slot : order) sorted.append(std::move(Competitors[slot]));
  Competitors = std::move(sorted);
}

void UpdateClassRank() {
  try {
    RemoveIncompleteEntries();
    SortCompetitorsByCarNumber();
    RepointToNewSlots();
    UpdateClassLeaders(LiveRunningOrder, Competitors);
  } catch (const std::exception&) {
    // Steps finished before the exception keep their effect; only the text reports it.
    DecoderResultText = QStringLiteral("Error UpdateClassRank");
  }
}

}  // namespace tarvik
