// The section message "$S": one car's time through one section, with the time of day at its end.
// It fills the section record of the car's lap, teaches the session its start time, keeps section
// averages, records pit lane passages and writes the car's SectionLog row.
#include <optional>

#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "feed/session_start_time.h"
#include "feed/shared_feed_text.h"
#include "model/best_sections.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

// Section times from 36 000 000 time units up are not real passages and stay out of averages.
constexpr int32_t kLongestAveragedSection = 36000000;

struct SectionMessage {
  QByteArray session;
  QString number;
  int32_t transponder = -1;
  QString section;
  int32_t tod = 0;  // time of day at the section end
  int32_t sectionTime = 0;
  int32_t lap = 0;
};

TDateTime DateTimeOfDay(int64_t timeOfDay) {
  return LiveSessionInfo.StartDate + timeOfDay / (kMillisecondsPerDay * LiveSessionInfo.TimeFactor);
}

// The elapsed time of a time of day; nothing while the session start time is unknown, since a time of
// day is no elapsed time. After midnight the time of day starts again from 0: one day is added, as
// the crossings do, so that a night race's sections count on.
std::optional<int64_t> ElapsedOfDay(int64_t timeOfDay) {
  if (!SessionStartTimeKnown()) return std::nullopt;
  const int64_t elapsed = timeOfDay - LiveSessionInfo.StartTime - LiveSessionInfo.ElapsedOffset;
  return elapsed < 0 ? elapsed + int64_t{86400000} * LiveSessionInfo.TimeFactor : elapsed;
}

QString SectionStatus(const QString& carStatus) {
  if (carStatus == QLatin1String("Active")) return QStringLiteral("T");
  if (carStatus == QLatin1String("In Pit")) return QStringLiteral("P");
  return QStringLiteral("U");
}

const TSectionTimes* LapSection(const TCompetitorInfo& car, int64_t lap, int32_t section) {
  if (lap < 0 || lap >= car.LapTimes.size()) return nullptr;
  const QList<TSectionTimes>& sections = car.LapTimes.at(lap).Sections;
  return section >= 0 && section < sections.size() ? &sections.at(section) : nullptr;
}

const TCrossingInfo* LapCrossing(const TCompetitorInfo& car, int64_t lap, int32_t line) {
  if (lap < 0 || lap >= car.LapTimes.size() || line < 0) return nullptr;
  const QList<TCrossingInfo>& crossings = car.LapTimes.at(lap).Crossings;
  return line < crossings.size() ? &crossings.at(line) : nullptr;
}

void EnsureLapSection(TCompetitorInfo& car, int32_t lap) {
  const qsizetype sections = std::max<qsizetype>(TrackData.Sections, TrackData.SectionList.size());
  while (car.LapTimes.size() <= lap) {
    TLapTimes fresh;
    fresh.Sections.resize(sections);
    car.LapTimes.append(fresh);
  }
  GrowSections(car.LapTimes[lap].Sections, TrackData.SectionList.size());
}

// The values a section record and a pit stop record share.
void FillPassage(TSectionTimes& record, const TCompetitorInfo& car, const SectionMessage& m) {
  record.Name = m.section;
  record.StartElapsed = m.tod - m.sectionTime;
  record.EndElapsed = m.tod;
  record.GapOnTrack = car.GapOnTrack;
  record.PriorCar = car.PriorCar;
  record.StartDateTime = DateTimeOfDay(record.StartElapsed);
  record.EndDateTime = DateTimeOfDay(record.EndElapsed);
  record.TOD = m.tod;
  record.SectionTime = m.sectionTime;
  record.PushToPass = car.PushToPass;
}

// The session learns its start time from the first car that ends a section at the control line, and
// corrects the elapsed offset after a red period stopped the session clock.
void LearnSessionClock(const TCompetitorInfo& car, const TSectionData& section, int32_t tod) {
  const QString& flag = LiveSessionInfo.TrackStatus;
  if (flag.isEmpty() || flag == QLatin1String("U") || car.ElapsedTime < 0) return;
  if (section.End != car.Telemetry.LastLine || section.End != TrackData.ControlLine) return;
  const int64_t start = tod - car.ElapsedTime;
  if (!SessionStartTimeKnown()) {
    LearnSessionStartTime(start);
  } else if (LiveSessionInfo.RedTime > 0 &&
             LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset != start) {
    LiveSessionInfo.ElapsedOffset = static_cast<int32_t>(start - LiveSessionInfo.StartTime);
  }
}

