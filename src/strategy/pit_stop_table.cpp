/*
 * Turns the live model into rows of a memory table, one per car and stop lap. A refresh indexes
 * the existing rows by car and lap, walks the cars taken, writes each open row through RowWriter,
 * and computes the totals last, once the in-lap, pit-lane and out-lap cells are in place. Rows are
 * added or rewritten, not removed. The car, lap and track data come from shared globals, so the
 * table must have been created for the same track sections. Unwritten cells stay null, and the
 * later steps read null as "not known yet".
 */
#include "strategy/pit_stop_table.h"

#include <QCoreApplication>
#include <QHash>
#include <QLatin1String>
#include <algorithm>

#include "common/install_location.h"
#include "grids/team_car_list.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr double kLitresPerGallon = 3.7854118;

// The width is applied by Cut when a value is written; the table itself is given just the name and
// type.
struct FieldSpec {
  const char* name;
  MemFieldType type;
  int width;  // text columns are cut to it; 0 = not cut
};

// Every column before the section columns, and the one after them.
const FieldSpec kLeadingFields[] = {
    {"P", MemFieldType::kString, 3},         {"Car", MemFieldType::kString, 0},
    {"Driver", MemFieldType::kString, 16},   {"Stop", MemFieldType::kInteger, 0},
    {"Lap", MemFieldType::kInteger, 0},      {"BaseLap", MemFieldType::kFloat, 0},
    {"InLap", MemFieldType::kFloat, 0},      {"PitLane", MemFieldType::kFloat, 0},
    {"OutLap", MemFieldType::kFloat, 0},     {"Total", MemFieldType::kFloat, 0},
    {"Average", MemFieldType::kFloat, 0},    {"TimeLost", MemFieldType::kFloat, 0},
    {"Pit-4", MemFieldType::kFloat, 0},      {"Pit-3", MemFieldType::kFloat, 0},
    {"Pit-2", MemFieldType::kFloat, 0},      {"Pit-1", MemFieldType::kFloat, 0},
    {"Pit+1", MemFieldType::kFloat, 0},      {"Pit+2", MemFieldType::kFloat, 0},
    {"Pit+3", MemFieldType::kFloat, 0},      {"Pit+4", MemFieldType::kFloat, 0},
    {"Flag", MemFieldType::kString, 1},      {"InRank", MemFieldType::kInteger, 0},
    {"OutRank", MemFieldType::kInteger, 0},  {"ElapsedTime", MemFieldType::kFloat, 0},
    {"GapOnTrack", MemFieldType::kFloat, 0}, {"LSP", MemFieldType::kInteger, 0},
    {"GL", MemFieldType::kInteger, 0},       {"YL", MemFieldType::kInteger, 0},
    {"FuelUsed", MemFieldType::kFloat, 0},   {"FuelEconomy", MemFieldType::kFloat, 0},
    {"TOD", MemFieldType::kFloat, 0},        {"Tire", MemFieldType::kString, 2},
};
const FieldSpec kEngineField = {"Engine", MemFieldType::kString, 20};

const QString kInPrefix = QStringLiteral("IN_");
const QString kOutPrefix = QStringLiteral("OUT_");

// At least 1, so that Seconds cannot divide by zero.
double TimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
// Stored times are thousandths of a second multiplied by the time factor: 905000 units at factor
// 10 are 90.5 seconds, and so are 90500 units at factor 1.
double Seconds(int64_t units) { return static_cast<double>(units) / 1000.0 / TimeFactor(); }

// A 20-letter driver name keeps its first 16 letters; a field without a width passes through
// whole. "Engine" is tested apart because it is not in the leading list.
QString Cut(const QString& text, const char* field) {
  for (const FieldSpec& spec : kLeadingFields) {
    if (QLatin1String(spec.name) == QLatin1String(field) && spec.width > 0) return text.left(spec.width);
  }
  return QLatin1String(field) == QLatin1String("Engine") ? text.left(kEngineField.width) : text;
}

// The lap number is the list index. Callers may ask for laps before the start or not yet run, such
// as stop - 4 or stop + 5, and get nullptr; the pointer points into the car's own list and must
// not outlive a change to it.
const TLapTimes* LapOf(const TCompetitorInfo& car, int64_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() ? &car.LapTimes.at(lap) : nullptr;
}

