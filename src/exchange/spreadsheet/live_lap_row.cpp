/*
 * Writes one team-car lap into the linked sheets as a row of cells. AppendLiveLapRow turns away
 * laps that can't be shown, then passes the columns in kRowOrder to a LapRowBuilder, whose Column
 * step finds the sheet and cell and whose Write step chooses the value. Gap cells are worked out
 * from LapStandings, a view of the lap chart indexed by position from 1. The data comes from the
 * global live model, and the helpers behind Write rely on the cell that Column has just set.
 */
#include "exchange/spreadsheet/live_lap_row.h"

#include <cmath>
#include <optional>

#include "common/colours.h"
#include "common/rounding.h"
#include "common/spreadsheet_columns.h"
#include "common/time_format.h"
#include "exchange/spreadsheet/lap_values.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

using C = LiveColumn;
// The order in which a lap's columns are written.
constexpr std::array kRowOrder{
    C::Lap, C::Driver, C::LapTime,   C::TrackStatus, C::TOD,        C::TopSpeed,     C::ElapsedTime,
    C::PIC, C::Status, C::PitStatus, C::PitInTime,   C::PitOutTime, C::TeamLapsDown, C::TeamDiffOnTrack,
    C::P2P, C::Tire,   C::GapBehind, C::Diff,        C::GapAhead};

// Red sits in the lowest byte of a TColor and blue in the highest, so 255 is red and 16776960
// (0xFFFF00) is cyan.
constexpr TColor kGreen = 65280, kYellow = 65535, kRed = 255, kCyan = 16776960;

// Scales by a power of ten so that Round works on the wanted decimal place, then scales back. The
// cast to double keeps the division from dropping the fraction.
double RoundedTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return double(Round(value * scale)) / scale;
}

// With initials on, the name is split at its first space, so "First Second Third" gives "FS". A
// name without a space, or with nothing on one side of it, is returned whole.
QString DriverText(const TLapTimes& lap, bool initials) {
  const QString driver = lap.Driver;
  if (initials && !driver.isEmpty()) {
    const qsizetype space = driver.indexOf(' ');
    const QString first = space < 0 ? driver : driver.left(space);
    const QString rest = space < 0 ? QString() : driver.mid(space + 1);
    if (!first.isEmpty() && !rest.isEmpty()) return QString(first[0]) + rest[0];
    return driver;
  }
  if (!driver.isEmpty()) return driver;
  // A lap without a driver falls back to the team car's own name; trimming removes the joining
  // space when either half is empty.
  return (TeamCar.FirstName + " " + TeamCar.LastName).trimmed();
}

// The best average speed over the lap's sections whose type contains 'T'. With a time factor of 1,
// a section of length 0.5 done in 9000 units gives 0.5 / 9000 * 3600000 = 200, or 321.8688 when
// metric. Without a usable section the result is 0.
double TopSpeed(const TLapTimes& lap) {
  double best = 0;
  // Section times and track sections are paired by index, so the shorter list sets the limit.
  const qsizetype sections = std::min(lap.Sections.size(), TrackData.SectionList.size());
  for (qsizetype i = 0; i < sections; ++i) {
    const TSectionData& section = TrackData.SectionList[i];
    const int32_t t = lap.Sections[i].SectionTime;
    if (section.Length > 0 && section.SectionType.contains('T') && t > 0 && t < 3600000)
      best = std::max(best, section.Length / t * 3600000.0 * std::max(1, LiveSessionInfo.TimeFactor));
  }
  return LiveSessionInfo.Metric ? best * 1.609344 : best;
}