bool IsGreen(const QString& flag) { return flag == QLatin1String("G") || flag == QLatin1String("GREEN"); }
bool IsYellow(const QString& flag) { return flag == QLatin1String("Y") || flag == QLatin1String("YELLOW"); }

// Integer average of up to `limit` section times from lap `fromLap` downwards that `take` accepts.
template <typename Take>
std::optional<int32_t> AverageBack(const TCompetitorInfo& car, int32_t fromLap, int32_t section,
                                   int32_t limit, Take take) {
  int64_t sum = 0;
  int32_t count = 0;
  for (int32_t lap = fromLap; lap > 0 && count < limit; --lap) {
    const TSectionTimes* record = LapSection(car, lap, section);
    if (record == nullptr || record->SectionTime <= 0 || record->SectionTime >= kLongestAveragedSection)
      continue;
    if (!take(*record)) continue;
    sum += record->SectionTime;
    ++count;
  }
  if (count == 0) return std::nullopt;
  return static_cast<int32_t>(sum / count);
}

// Grows a reference lap's sections to reach `section`, naming the new entries after the track's.
TSectionTimes& GrowNamed(TLapTimes& lap, int32_t section) {
  const qsizetype before = lap.Sections.size();
  GrowSections(lap.Sections, section + 1);
  for (qsizetype i = before; i < lap.Sections.size() && i < TrackData.SectionList.size(); ++i)
    lap.Sections[i].Name = TrackData.SectionList.at(i).Name;
  return lap.Sections[section];
}

void UpdateAverages(TCompetitorInfo& car, int32_t section, int32_t averagingLap) {
  const TSectionTimes* atLap = LapSection(car, averagingLap, section);
  const bool ovalQualifying = TrackData.Oval && LiveSessionInfo.RunType == QLatin1String("Q");
  if ((atLap != nullptr && IsGreen(atLap->TrackStatus)) || ovalQualifying) {
    const auto average = AverageBack(car, averagingLap, section, LapsToAverage, [&](const TSectionTimes& r) {
      return (r.Status == QLatin1String("T") || r.Status == QLatin1String("Active")) &&
             (IsGreen(r.TrackStatus) || ovalQualifying);
    });
    if (!average) return;
    TSectionTimes& green = GrowNamed(car.LastGreenLap, section);
    green.SectionTime = *average;
    green.SectionIndex = car.Laps + 1;
    car.LastGreenLap.Lap = car.Laps + 1;
    TSectionTimes& reference = GrowNamed(ReferenceLap, section);
    if (reference.SectionTime == 0) reference.SectionTime = *average;
    return;
  }
  const bool noCautionAverage =
      section >= SectionAverages.Sections.size() || SectionAverages.Sections.at(section).SectionTime == 0;
  if (!noCautionAverage && car.Rank != 1) return;
  const auto average = AverageBack(
      car, averagingLap, section, SectionAverageLaps,
      [](const TSectionTimes& r) { return r.Status == QLatin1String("T") && IsYellow(r.TrackStatus); });
  if (average) GrowNamed(SectionAverages, section).SectionTime = *average;
}

// Best-lap section time over the current one: how the car runs against its best in this section.
void UpdatePaceFactor(TCompetitorInfo& car, int32_t section, const TSectionTimes& record) {
  car.Telemetry.SectionPaceRatio = 1;
  const int32_t best =
      section < car.FastLapData.Sections.size() ? car.FastLapData.Sections.at(section).SectionTime : 0;
  const TSectionTimes* current = LapSection(car, car.Laps, section);
  if (best > 0 && current != nullptr && current->SectionTime > 0 &&
      record.ElapsedTime >= car.Telemetry.LastLineTOD)
    car.Telemetry.SectionPaceRatio = static_cast<double>(best) / current->SectionTime;
}