// Nothing means the lap or section is not there; a time of 0 is returned as it is, so callers that
// need a real time test for it.
std::optional<int32_t> SectionOf(const TLapTimes* lap, int section) {
  if (!lap || section < 0 || section >= lap->Sections.size()) return std::nullopt;
  return lap->Sections.at(section).SectionTime;
}

// Writes the values of one row.
class RowWriter {
 public:
  RowWriter(MemTable& table, int row) : table_(table), row_(row) {}
  // Text is cut here, while the overload taking a QString field writes the value unchanged.
  void Set(const char* field, const QVariant& value) {
    table_.SetValue(row_, QString::fromLatin1(field),
                    value.typeId() == QMetaType::QString ? QVariant(Cut(value.toString(), field)) : value);
  }
  void Set(const QString& field, const QVariant& value) { table_.SetValue(row_, field, value); }
  void Seconds(const char* field, std::optional<int64_t> units) {
    if (units) Set(field, tarvik::Seconds(*units));
  }
  // A lap time, only for a lap the car holds with a time above 0.
  void LapTime(const QString& field, const TLapTimes* lap) {
    // The namespace has to be spelled out because the member called Seconds hides the free
    // function. A lap without a time leaves the cell as it was, which keeps "Pit+4" null and the
    // row open.
    if (lap && lap->LapTime > 0) Set(field, tarvik::Seconds(lap->LapTime));
  }
  // A section time, only above 0 and below an hour.
  void SectionTime(const QString& field, std::optional<int32_t> units) {
    // The limit grows with the time factor because the units do: at factor 10 an hour is 36000000
    // units.
    if (units && *units > 0 && *units < 3600000.0 * TimeFactor()) Set(field, tarvik::Seconds(*units));
  }
  void Rank(const char* field, const TLapTimes* lap) {
    if (lap) Set(field, lap->Rank);
  }

 private:
  MemTable& table_;
  int row_;
};

// Green and yellow laps of the stint from `first` to `last` and the fuel used over them.
void WriteStint(RowWriter& row, const TCompetitorInfo& car, int32_t first, int32_t last) {
  // A lap without a record counts as green, so green and yellow add up to the stint length.
  int32_t green = 0, yellow = 0;
  for (int32_t lap = first; lap <= last; ++lap) {
    const TLapTimes* record = LapOf(car, lap);
    (record && record->TrackStatus.startsWith(u'Y') ? yellow : green) += 1;
  }
  row.Set("LSP", last - first + 1);
  row.Set("YL", yellow);
  row.Set("GL", green);
  // Both economies must be known, even for a stint without yellow laps; otherwise the cell is left
  // alone. With length 2.5, 12 green laps at economy 5 and 3 yellow laps at 10 use 6 + 0.75 = 6.75
  // gallons, written as about 25.55 litres when metric is on.
  if (car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0) {
    const double length = LiveSessionInfo.TrackLength;
    double fuel = green * length / car.FuelEconomyGreen + yellow * length / car.FuelEconomyYellow;
    if (LiveSessionInfo.Metric) fuel *= kLitresPerGallon;
    row.Set("FuelUsed", fuel);
  }
}

// The tyre of the stop lap, else of the lap before.
void WriteTire(RowWriter& row, const TCompetitorInfo& car, int64_t lap) {
  for (int64_t each : {lap, lap - 1}) {
    const TLapTimes* record = LapOf(car, each);
    if (record && !record->TireType.isEmpty()) {
      row.Set("Tire", record->TireType.text());
      return;
    }
  }
}

// The car at a place of the lap chart table's lap, looked up by number in the live table.
const TCompetitorInfo* CarAtPlace(const QList<TLapInfo>& places, int place) {
  if (place < 0 || place >= places.size()) return nullptr;
  const int32_t slot = FindCompetitor(places.at(place).Number);
  return slot >= 0 ? &Competitors.at(slot) : nullptr;
}