// The lap chart entries of one lap and the team car's positions in it.
class LapStandings {
 public:
  // The chart entries and the team car's ranks are checked separately: a lap may have one without
  // the other. Missing entries leave the pointer null, missing ranks stay 0. The pointer leads
  // into the global list, so an instance is for use at once, not for keeping.
  explicit LapStandings(int32_t n) {
    if (n >= 0 && n < LapPositions.size()) entries_ = &LapPositions[n];
    if (n >= 0 && n < TeamCar.LapTimes.size()) {
      rank_ = TeamCar.LapTimes[n].Rank;
      classRank_ = TeamCar.LapTimes[n].ClassPosition;
    }
  }
  bool Exists() const { return entries_ != nullptr; }
  // The last index that E and InClass accept. It is -1 without entries, which makes loops up to
  // High() end before they start.
  qsizetype High() const { return entries_ ? entries_->size() - 1 : -1; }
  int32_t Rank() const { return rank_; }
  int32_t ClassRank() const { return classRank_; }
  // Reads through entries_ unchecked: call it after Exists() and with p between 0 and High().
  int64_t E(qsizetype p) const { return (*entries_)[p].ElapsedTime; }
  // Chart entries carry a car number but no class, so the class is looked up in the registry. A
  // car without a slot counts as outside the class.
  bool InClass(qsizetype p) const {
    const int32_t slot = FindOrAddCompetitor((*entries_)[p].Number, -1, false);
    return slot >= 0 && Competitors[slot].Class == TeamCar.Class;
  }
  // Pass the larger elapsed time first to get a positive gap.
  SheetValue Gap(int64_t a, int64_t b) const { return SheetValue::Value(LapSeconds(a - b)); }

 private:
  const QList<TLapInfo>* entries_ = nullptr;
  int32_t rank_ = 0, classRank_ = 0;
};

// A gap cell's value; no value means the cell is left alone.
using GapValue = std::optional<SheetValue>;

// How far the team car trails the car placed before it. Overall, rank 3 gives E(3) - E(2), and the
// leader gets a blank cell. By class, a class leader or a lap without usable standings gives no
// value, so the cell keeps its content instead of being blanked.
GapValue GapBehind(const LapStandings& s, bool byClass) {
  const int32_t r = s.Rank();
  if (!byClass) {
    if (r > 1 && s.Exists() && s.High() >= r && s.E(r) > 0) return s.Gap(s.E(r), s.E(r - 1));
    return SheetValue::Blank();
  }
  if (s.ClassRank() > 1 && s.Exists() && s.High() >= r && r >= 1) {
    // Walks from the next better position towards the lead and stops at the first car of the same
    // class. At rank 5 with the nearest class car at 2, the gap is E(5) - E(2).
    for (qsizetype p = r - 1; p >= 1; --p)
      if (s.InClass(p)) return s.Gap(s.E(r), s.E(p));
    return SheetValue::Blank();
  }
  return std::nullopt;
}

// How far the team car trails the overall leader, or the best-placed car of its class. The overall
// leader is measured against itself and gets 0, not a dash.
GapValue GapToLeader(const LapStandings& s, bool byClass) {
  const int32_t r = s.Rank();
  if (!byClass) {
    if (r > 0 && s.Exists() && s.High() >= 1 && r <= s.High() && s.E(1) > 0) return s.Gap(s.E(r), s.E(1));
    return SheetValue::Literal("-");
  }
  if (s.ClassRank() > 0 && s.Exists() && r >= 1 && r <= s.High()) {
    // Searching from position 1 makes the first match the class leader.
    for (qsizetype p = 1; p <= s.High(); ++p)
      if (s.InClass(p)) return s.Gap(s.E(r), s.E(p));
    return SheetValue::Blank();
  }
  return std::nullopt;
}

// The lead over the car placed after the team car: at rank 3 it is E(4) - E(3). It depends on that
// following car having an entry for the lap, which is why Write tries the previous lap again.
GapValue GapAhead(const LapStandings& s, bool byClass) {
  const int32_t r = s.Rank();
  if (!byClass) {
    if (r > 0 && s.Exists() && s.High() >= r + 1 && s.E(r + 1) > 0) return s.Gap(s.E(r + 1), s.E(r));
    return SheetValue::Literal("-");
  }
  if (s.ClassRank() > 0 && s.Exists() && r >= 1 && s.High() >= r + 1) {
    // Searches away from the lead, so the first match is the closest pursuer in the class.
    for (qsizetype p = r + 1; p <= s.High(); ++p)
      if (s.InClass(p)) return s.Gap(s.E(p), s.E(r));
    return SheetValue::Blank();
  }
  return std::nullopt;
}