// The section's share of the car's pace and of the section averages.
void FinishSection(TCompetitorInfo& car, int32_t s, const SectionMessage& m) {
  const TSectionData& section = TrackData.SectionList.at(s);
  const bool endsLap = section.End == TrackData.ControlLine;
  const int32_t averagingLap = endsLap ? car.Laps : car.Laps + 1;
  if (endsLap) car.TOD = m.tod;
  UpdatePaceFactor(car, s, car.LapTimes.at(m.lap).Sections.at(s));
  UpdateAverages(car, s, averagingLap);
}

void FileSection(int32_t slot, int32_t s, const SectionMessage& m) {
  TCompetitorInfo& car = Competitors[slot];
  EnsureLapSection(car, m.lap);
  TSectionTimes& record = car.LapTimes[m.lap].Sections[s];
  record.Name = m.section;
  if (record.ElapsedTime == 0) {
    if (const auto elapsed = ElapsedOfDay(m.tod)) record.ElapsedTime = static_cast<int32_t>(*elapsed);
  }
  record.TOD = m.tod;
  if (LiveSessionInfo.TrackStatus == QLatin1String("U")) car.TOD = m.tod;
  record.SectionTime = m.sectionTime;
  record.PushToPass = car.PushToPass;

  const TSectionData& section = TrackData.SectionList.at(s);
  LearnSessionClock(car, section, m.tod);

  FillPassage(record, car, m);
  record.SectionIndex = m.lap;
  record.Status = SectionStatus(car.Status);
  record.TrackStatus = LiveSessionInfo.TrackStatus;
  if (car.MinimumGap <= 0 || record.GapOnTrack < car.MinimumGap) {
    car.MinimumGap = record.GapOnTrack;
    car.MinimumGapCar = record.PriorCar;
  }

  GrowSections(SessionBestLap.Sections, TrackData.SectionList.size());
  GrowSections(car.OptimalLap.Sections, TrackData.SectionList.size());
  UpdateCarBestSections(car, s);
  FinishSection(Competitors[slot], s, m);
}

// Fuel of the lap: a drive-through carries the count on, a stop (not under red) starts it afresh.
void CountPitFuel(TCompetitorInfo& car, int32_t pitSection, int32_t lap) {
  if (car.Laps < 0 || car.Laps >= car.LapTimes.size()) return;
  const TSectionTimes* passage = LapSection(car, lap, pitSection);
  if (passage == nullptr) return;
  if (passage->SectionTime < MinimumPitTime) {
    if (lap <= 0 || lap >= car.LapTimes.size() || car.LapTimes.at(lap).FuelUsed != 0) return;
    const TLapTimes& before = car.LapTimes.at(lap - 1);
    const double length = LiveSessionInfo.TrackLength;
    if (before.TrackStatus == QLatin1String("G") && car.FuelEconomyGreen > 0)
      car.LapTimes[lap].FuelUsed = before.FuelUsed + length / car.FuelEconomyGreen;
    else if (car.FuelEconomyYellow > 0)
      car.LapTimes[lap].FuelUsed = before.FuelUsed + length / car.FuelEconomyYellow;
    return;
  }
  const TCrossingInfo* pitIn = LapCrossing(car, lap, PitInLineIndex);
  if (pitIn == nullptr || pitIn->TrackStatus == QLatin1String("R")) return;
  if (car.LapTimes.at(car.Laps).FuelUsed > 0) car.LapTimes[car.Laps].FuelUsed = 0;
}

bool HasCrossing(const TCrossingInfo* crossing) {
  return crossing != nullptr && (crossing->ElapsedTime > 0 || !crossing->TimeLine.isEmpty());
}

void RecordPitPassage(TCompetitorInfo& car, int32_t s, const SectionMessage& m) {
  QList<TSectionTimes>& stops = car.PitStopTimes;
  const int32_t lastLapBefore = TrackData.PitControlLine != TrackData.ControlLine ? m.lap - 1 : m.lap;
  if (stops.isEmpty() || stops.last().SectionIndex < lastLapBefore) stops.append(TSectionTimes());
  TSectionTimes& stop = stops.last();
  FillPassage(stop, car, m);
  stop.Status = car.Status;
  stop.ElapsedTime = static_cast<int32_t>(ElapsedOfDay(m.tod).value_or(0));
  if (stop.SectionIndex == 0) stop.SectionIndex = m.lap;
  const TCrossingInfo* pitIn = LapCrossing(car, m.lap, FindTimeLine(PitInLine));
  stop.TrackStatus = HasCrossing(pitIn) ? pitIn->TrackStatus.text() : LiveSessionInfo.TrackStatus;

  CountPitFuel(car, s, m.lap);
  car.LastPitLap = std::max<int64_t>(car.LastPitLap, m.lap);
}