// The leader of a lap: the car at place 1, or, when that place is empty, the first car found at
// place 0, 2, 3 ... within the lap's places.
const TCompetitorInfo* LapLeader(const QList<TLapInfo>& places) {
  // Once a place with a number is found the search ends: if that car is not in the live table the
  // result is nullptr, and no further place is tried.
  if (places.size() > 1 && !places.at(1).Number.isEmpty()) return CarAtPlace(places, 1);
  for (int place = 0; place < places.size(); ++place) {
    if (place != 1 && !places.at(place).Number.isEmpty()) return CarAtPlace(places, place);
  }
  return nullptr;
}

// The base lap against the leader: the leader's lap that was running when the car finished its stop
// lap (the last leader lap that ended before it), or its lap before when that one was not a track
// lap; -1 when the leader finished the stop lap after the car.
std::optional<double> LeaderBaseLap(const TCompetitorInfo& car, int32_t stopLap) {
  const TLapTimes* own = LapOf(car, stopLap);
  if (!own || stopLap >= LapPositions.size()) return std::nullopt;
  const TCompetitorInfo* reference = CarAtPlace(LapPositions.at(stopLap), 1);
  if (!reference) return std::nullopt;
  const TLapTimes* referenceLap = LapOf(*reference, stopLap);
  // -1 goes into "BaseLap" as a mark; WorkOutTotals and SetBaseLapTime need a base above 0, so it
  // yields no time lost.
  if (referenceLap && referenceLap->ElapsedTime > own->ElapsedTime) return -1.0;
  // The walk starts one lap after the stop, held to the last lap of the lap chart.
  int32_t t = std::min<int32_t>(stopLap + 1, static_cast<int32_t>(LapPositions.size()) - 1);
  if (LapPositions.at(t).size() >= 2) {
    if (const TCompetitorInfo* leader = LapLeader(LapPositions.at(t))) reference = leader;
  }
  // Goes forward while the reference car's lap t ended before the car's stop lap did, switching to
  // the car at place 1 of each new lap. If the car ended lap 30 at 3000 and the leader ended lap
  // 31 at 2950 and lap 32 at 3040, lap 31 passes and the walk ends with t = 32.
  for (const TLapTimes* lap = LapOf(*reference, t);
       lap && lap->ElapsedTime > 0 && lap->ElapsedTime < own->ElapsedTime; lap = LapOf(*reference, t)) {
    ++t;
    if (t < LapPositions.size() && LapPositions.at(t).size() > 1) {
      if (const TCompetitorInfo* leader = CarAtPlace(LapPositions.at(t), 1)) reference = leader;
    }
  }
  // Steps back from the lap that failed the test to the last one that passed, 31 in the example
  // above. It is read from the reference car held at the end of the walk.
  --t;
  const TLapTimes* base = LapOf(*reference, t);
  // The test on t keeps the step back from reaching lap 0.
  if (base && base->LapStatus != QLatin1String("T") && t >= 2) base = LapOf(*reference, t - 1);
  if (!base) return std::nullopt;
  return Seconds(base->LapTime);
}

// Decides how WriteStopTimes spreads a stop over laps: when true the in-lap section belongs to the
// stop lap L and the out-lap section to L + 1.
bool PitLaneCrossesFinishLine() {
  return TrackData.PitControlLine != TrackData.ControlLine && PitOutLineIndex <= PitInLineIndex;
}