// Time behind the leader on the track, when the leader's lap of the same count is known.
GapValue DiffOnTrack(const TLapTimes& lap) {
  // Laps with status "P", the leader's own laps and unranked laps (rank 0) have no difference to
  // show.
  if (QString(lap.LapStatus) == "P" || lap.Rank <= 1) return std::nullopt;
  const int32_t leaderLap = lap.LeaderLap;
  // Entry 1 is read next as the leader, so the list needs at least two entries.
  if (leaderLap < 0 || leaderLap >= LapPositions.size() || LapPositions[leaderLap].size() < 2)
    return std::nullopt;
  const int32_t slot = FindOrAddCompetitor(LapPositions[leaderLap][1].Number, -1, false);
  if (slot < 0 || leaderLap >= Competitors[slot].LapTimes.size()) return std::nullopt;
  // The two cars are compared at different lap counts: with the team car on lap 20 and LeaderLap
  // 22, the leader's elapsed time at lap 22 is subtracted, so the two laps down don't add to the
  // difference.
  const int64_t diff = lap.ElapsedTime - Competitors[slot].LapTimes[leaderLap].ElapsedTime;
  return SheetValue::Decimal(RoundedTo(LapSeconds(diff), LiveSessionInfo.TimeDigits),
                             LiveSessionInfo.TimeDigits);
}

// Carries one lap through its columns. It keeps references to the writer and the settings, so both
// must outlive it.
class LapRowBuilder {
 public:
  // The lap must be a valid index of TeamCar.LapTimes, which AppendLiveLapRow checks before
  // building.
  LapRowBuilder(SheetWriter& writer, const LiveExportSettings& settings, int32_t lap)
      : w_(writer), settings_(settings), lap_(lap), record_(TeamCar.LapTimes[lap]) {}

  void Column(LiveColumn column) {
    const LiveColumnSetting& setting = settings_[column];
    const int32_t sheet = settings_.SheetOf(setting.sheet);
    // An unticked column, or one whose sheet resolves to 0, is skipped before the writer's current
    // sheet is changed.
    if (!setting.checked || sheet == 0) return;
    w_.UseSheet(sheet);
    column_ = ExcelColumnNumber(setting.cell);
    // The column's configured cell stands for lap 0: with a cell in row 5, lap 3 goes to row 8.
    row_ = ExcelRowNumber(setting.cell) + lap_;
    Write(column);
  }

 private:
  void Put(const SheetValue& value) { w_.Set(row_, column_, value); }
  void Colour(TColor fill) { w_.Fill(SheetRange::Cell(row_, column_), fill); }
  void Colours(TColor fill, TColor font) {
    Colour(fill);
    w_.FontColor(SheetRange::Cell(row_, column_), font);
  }
  void PutGap(const GapValue& value, int32_t row) {
    if (value) w_.Set(row, column_, *value);
  }