void WriteSectionLogRow(const TCompetitorInfo& car, const SectionMessage& m) {
  SectionLogRow row;
  row.SessionCode = QString::fromLatin1(m.session);
  row.Number = m.number;
  row.Driver = car.Driver;
  row.TransponderID = m.transponder;
  row.Section = m.section;
  if (const std::optional<int64_t> elapsed = ElapsedOfDay(m.tod))
    row.ElapsedTime = std::max<int64_t>(*elapsed, 0);
  row.TOD = m.tod;
  row.SectionTime = m.sectionTime;
  row.Lap = m.lap;
  row.TrackStatus = LiveSessionInfo.TrackStatus;
  row.Status = car.Status;
  row.GapOnTrack = car.GapOnTrack;
  row.PriorCar = car.PriorCar;
  row.LapStatus = car.LapStatus;
  row.TireType = car.TireType;
  row.OT_Status = car.OT_Status;
  // A row that cannot be written is lost; the model keeps the section.
  SessionDatabase.Defer([row = std::move(row)] { UpsertSectionLogRow(SessionDatabase, row); }, [] {});
}

}  // namespace

void TKastrow::ProcessSection(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(1);
  const QByteArray kind = fields.Next();
  fields.Skip(1);
  SectionMessage m;
  m.session = fields.Next();
  m.number = SharedFeedText(fields.Next());
  const QByteArray transponder = TrimFeedText(fields.Next());
  m.section = SharedFeedText(fields.Next());
  const QByteArray tod = fields.Next();
  const QByteArray sectionTime = fields.Next();
  const QByteArray laps = fields.Next();
  if (kind == "R" || sectionTime.isEmpty() || sectionTime == "0") return;
  m.transponder = FeedFields(transponder).TryNextHex().value_or(-1);

  const int32_t slot = FeedVersion == "1.3" ? FindOrAddFeedCar(*this, m.number, -1, true, m.transponder)
                                            : FindOrAddFeedCar(*this, m.number, -1, false);
  if (slot < 0) return;
  TCompetitorInfo& car = Competitors[slot];
  const std::optional<int32_t> timeOfDay = FeedFields(tod).TryNextHex();
  if (car.ElapsedTime < 0 && LiveSessionInfo.RunType.toUpper() == QLatin1String("R")) {
    if (timeOfDay) car.TOD = *timeOfDay;
    DecoderResultText = QStringLiteral("not crossed S/F yet");
  }
  m.tod = ParseNumber(tod, true);
  m.sectionTime = ParseNumber(sectionTime, true);
  const std::optional<int32_t> completed = FeedFields(laps).TryNextHex();
  int64_t lap = completed ? int64_t{*completed} + 1 : int64_t{car.Laps} + 1;
  if (LiveSessionInfo.ElapsedTime <= 0) --lap;
  if (lap < 0 || lap > kMaxLapNumber) {
    ++ErrorCount;  // a lap number no race reaches would grow the lap list without bound
    return;
  }
  m.lap = static_cast<int32_t>(lap);

  const int32_t s = FindSection(m.section);
  if (s >= 0 && s < TrackData.SectionList.size()) FileSection(slot, s, m);
  if (m.section == PitLane && !LiveSessionInfo.TrackStatus.isEmpty() &&
      QStringLiteral("GRY").contains(LiveSessionInfo.TrackStatus.front()))
    RecordPitPassage(Competitors[slot], s, m);
  if (UpdateDatabase) {
    if (!SectionLogTable.IsOpen()) return;
    WriteSectionLogRow(Competitors.at(slot), m);
  }
  UpdateLapDeltas(Competitors[slot]);
}

}  // namespace tarvik