// The in-lap, out-lap, position and section values of a stop on lap L.
void WriteStopTimes(RowWriter& row, const TCompetitorInfo& car, int32_t stop, const PitStopOptions& options) {
  const TLapTimes* lap = LapOf(car, stop);
  const TLapTimes* next = LapOf(car, stop + 1);
  const int32_t inLap = TrackData.InLapIndex;
  const int32_t outLap = TrackData.OutLapIndex;
  const qsizetype sections = TrackData.SectionList.size();
  if (PitLaneCrossesFinishLine()) {
    if (const auto time = SectionOf(lap, inLap)) row.Set("InLap", Seconds(*time));
    // Until the car has a record for lap L + 1 the out-lap stays empty, so no total is worked out;
    // a later refresh fills it, as the row is still open.
    if (const auto time = SectionOf(next, outLap)) row.Set("OutLap", Seconds(*time));
    row.Rank("InRank", LapOf(car, stop - 1));
    row.Rank("OutRank", next);
    for (int k = 0; k < sections; ++k) {
      row.SectionTime(kInPrefix + QString::number(k), SectionOf(lap, k));
      row.SectionTime(kOutPrefix + QString::number(k), SectionOf(next, k));
    }
    for (int n = 1; n <= 4; ++n) {
      // Lap L + 1 is the out-lap here, so the laps after the stop begin at L + 2: for a stop on
      // lap 20, "Pit-1" is lap 19, "Pit+1" is lap 22 and "Pit+4" is lap 25. With the post-pit
      // option off "Pit+4" stays null, and the row is written again at each refresh.
      if (options.ShowPrePitLaptimes) row.LapTime(QStringLiteral("Pit-%1").arg(n), LapOf(car, stop - n));
      if (options.ShowPostPitLaptimes) row.LapTime(QStringLiteral("Pit+%1").arg(n), LapOf(car, stop + n + 1));
    }
    return;
  }
  if (lap) {
    const auto inTime = SectionOf(lap, inLap);
    if (PitInLineIndex > PitOutLineIndex && inTime && *inTime > 0) {
      row.Set("InLap", Seconds(*inTime));
    } else if (PitInLineIndex < PitOutLineIndex) {
      if (const auto time = SectionOf(next, inLap)) row.Set("InLap", Seconds(*time));
    }
    const auto outTime = SectionOf(lap, outLap);
    // Written even when no branch finds a time: an out-lap of 0 keeps WorkOutTotals from forming a
    // total out of an incomplete stop.
    double out = 0;
    if (PitInLineIndex > PitOutLineIndex && outLap > 0 && outTime && *outTime > 0) {
      out = Seconds(*outTime);
    } else if (PitInLineIndex < PitOutLineIndex && outTime) {
      // A section time of 0 on the stop lap falls back to the same section of the next lap, and to
      // 0 if that is not there either.
      out = *outTime > 0 ? Seconds(*outTime) : Seconds(SectionOf(next, outLap).value_or(0));
    }
    row.Set("OutLap", out);
    row.Rank("InRank", LapOf(car, stop - 1));
    row.Rank("OutRank", next);
    for (int k = 0; k < sections; ++k) {
      row.SectionTime(kInPrefix + QString::number(k), SectionOf(lap, k));
      row.SectionTime(kOutPrefix + QString::number(k), SectionOf(lap, k));
    }
  }
  // The stop takes up one lap here, so the laps after it begin at L + 1: for a stop on lap 20,
  // "Pit+1" is lap 21 and "Pit+4" is lap 24.
  for (int n = 1; n <= 4; ++n) {
    row.LapTime(QStringLiteral("Pit-%1").arg(n), LapOf(car, stop - n));
    row.LapTime(QStringLiteral("Pit+%1").arg(n), LapOf(car, stop + n));
  }
}

// The control character keeps the two parts apart: without it car "1" on lap 23 and car "12" on
// lap 3 would both give "123".
QString KeyOf(const QString& car, int32_t lap) { return car + u'\x1f' + QString::number(lap); }

// The rows of the table by car and lap, and whether a row is complete ("Pit+4" holds a value).
class RowIndex {
 public:
  // Read once per refresh. The index stores row numbers, so it holds only while the rows keep
  // theirs; if two rows share a key, the later one is used.
  explicit RowIndex(MemTable& table) : table_(table) {
    for (int row = 0; row < table.RowCount(); ++row) {
      rows_.insert(KeyOf(table.Value(row, "Car").toString(), table.Value(row, "Lap").toInt()), row);
    }
  }
  // The row to write for the car's lap, or nothing when that row is complete.
  std::optional<int> RowFor(const QString& car, int32_t lap) {
    const QString key = KeyOf(car, lap);
    const auto found = rows_.constFind(key);
    if (found == rows_.constEnd()) {
      // The new row is indexed at once, so a second stop of the same car on the same lap finds it
      // instead of adding another.
      const int row = table_.AppendRow();
      rows_.insert(key, row);
      return row;
    }
    if (!table_.Value(*found, "Pit+4").isNull()) return std::nullopt;
    return *found;
  }

 private:
  MemTable& table_;
  QHash<QString, int> rows_;
};