  void Write(LiveColumn column) {
    const TLapTimes& L = record_;
    const int digits = LiveSessionInfo.TimeDigits;
    switch (column) {
      case C::Lap:
        Put(SheetValue::Value(lap_));
        break;
      case C::Driver:
        Put(SheetValue::Literal(DriverText(L, settings_.driverInitials)));
        break;
      case C::LapTime:
        Put(LiveTimeValue(L.LapTime, settings_.lapTimeMinutes));
        break;
      case C::TrackStatus:
        TrackStatusCell(L.TrackStatus);
        break;
      case C::TOD:
        Put(SheetValue::Literal(FormatSeconds(LapSeconds(L.TOD), false, 0)));
        break;
      case C::TopSpeed:
        Put(SheetValue::Decimal(RoundedTo(TopSpeed(L), digits), digits));
        break;
      case C::ElapsedTime:
        Put(LiveTimeValue(L.ElapsedTime, settings_.elapsedTimeMinutes));
        break;
      case C::PIC: {
        const int32_t position = settings_.byClass ? L.ClassPosition : L.Rank;
        // Position 0 means no position yet, and the cell is left as it is.
        if (position > 0) Put(SheetValue::Value(position));
        break;
      }
      case C::Status:
        Put(SheetValue::Literal(CrossingStatus(L)));
        // Ordinary laps are filled white rather than skipped, so an earlier red doesn't stay
        // behind. PitStatus below differs: it touches the cell on pit laps alone.
        if (settings_.colorCells) Colour(IsPitLap(L) ? kRed : kWhite);
        break;
      case C::PitStatus:
        if (IsPitLap(L)) {
          Put(SheetValue::Value(1));
          if (settings_.colorCells) Colour(kRed);
        }
        break;
      case C::PitInTime:
        PitTime(PitCrossing(L, PitInLineIndex, PitInLine));
        break;
      case C::PitOutTime:
        PitTime(PitCrossing(L, PitOutLineIndex, PitOutLine));
        break;
      case C::TeamLapsDown:
        // Laps behind the leader: LeaderLap 22 on lap 20 gives 2.
        Put(SheetValue::Value(L.LeaderLap - lap_));
        break;
      case C::TeamDiffOnTrack:
        if (const GapValue v = DiffOnTrack(L)) Put(*v);
        break;
      case C::P2P:
        Put(SheetValue::Value(L.PushToPass));
        break;
      case C::Tire:
        TireCell(L.TireType);
        break;
      case C::GapBehind:
        PutGap(GapBehind(LapStandings(lap_), settings_.byClass), row_);
        break;
      case C::Diff:
        PutGap(GapToLeader(LapStandings(lap_), settings_.byClass), row_);
        break;
      case C::GapAhead:
        // The pursuer crosses the line after the team car, so its time for the previous lap may
        // have been unknown when that row was written. The gap is worked out again from the
        // previous lap's standings and offered to the row above. Lap 1 has no such row to
        // complete.
        if (lap_ > 1) {
          if (const GapValue previous = GapAhead(LapStandings(lap_ - 1), settings_.byClass))
            w_.SetIfVacant(row_ - 1, column_, *previous);
        }
        PutGap(GapAhead(LapStandings(lap_), settings_.byClass), row_);
        break;
    }
  }

  void TrackStatusCell(const QString& status) {
    Put(SheetValue::Literal(status));
    if (!settings_.colorCells) return;
    Colour(status.startsWith('G') ? kGreen : status.startsWith('Y') ? kYellow : kWhite);
  }

  void PitTime(const std::optional<int64_t>& elapsed) {
    if (elapsed) Put(LiveTimeValue(*elapsed, true));
  }

  void TireCell(const QString& tire) {
    Put(SheetValue::Literal(tire));
    // The empty check must come before tire[0] is read below.
    if (!settings_.colorCells || tire.isEmpty()) return;
    switch (tire[0].toLatin1()) {
      case 'A':
        Colours(AlternateTireColor, ReadableFontColor(AlternateTireColor, kWhite));
        break;
      case 'P':
        Colours(kBlack, kWhite);
        break;
      case 'W':
        Colours(kCyan, kBlack);
        break;
      default:
        Colours(kWhite, kBlack);
        break;
    }
  }

  SheetWriter& w_;
  const LiveExportSettings& settings_;
  const int32_t lap_;
  // A copy, so the values taken from the lap record stay the same throughout the row.
  const TLapTimes record_;
  int32_t column_ = 0, row_ = 0;
};

}  // namespace

bool AppendLiveLapRow(SheetWriter& writer, const LiveExportSettings& settings, int32_t lap) {
  // The range tests come before the lap is indexed, and the constructor relies on them too.
  if (TeamCar.Number.isEmpty() || lap < 0 || lap >= TeamCar.LapTimes.size() ||
      TeamCar.LapTimes[lap].LapTime <= 0)
    return false;
  LapRowBuilder builder(writer, settings, lap);
  for (LiveColumn column : kRowOrder) builder.Column(column);
  return true;
}

}  // namespace tarvik
