#include "model/lap_deltas.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "model/kept_text.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

struct SectionLoss {
  qsizetype index = 0;
  int32_t delta = 0;
  int32_t base = 0;
  double ratio = 0;  // delta / base; 0 when base is 0
  bool split = false;
  bool parentSplit = false;
  bool custom = false;
};

// "S1" is a parent split when "S1A" or "S1B" exists.
bool IsParentSplit(const TSectionData& section) {
  return section.SectionType.contains(u'S') && section.Name.size() == 2 &&
         (FindSection(section.Name + u'A') >= 0 || FindSection(section.Name + u'B') >= 0);
}

// What ranking needs to know of one track section.
struct SectionKind {
  QString name;              // what the kind was worked out from
  TInternedText pooledName;  // the name as a lap record holds it
  QString alias;
  QString type;
  bool split = false;
  bool parentSplit = false;
  bool custom = false;
};

bool SameSection(const SectionKind& kind, const TSectionData& section) {
  return SameText(kind.name, section.Name) && SameText(kind.alias, section.Alias) &&
         SameText(kind.type, section.SectionType);
}

// The kinds of the track's sections. Every section message ranks four deltas, and finding parent
// splits searches the section list by name, so the kinds are kept and worked out again only when a
// section's name, alias or type changed.
const std::vector<SectionKind>& SectionKinds() {
  static std::vector<SectionKind> kinds;
  return KeptPerRecord(kinds, TrackData.SectionList, SameSection, [](const TSectionData& section) {
    return SectionKind{section.Name,
                       section.Name,
                       section.Alias,
                       section.SectionType,
                       section.SectionType.contains(u'S'),
                       IsParentSplit(section),
                       section.SectionType.contains(u'C')};
  });
}

bool LosesMore(const SectionLoss& moving, const SectionLoss& above, bool byPercent) {
  if (byPercent) return moving.base > 0 && moving.ratio > above.ratio;
  return moving.delta > 0 && moving.delta > above.delta;
}

bool RanksAboveInFullOrder(const SectionLoss& moving, const SectionLoss& above, bool byPercent) {
  return moving.split &&
         (!above.split || above.parentSplit || above.base == 0 || LosesMore(moving, above, byPercent));
}

// Insertion order of `items` into `order` (their indexes): each item is appended and moved up while
// `movesUp` says so; items for which `pinned` holds stay where they were appended. The items passed
// over shift down one place each, so a long move costs one write per place.
template <typename MovesUp, typename Pinned>
void InsertionOrder(const std::vector<SectionLoss>& items, std::vector<uint32_t>& order, MovesUp movesUp,
                    Pinned pinned) {
  order.resize(items.size());
  for (size_t n = 0; n < items.size(); ++n) {
    const SectionLoss& item = items[n];
    size_t k = n;
    if (!pinned(item)) {
      for (; k > 0 && movesUp(item, items[order[k - 1]]); --k) order[k] = order[k - 1];
    }
    order[k] = uint32_t(n);
  }
}

// Orders the slots of `cars` by a key of each car, ascending, equal keys keeping slot order.
template <typename Key>
std::vector<qsizetype> SlotsByKey(const ArrayOfCompetitors& cars, Key key) {
  std::vector<qsizetype> bySlot(cars.size());
  std::iota(bySlot.begin(), bySlot.end(), 0);
  std::stable_sort(bySlot.begin(), bySlot.end(),
                   [&](qsizetype a, qsizetype b) { return key(cars.at(a)) < key(cars.at(b)); });
  return bySlot;
}

// The Rank of every car's record by its lap time, a missing time (0) taken as `missing`; of equal times
// the one set first (the smaller elapsed time at the lap's end) ranks first, so the ranks do not hang on
// the cars' order in the table (which a restore does not keep).
void RankLapTimes(ArrayOfCompetitors& cars, TLapTimes TCompetitorInfo::*record, int32_t missing) {
  const std::vector<qsizetype> bySlot = SlotsByKey(cars, [&](const TCompetitorInfo& car) {
    const TLapTimes& lap = car.*record;
    return std::pair(lap.LapTime == 0 ? int64_t(missing) : lap.LapTime, lap.ElapsedTime);
  });
  for (size_t place = 0; place < bySlot.size(); ++place) {
    (cars[bySlot[place]].*record).Rank = static_cast<int32_t>(place + 1);
  }
}

void RankRecord(TLapTimes TCompetitorInfo::*record) {
  const qsizetype count = TrackData.SectionList.size();
  const int32_t oneHour = OneHourOfTimeUnits(LiveSessionInfo.TimeFactor);
  for (TCompetitorInfo& car : Competitors) {
    TLapTimes& lap = car.*record;
    lap.Sections.resize(count);
    for (TSectionTimes& section : lap.Sections) {
      if (section.SectionTime == 0) section.SectionTime = oneHour;
    }
    if (lap.LapTime == 0) lap.LapTime = oneHour;
  }
  for (qsizetype s = 0; s < count; ++s) {
    const std::vector<qsizetype> bySlot = SlotsByKey(
        Competitors, [&](const TCompetitorInfo& car) { return (car.*record).Sections.at(s).SectionTime; });
    for (size_t place = 0; place < bySlot.size(); ++place) {
      (Competitors[bySlot[place]].*record).Sections[s].Rank = static_cast<int32_t>(place + 1);
    }
  }
  RankLapTimes(Competitors, record, oneHour);
}