// Car and Lap are the key the next refresh reads back from the table. Both must be written exactly
// as they were passed to RowFor, which is why "Car" has no cut width: a shortened number would not
// match, and the stop would get a new row each time.
void WriteCarColumns(RowWriter& row, const TCompetitorInfo& car, int32_t lap, int32_t stop) {
  row.Set("Car", car.Number);
  row.Set("Driver", car.LastName);
  row.Set("Lap", lap);
  row.Set("Stop", stop);
}

void AddStopRows(MemTable& table, RowIndex& rows, const TCompetitorInfo& car, const PitStopOptions& options) {
  const QList<TSectionTimes>& stops = car.PitStopTimes;
  for (int index = 0; index < stops.size(); ++index) {
    const TSectionTimes& stop = stops.at(index);
    const int32_t lap = stop.SectionIndex;
    // A stop without a lap of 1 or more has no usable key or lap records.
    if (lap < 1) continue;
    const std::optional<int> rowNumber = rows.RowFor(car.Number, lap);
    if (!rowNumber) continue;
    RowWriter row(table, *rowNumber);
    const TLapTimes* stopLap = LapOf(car, lap);
    if (stopLap) row.Set("P", QString::number(stopLap->Rank));
    WriteCarColumns(row, car, lap, index);
    // The stop's own elapsed time comes first. Failing that, the two date-times are subtracted;
    // they count days, so 0.01 is 864 seconds.
    if (stop.ElapsedTime > 0) {
      row.Set("ElapsedTime", Seconds(stop.ElapsedTime));
    } else if (LiveSessionInfo.StartDateTime > 0 && stop.StartDateTime > 0) {
      // A stop reported before its pit entry was seen has no date-time to count from.
      row.Set("ElapsedTime", (stop.StartDateTime - LiveSessionInfo.StartDateTime) * 86400.0);
    }
    // The stint runs from the lap after the previous stop up to this one: stops on laps 10 and 25
    // give 15 laps, 11 to 25. For the first stop it starts at lap 1.
    const int32_t sinceLast = index == 0 ? lap : lap - stops.at(index - 1).SectionIndex;
    WriteStint(row, car, lap - sinceLast + 1, lap);
    std::optional<double> baseLap;
    // Only a race ("R") with the option on compares against the leader; otherwise the base is the
    // car's own lap before the stop, which a stop on lap 1 does not have.
    if (LiveSessionInfo.RunType == QLatin1String("R") && options.TimeLostVsLeader) {
      baseLap = LeaderBaseLap(car, lap);
    } else if (const TLapTimes* before = lap > 1 ? LapOf(car, lap - 1) : nullptr) {
      baseLap = Seconds(before->LapTime);
    }
    // In an open row this replaces a base lap entered through SetBaseLapTime; without a new value
    // the old one stays.
    if (baseLap) row.Set("BaseLap", *baseLap);
    row.Set("PitLane", Seconds(stop.SectionTime));
    if (stop.TOD > 0) {
      row.Set("TOD", Seconds(stop.TOD));
    } else if (stopLap) {
      row.Set("TOD", Seconds(stopLap->TOD));
    }
    // The column's width of 1 keeps just the first letter of the status.
    row.Set("Flag", stop.TrackStatus.text());
    row.Set("GapOnTrack", Seconds(stop.GapOnTrack));
    WriteStopTimes(row, car, lap, options);
    WriteTire(row, car, lap);
    row.Set("Engine", car.Engine);
  }
}

bool SessionEnded() {
  const QString& flag = LiveSessionInfo.TrackStatus;
  return flag.startsWith(u'C') || flag.startsWith(u'K') || flag.startsWith(u'U');
}

