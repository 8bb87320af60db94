#include "model/team_car_copy.h"

#include <QImage>
#include <QList>
#include <QString>
#include <type_traits>

#include "model/model_globals.h"
#include "model/snapshot_codec.h"

namespace tarvik {

namespace {

// The fields the packed layout does not list are refreshed by name below; a field added to these
// records must be added there too (or to the packed layout).
static_assert(sizeof(TCompetitorInfo) == 6824,
              "a field was added to TCompetitorInfo: refresh it in the team car copy");
static_assert(sizeof(TTelemetryData) == 456,
              "a field was added to TTelemetryData: refresh it in the team car copy");
static_assert(sizeof(TLapTimes) == 256, "a field was added to TLapTimes: refresh it in the team car copy");

// Whether two implicitly shared values hold the very same data, so that assigning one to the other
// would change nothing.
bool SameData(const QString& a, const QString& b) {
  return a.constData() == b.constData() && a.size() == b.size() && a.isNull() == b.isNull();
}
bool SameData(const QImage& a, const QImage& b) { return a.cacheKey() == b.cacheKey(); }
template <typename T>
bool SameData(const QList<T>& a, const QList<T>& b) {
  return a.isSharedWith(b);
}
template <typename T>
bool SameData(const TRecordList<T>& a, const TRecordList<T>& b) {
  return a.Identity() == b.Identity() && a.size() == b.size();
}

template <typename T>
void Refresh(T& to, const T& from);

// Fields kept beside the packed ones.
template <typename Record>
void RefreshOwnFields(Record&, const Record&) {}
void RefreshOwnFields(TTelemetryData& to, const TTelemetryData& from) {
  to.ShownDistance = from.ShownDistance;
}
void RefreshOwnFields(TCompetitorInfo& to, const TCompetitorInfo& from) {
  Refresh(to.BestSectionScans, from.BestSectionScans);
  Refresh(to.SectionLapScans, from.SectionLapScans);
  Refresh(to.StintLapScans, from.StintLapScans);
  // AverageLapSum stays the copy's own: it goes with the writes its own lap list tracked, and the copy
  // reads its laps again from the first one the copy brought in.
}

// Each field of `to` with the same field of `from`: a field lies at the same offset in every record
// of its type.
template <typename Record>
void RefreshRecord(Record& to, const Record& from) {
  const char* toStart = reinterpret_cast<const char*>(&to);
  const char* fromStart = reinterpret_cast<const char*>(&from);
  auto fromField = [&](const auto& field) -> const auto& {
    using Field = std::remove_cvref_t<decltype(field)>;
    return *reinterpret_cast<const Field*>(fromStart + (reinterpret_cast<const char*>(&field) - toStart));
  };
  // An unused run is a view of the record's runs (TUnusedRuns), which lie at the same offset.
  auto refreshField = [&](auto& field) {
    if constexpr (UnusedRunView<std::remove_cvref_t<decltype(field)>>)
      field.Runs() = fromField(field.Runs());
    else
      Refresh(field, fromField(field));
  };
  PackedFields(to, refreshField);
  RefreshOwnFields(to, from);
}

// Plain values (a pooled text among them) are assigned; a text, list or picture only when it holds other data
// than the car's, so an unchanged one costs a comparison instead of a reference count taken and dropped.
template <typename T>
void Refresh(T& to, const T& from) {
  if constexpr (std::same_as<T, TLapList> || std::same_as<T, TSortedLapList>) {
    to.CopyFrom(from);
  } else if constexpr (PackedRecord<T>) {
    RefreshRecord(to, from);
  } else if constexpr (RawField<T> || UnusedBytesRun<T> || std::same_as<T, TInternedText>) {
    to = from;
  } else if (!SameData(to, from)) {
    to = from;
  }
}

}  // namespace

void CopyTeamCar(const TCompetitorInfo& car) {
  if (&car != &TeamCar) Refresh(TeamCar, car);
}

}  // namespace tarvik