// The reference car's slot: the running-order leader, in a race the car with the best lap; -1 when
// there is none.
int32_t ReferenceCarSlot() {
  const QString& runType = LiveSessionInfo.RunType;
  const TArrayOfScoreboard& order = runType.startsWith(u'R') ? FastLapOrder : LiveRunningOrder;
  if (runType.isEmpty() || order.size() < 2) return -1;
  const int32_t slot = order.at(1).Slot;
  return slot >= 0 && slot < Competitors.size() ? slot : -1;
}

void RankDeltas(QList<TSectionTimes>& delta, const QList<TSectionTimes>& base, bool byPercent,
                const std::vector<SectionKind>& kinds) {
  // Every section message ranks four deltas: the working lists keep their room between calls.
  static thread_local std::vector<SectionLoss> items, custom;
  static thread_local std::vector<uint32_t> order;
  items.clear();
  custom.clear();
  for (qsizetype i = 0; i < delta.size(); ++i) {
    SectionLoss item;
    item.index = i;
    item.delta = delta.at(i).SectionTime;
    item.base = i < base.size() ? base.at(i).SectionTime : 0;
    item.ratio = item.base != 0 ? static_cast<double>(item.delta) / item.base : 0.0;
    if (size_t(i) < kinds.size()) {
      item.split = kinds[i].split;
      item.parentSplit = kinds[i].parentSplit;
      item.custom = kinds[i].custom;
    }
    items.push_back(item);
    if (item.custom) custom.push_back(item);
  }
  TSectionTimes* sections = delta.data();
  const auto rank = [&](const std::vector<SectionLoss>& ranked) {
    for (size_t place = 0; place < order.size(); ++place)
      sections[ranked[order[place]].index].Rank = int32_t(place + 1);
  };
  InsertionOrder(
      items, order,
      [&](const SectionLoss& m, const SectionLoss& a) { return RanksAboveInFullOrder(m, a, byPercent); },
      [](const SectionLoss& item) { return item.parentSplit; });
  rank(items);
  InsertionOrder(
      custom, order, [&](const SectionLoss& m, const SectionLoss& a) { return LosesMore(m, a, byPercent); },
      [](const SectionLoss&) { return false; });
  rank(custom);
}

}  // namespace

void RankSectionDeltas(QList<TSectionTimes>& delta, const QList<TSectionTimes>& base, bool byPercent) {
  RankDeltas(delta, base, byPercent, SectionKinds());
}

void LapDifference(TLapTimes& result, TLapTimes& a, TLapTimes& b, bool byPercent) {
  const QList<TSectionData>& track = TrackData.SectionList;
  const std::vector<SectionKind>& kinds = SectionKinds();
  // Resizing a list shared with another record copies it even at the same size: only grow when short.
  const auto fit = [&](QList<TSectionTimes>& sections) {
    if (sections.size() != track.size()) sections.resize(track.size());
  };
  fit(result.Sections.Edit());
  fit(a.Sections.Edit());
  fit(b.Sections.Edit());
  TSectionTimes* out = result.Sections.data();
  for (qsizetype i = 0; i < track.size(); ++i) {
    if (out[i].Name != kinds[i].pooledName) out[i].Name = kinds[i].pooledName;
    out[i].SectionTime = a.Sections.at(i).SectionTime - b.Sections.at(i).SectionTime;
  }
  if (a.LapTime > 0 && b.LapTime > 0) result.LapTime = a.LapTime - b.LapTime;
  RankDeltas(result.Sections.Edit(), a.Sections, byPercent, kinds);
}

void RankFastLaps(ArrayOfCompetitors& cars) {
  RankLapTimes(cars, &TCompetitorInfo::FastLapData, OneHourOfTimeUnits(LiveSessionInfo.TimeFactor));
}

void RankSectionTimes() {
  RankRecord(&TCompetitorInfo::FastLapData);
  RankRecord(&TCompetitorInfo::OptimalLap);
  RankRecord(&TCompetitorInfo::RollingLap);
}

void UpdateLapDeltas(TCompetitorInfo& car) {
  LapDifference(car.OptimalVsSessionBest, car.OptimalLap, SessionBestLap, SectionRankByPercent);
  const int32_t slot = ReferenceCarSlot();
  if (slot < 0) return;
  TCompetitorInfo& reference = Competitors[slot];
  LapDifference(car.FastLapDelta, car.FastLapData, reference.FastLapData, SectionRankByPercent);
  LapDifference(car.OptimalLapDelta, car.OptimalLap, reference.OptimalLap, SectionRankByPercent);
  LapDifference(car.RollingLapDelta, car.RollingLap, reference.RollingLap, SectionRankByPercent);
}

void UpdateBestSections() {
  RankSectionTimes();
  for (TCompetitorInfo& car : Competitors) UpdateLapDeltas(car);
}

QString GetDriverClassification(const TCompetitorInfo&, const QString&) { return {}; }

}  // namespace tarvik