// The laps since the car's last stop, as one more row, once the car has taken the flag.
void AddSessionEndRow(MemTable& table, RowIndex& rows, const TCompetitorInfo& car,
                      const PitStopOptions& options) {
  const QList<TSectionTimes>& stops = car.PitStopTimes;
  const bool finished = car.TrackStatus.startsWith(u'C') || car.TrackStatus.startsWith(u'K');
  if (!options.AddPitStopAtChecker || !SessionEnded() || !finished) return;
  // A car whose last stop is on its last completed lap has run no laps since, and a row for that
  // lap would share the stop's key.
  if (!stops.isEmpty() && stops.last().SectionIndex >= car.Laps) return;
  const std::optional<int> rowNumber = rows.RowFor(car.Number, car.Laps);
  if (!rowNumber) return;
  RowWriter row(table, *rowNumber);
  row.Set("P", QString::number(car.Rank));
  WriteCarColumns(row, car, car.Laps, static_cast<int32_t>(stops.size()) + 2);
  row.Set("ElapsedTime", Seconds(car.ElapsedTime));
  // With 200 laps done and the last stop on lap 170 the row covers 30 laps, 171 to 200; without a
  // stop it covers the whole run.
  const int32_t sinceLast = stops.isEmpty() ? car.Laps : car.Laps - stops.last().SectionIndex;
  WriteStint(row, car, car.Laps - sinceLast + 1, car.Laps);
  if (LiveSessionInfo.RunType == QLatin1String("R")) {
    // There was no stop to time, and the zeros make WorkOutTotals pass the row over. "Pit+4" is
    // not written for it, so the row stays open and follows the car on later refreshes.
    for (const char* zero : {"BaseLap", "PitLane", "InLap", "OutLap"}) row.Set(zero, 0.0);
    row.Set("TOD", Seconds(car.TOD));
    row.Set("Flag", car.TrackStatus);
    row.Set("GapOnTrack", Seconds(car.GapOnTrack));
    row.Set("InRank", car.Rank);
    row.Set("OutRank", car.Rank);
    for (int n = 1; options.ShowPrePitLaptimes && n <= 4; ++n) {
      row.LapTime(QStringLiteral("Pit-%1").arg(n), LapOf(car, car.Laps - n));
    }
  }
  WriteTire(row, car, car.Laps);
  row.Set("Engine", car.Engine);
}

// A null cell reads as 0, so the tests for values above 0 also reject cells not filled yet.
double Number(const MemTable& table, int row, const char* field) {
  return table.Value(row, field).toDouble();
}

// Total, Average and TimeLost of every row that has all three parts of its stop.
void WorkOutTotals(MemTable& table) {
  // With two base laps per stop, an in-lap of 95, a pit lane of 40 and an out-lap of 55 total 190;
  // the average is 95, and a base lap of 70 gives 190 - 140 = 50 lost.
  const int laps = BaseLapsPerStop();
  for (int row = 0; row < table.RowCount(); ++row) {
    if (Number(table, row, "InLap") > 0 && Number(table, row, "PitLane") > 0 &&
        Number(table, row, "OutLap") > 0) {
      table.SetValue(
          row, "Total",
          Number(table, row, "InLap") + Number(table, row, "PitLane") + Number(table, row, "OutLap"));
    }
    const double total = Number(table, row, "Total");
    if (total <= 0) continue;
    table.SetValue(row, "Average", total / laps);
    const double base = Number(table, row, "BaseLap");
    if (base > 0) table.SetValue(row, "TimeLost", total - laps * base);
  }
}

}  // namespace

bool PitStopColumnHidden(const QString& field, const PitStopColumnOptions& options) {
  if (field.startsWith(QLatin1String("Pit+"))) return !options.ShowPostPitLaptimes;
  if (field.startsWith(QLatin1String("Pit-"))) return !options.ShowPrePitLaptimes;
  if (field == QLatin1String("Engine")) return !options.Engine;
  const std::optional<int> section = PitStopColumnSection(field);
  // A section column beyond the current track's sections has no type to judge by and is not
  // hidden.
  if (!section || *section >= TrackData.SectionList.size()) return false;
  const QString& type = TrackData.SectionList.at(*section).SectionType;
  // A type can hold several letters, and one class that is switched off is enough to hide the
  // column: "IC" needs both the intermediate and the custom option. A "T" together with "P" counts
  // as logical, not physical, so "TP" shows with the logical option alone.
  const auto has = [&type](char16_t letter) { return type.contains(QChar(letter)); };
  return (!options.ShowAllLogicalSections && (has(u'L') || has(u'P'))) ||
         (!options.ShowPhysicalSections && (has(u'S') || (has(u'T') && !has(u'P')))) ||
         (!options.ShowIntermediateSections && has(u'I')) || (!options.ShowCustomSections && has(u'C'));
}

QString PitStopColumnSample(const QString& field) {
  static const QStringList narrow = {"Lap",     "P",   "Car", "Flag", "Stop", "InRank",
                                     "OutRank", "LSP", "GL",  "YL",   "Tire"};
  if (field == QLatin1String("TOD") || field == QLatin1String("ElapsedTime"))
    return QStringLiteral("00:00:00.0000");
  if (narrow.contains(field)) return QStringLiteral("000");
  // One letter more than the 16 the column is cut to, which leaves a little room.
  if (field == QLatin1String("Driver")) return QString(17, u'X');
  return QStringLiteral("000.0000");
}

int BaseLapsPerStop() { return TrackData.PitControlLine != TrackData.ControlLine ? 2 : 1; }

QString PitStopLayoutFile() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("SF2_PitStops.dbg");
}

// The process id keeps the tables of two running instances apart, and the tag those of two
// windows.
QString PitStopTableName(int tag) {
  return QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_PitStop_") +
         QString::number(tag);
}

std::unique_ptr<MemTable> CreatePitStopTable(const QString& name) {
  auto table = std::make_unique<MemTable>(name);
  for (const FieldSpec& spec : kLeadingFields) table->AddField(QString::fromLatin1(spec.name), spec.type);
  // The number of section columns is fixed here, so a track with other sections needs a new table.
  const qsizetype sections = TrackData.SectionList.size();
  for (const QString& prefix : {kInPrefix, kOutPrefix}) {
    for (int k = 0; k < sections; ++k) table->AddField(prefix + QString::number(k), MemFieldType::kFloat);
  }
  table->AddField(QString::fromLatin1(kEngineField.name), kEngineField.type);
  for (const char* index : {"Car", "Lap", "ElapsedTime", "TOD"}) {
    table->AddIndex(QString::fromLatin1(index), {{QString::fromLatin1(index)}});
  }
  table->SetIndexName(QStringLiteral("ElapsedTime"));
  return table;
}

std::optional<int> PitStopColumnSection(const QString& field) {
  for (const QString& prefix : {kInPrefix, kOutPrefix}) {
    if (!field.startsWith(prefix)) continue;
    bool ok = false;
    // "IN_3" gives 3, while "IN_x" fails the conversion. "InLap" and "InRank" do not match the
    // prefix, as the comparison respects case.
    const int section = field.mid(prefix.size()).toInt(&ok);
    if (ok && section >= 0) return section;
  }
  return std::nullopt;
}

QString PitStopColumnLabel(const QString& field) {
  const std::optional<int> section = PitStopColumnSection(field);
  if (!section) return field;
  // An index past the track's sections leaves the bare prefix as the label.
  const QString name =
      *section < TrackData.SectionList.size() ? TrackData.SectionList.at(*section).Name : QString();
  return (field.startsWith(kInPrefix) ? QStringLiteral("IN-") : QStringLiteral("OUT-")) + name;
}

QString RefreshPitStopRows(MemTable& table, const PitStopOptions& options, bool docked) {
  QString caption = QStringLiteral("Pit Stops ");
  RowIndex rows(table);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    if (!car.Selected && TeamCarIndex(car.Number) < 0 && !options.ShowAllCars) continue;
    // The spaces around the number make it match as a whole word, so car 1 is still added when 12
    // is already there; the caption's own trailing space serves the first number.
    if (!options.ShowAllCars && !docked && !caption.contains(u' ' + car.Number + u' '))
      caption += car.Number + u' ';
    AddStopRows(table, rows, car, options);
    AddSessionEndRow(table, rows, car, options);
  }
  // Runs over the whole table after all cars, since it reads the cells the loop has just filled.
  WorkOutTotals(table);
  return caption;
}

// Complete rows are changed too, and keep the value because a refresh no longer rewrites them.
// Total and Average do not depend on the base lap and stay as they are.
void SetBaseLapTime(MemTable& table, int32_t lap, double seconds) {
  for (int row = 0; row < table.RowCount(); ++row) {
    if (table.Value(row, "Lap").toInt() == lap) table.SetValue(row, "BaseLap", seconds);
  }
  const int laps = BaseLapsPerStop();
  for (int row = 0; row < table.RowCount(); ++row) {
    const double total = Number(table, row, "Total");
    const double base = Number(table, row, "BaseLap");
    if (total > 0 && base > 0) table.SetValue(row, "TimeLost", total - laps * base);
  }
}

}  // namespace tarvik
