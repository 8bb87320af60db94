/*
 * Builds the running order's lists from the live orders, the view table and the stored lap lines.
 * RefreshRunningOrder is the main path: it turns the track position order into rows, unless a
 * start-grid or restart order has set GridOrderLapIndex, and then has the window fill its grid.
 * The line order is edited one car at a time as cars cross, while the frozen order is taken whole
 * from one lap line and can be retaken. Element 0 of the row, line and frozen lists is a
 * placeholder, so element 1 is the first car and an index doubles as a grid row.
 */
#include "strategy/running_order.h"

#include <QLatin1String>
#include <algorithm>

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/order_building.h"

namespace tarvik {
namespace {

const QString kPaused = QStringLiteral("PAUSED - ");

// Times are counted in 1/(1000 x factor) of a second. The lower bound of 1 keeps a session without
// a factor from dividing by zero.
int32_t TimeFactorOf(const TSessionInfo& session) { return std::max(session.TimeFactor, 1); }

// With a factor of 10, 1234567 units become 1234567 / 1000 / 10 = 123.4567 seconds.
QString ClockText(int64_t units) {
  return FormatSeconds(static_cast<double>(units) / 1000.0 / TimeFactorOf(ViewSessionInfo), true, 4);
}

// Numbers of cars the main pass never lists: flag, medical, safety, wrecker and other service cars.
bool IsServiceNumber(const QString& number) {
  return number.isEmpty() || QStringLiteral("FMSWX").contains(number.at(0));
}

bool IsActive(const TCompetitorInfo& car) { return car.Status == QLatin1String("Active"); }

QString DriverNameOf(const TCompetitorInfo& car, bool lastNameOnly) {
  if (!car.Driver.isEmpty()) {
    if (!lastNameOnly) return car.Driver;
    const qsizetype blank = car.Driver.indexOf(u' ');
    return blank < 0 ? QString() : car.Driver.mid(blank + 1);
  }
  return lastNameOnly ? car.LastName : car.FirstName + u' ' + car.LastName;
}

// Fills a line-order entry from the car's last crossing.
void FillLineEntry(TRunningOrderDetail& entry, const TCompetitorInfo& car) {
  entry.Number = car.Number;
  entry.GapOnTrack = car.GapOnTrack;
  entry.LineName = car.Telemetry.LastLine;
  entry.LineTime = car.Telemetry.LastLineTOD;
  entry.CrossingFlag = car.Telemetry.LastLineStatus;
  entry.Lap = car.Laps;
  entry.Position = car.Rank;
  entry.TrackOrPit = IsActive(car) ? QStringLiteral("T") : QStringLiteral("P");
}

// The entry of the car, appended with its number when the list does not hold it (an appended entry
// without a number would match the empty number of the list's element 0).
int32_t FindOrAppend(const QString& number, TRunningOrderArray& list) {
  const int32_t index = FindRunningOrderEntry(number, list);
  if (index >= 0) return index;
  TRunningOrderDetail entry;
  entry.Number = number;
  list.append(entry);
  return static_cast<int32_t>(list.size() - 1);
}

// Moves element 1 to the end until element 1 holds the number, at most once round.
void RotateUntilFirst(TRunningOrderArray& list, const QString& number) {
  // Rotating keeps the cars in the same sequence: with 5, 7, 9 and the number 9, two moves give 9,
  // 5, 7. A number not in the list uses up all size - 1 turns, which brings the list back to where
  // it began. With no element 1 there is no turn, so at(1) is not read.
  for (qsizetype turn = 0; turn < list.size() - 1 && list.at(1).Number != number; ++turn) {
    list.move(1, list.size() - 1);
  }
}

// The car leading on the road: most laps, then the furthest line, then the earlier crossing.
QString RoadLeader() {
  const TCompetitorInfo* leader = nullptr;
  for (qsizetype i = 1; i < OnTrackOrder.size(); ++i) {
    const int32_t slot = OnTrackOrder.at(i).Slot;
    if (slot < 0 || slot >= Competitors.size()) continue;
    const TCompetitorInfo& car = Competitors.at(slot);
    if (!leader || car.Laps > leader->Laps ||
        (car.Laps == leader->Laps && (car.Telemetry.TimeLineIndex > leader->Telemetry.TimeLineIndex ||
                                      (car.Telemetry.TimeLineIndex == leader->Telemetry.TimeLineIndex &&
                                       car.Telemetry.LastLineTOD < leader->Telemetry.LastLineTOD)))) {
      leader = &car;
    }
  }
  return leader ? leader->Number : QString();
}

QString LiveNumberOfSlot(int32_t slot) {
  return slot >= 0 && slot < Competitors.size() ? Competitors.at(slot).Number : QString();
}

// Gives null for -1 or an index beyond the stored laps or lines, so callers can pass their unset
// indices straight in. The pointer leads into LapDetails itself and lasts only until that list
// changes.
const TLineCrossings* LapLine(int32_t lapIndex, int32_t lineIndex) {
  if (lapIndex < 0 || lineIndex < 0 || lapIndex >= LapDetails.size()) return nullptr;
  const QList<TLineCrossings>& lines = LapDetails.at(lapIndex).LineCrossings;
  return lineIndex < lines.size() ? &lines.at(lineIndex) : nullptr;
}

TRunningOrderDetail EntryOfCrossing(const TCrossingInfo& crossing, const QString& lineName, int index) {
  TRunningOrderDetail entry;
  entry.Number = crossing.Number;
  entry.GapOnTrack = static_cast<int32_t>(crossing.GapOnTrack);
  entry.LineName = crossing.CrossingStatus == QLatin1String("P") ? lineName + u'P' : lineName;
  entry.LineTime = crossing.ElapsedTime;
  entry.CrossingFlag = crossing.TrackStatus;
  entry.Lap = crossing.Lap;
  // Counts the line's crossings whether taken or not: the crossing at index 3 is position 4 even
  // when an earlier car was skipped.
  entry.Position = index + 1;
  entry.TrackOrPit = crossing.CrossingStatus;
  return entry;
}

}  // namespace

// Gives the first match and searches element 0 as well, so an empty number finds the placeholder.
int32_t FindRunningOrderEntry(const QString& number, const TRunningOrderArray& list) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list.at(i).Number == number) return static_cast<int32_t>(i);
  }
  return -1;
}

TCompetitorInfo* FindViewCar(const QString& number) {
  if (number.isEmpty()) return nullptr;
  ArrayOfCompetitors& cars = *ViewCompetitors;
  // Searched from the highest slot down, so the later slot wins when two hold the same number. The
  // result can be written through: HideCar changes the car's status in the view table itself.
  for (qsizetype slot = cars.size() - 1; slot >= 0; --slot) {
    if (cars.at(slot).Number == number) return &cars[slot];
  }
  return nullptr;
}

const TCompetitorInfo* ViewCarOfLiveSlot(int32_t slot) {
  if (slot < 0 || slot >= Competitors.size()) return nullptr;
  if (ViewCompetitors == &Competitors) return &Competitors.at(slot);
  return FindViewCar(Competitors.at(slot).Number);
}

// Goes from the team car's number to its live slot, from there to its class and on to that class's
// leader slot. A step that fails ends in an empty number.
QString TeamClassLeader() {
  const int32_t team = TeamCar.Number.isEmpty() ? -1 : FindCompetitor(TeamCar.Number);
  if (!IsValidSlot(Competitors, team)) return {};
  const int32_t classNr = Competitors.at(team).ClassNr;
  if (classNr < 0 || classNr >= ClassLeaders.size()) return {};
  const int32_t leader = ClassLeaders.at(classNr).LeaderSlot;
  return IsValidSlot(Competitors, leader) ? Competitors.at(leader).Number : QString();
}

// --- the rows ---------------------------------------------------------------------------------------

void TRunningOrder::AddRow(const TCompetitorInfo& car, int& rows) {
  // Row 0 stays the placeholder because the count is raised before use. The caller must have sized
  // the list; resizing keeps old elements, so the row is cleared first to drop the values of an
  // earlier refresh.
  TRunningOrderDetail& row = RunningOrderRows[++rows];
  row = {};
  row.Number = car.Number;
  row.DriverName = DriverNameOf(car, Options.ShowLastName);
  row.GapOnTrack = car.GapOnTrack;
  row.LineName = car.Telemetry.LastLine;
  row.LineTime = car.Telemetry.LastLineTOD;
  row.CrossingFlag = car.Telemetry.LastLineStatus;
  row.Lap = car.CurrentLap;
  row.LastLapValue = Options.ShowSpeed
                         ? car.LastSpeed
                         : static_cast<double>(car.LapTime) / 1000.0 / TimeFactorOf(LiveSessionInfo);
  // A hidden window takes the line position rank whatever the menu says; Rank is used only for a
  // visible window with LiveRank off.
  row.Position = Options.LiveRank || !Options.WindowVisible ? car.LinePositionRank : car.Rank;
  row.TrackOrPit = IsActive(car) ? QStringLiteral("T") : QStringLiteral("P");
  row.ClassName = car.Class;
  row.LapsDown = car.LapsBLeader;
  row.LapsSincePit = static_cast<int32_t>(car.Laps - car.LastPitLap);
}

// Places gained against the reference order (the line order with BlendLine, else the frozen order);
// a safety car heading the rows does not count as a place.
void TRunningOrder::SetPlacesChanged(int rows) {
  const TRunningOrderArray& reference = Options.BlendLine ? LineOrder : FreezeOrder;
  if (reference.isEmpty()) return;
  const int safety = rows >= 2 && RunningOrderRows.at(1).ClassName == QLatin1String("Safety") ? 1 : 0;
  for (int row = 1; row <= rows; ++row) {
    const int32_t k = FindRunningOrderEntry(RunningOrderRows.at(row).Number, reference);
    // Negative means nearer the front: row 3 against element 5 gives 3 - 5 = -2, and with a safety
    // car in row 1 a car in row 4 gives 4 - 5 - 1 = -2. A car missing from the reference keeps the
    // cleared value.
    if (k >= 0) RunningOrderRows[row].PlacesChanged = row - k - safety;
  }
}

void TRunningOrder::SetLastCarCaption() {
  const int32_t last = FindLastCarOnLap();
  const int32_t first = LiveSessionInfo.FirstCarSlot;
  const bool firstValid = first >= 0 && first < Competitors.size();
  if (last >= 0 && firstValid) {
    Caption = QStringLiteral("First Car Checker: ") + Competitors.at(first).Number +
              QStringLiteral(" Last Car On Lap: ") + Competitors.at(last).Number;
  } else if (last >= 0) {
    Caption = QStringLiteral("Last Car On Lap: ") + Competitors.at(last).Number;
  } else if (firstValid) {
    Caption = QStringLiteral("First Car Checker: ") + Competitors.at(first).Number;
  } else {
    Caption = QStringLiteral("Running Order");
  }
}

void TRunningOrder::RefreshRunningOrder() {
  if (TrackPositionOrder.isEmpty()) return;
  // A pause keeps the rows and skips the fill; the test keeps the prefix from being added again at
  // each refresh.
  if (Options.Pause) {
    if (!Caption.contains(kPaused)) Caption.prepend(kPaused);
    return;
  }
  Caption.remove(kPaused);
  // These may set GridOrderLapIndex. From then on the rows come from a lap line, and the pass over
  // the track order below is skipped until the index is negative again.
  if (Options.StartGrid) BuildStartGridOrder();
  if (Options.Restart) BuildRestartOrder();
  if (GridOrderLapIndex < 0) {
    const TSessionInfo& session = ViewSessionInfo;
    const QString& flag = session.TrackStatus;
    const double now = session.ElapsedTime * 1000.0 * TimeFactorOf(session);
    const qsizetype entries = TrackPositionOrder.size();
    // Large enough for the passes below, since an entry becomes at most one row. The unused end is
    // cut off after them.
    RunningOrderRows.resize(entries);
    int start = 1;
    if (session.RunType == QLatin1String("R") && (flag.startsWith(u'U') || flag.startsWith(u'Y'))) {
      for (int i = 1; i < entries; ++i) {
        const TCompetitorInfo* car = ViewCarOfLiveSlot(TrackPositionOrder.at(i).Slot);
        // There is no break: the last active safety car in the order decides where the rows begin.
        if (car && car->Number.contains(QLatin1String("SC")) && IsActive(*car)) start = i;
      }
    }
    // With HideInactive and a known lap time, a car drops out once it has gone longer than that
    // time without a line: a lap time of 90000 and a last line at 100000 put the limit at 190000.
    // Emergency cars are held to this only with ExcludeEmergencyCars, which drops them at once
    // when no time applies. When the rows begin at a safety car, inactive cars wait for the last
    // pass, so none is listed twice.
    const auto leftOut = [&](const TCompetitorInfo& car) {
      const QString& number = car.Number;
      const bool safety = number.startsWith(QLatin1String("SC"));
      const bool emergency = number.startsWith(u'E');
      const bool timed = Options.HideInactive && car.LapTime > 0;
      return HiddenCars.contains(number) || (flag.startsWith(u'G') && (safety || emergency)) ||
             IsServiceNumber(number) ||
             (timed && !safety && (!emergency || Options.ExcludeEmergencyCars) &&
              now - car.Telemetry.LastLineTOD > car.LapTime) ||
             (!timed && emergency && Options.ExcludeEmergencyCars) || (start != 1 && !IsActive(car));
    };
    // First and End are equal here, an empty range, until the caution pass below sets them.
    pass_around_ = {0, 0, session.RunType == QLatin1String("R") && flag.startsWith(u'G')};
    int rows = 0;
    for (int i = start; i < entries; ++i) {
      const TCompetitorInfo* car = ViewCarOfLiveSlot(TrackPositionOrder.at(i).Slot);
      if (car && !leftOut(*car)) AddRow(*car, rows);
    }
    // Cars ahead of the safety car follow the field, and inactive cars come last. With the order
    // 5, 7, SC1, 9 and an inactive 4, start is 3 and row 1 is car 9, as SC1 is left out for its
    // leading S. First becomes 2, cars 5 and 7 take rows 2 and 3, End becomes 4, and car 4 takes
    // row 4.
    if (start > 1) {
      pass_around_.First = rows + 1;
      for (int i = 1; i < start; ++i) {
        const TCompetitorInfo* car = ViewCarOfLiveSlot(TrackPositionOrder.at(i).Slot);
        if (car && !HiddenCars.contains(car->Number) && IsActive(*car)) AddRow(*car, rows);
      }
      pass_around_.End = rows + 1;
      for (int i = 1; i < entries; ++i) {
        const TCompetitorInfo* car = ViewCarOfLiveSlot(TrackPositionOrder.at(i).Slot);
        if (car && !HiddenCars.contains(car->Number) && !IsActive(*car) && !IsServiceNumber(car->Number)) {
          AddRow(*car, rows);
        }
      }
    }
    RunningOrderRows.resize(rows + 1);
    SetPlacesChanged(rows);
  }
  FillGrid();
  if (Options.ShowLastCarOnLap) SetLastCarCaption();
}

bool TRunningOrder::PassesAround(int row, bool cautionOnly) const {
  if (GridOrderLapIndex >= 0 || row < 1 || row >= RunningOrderRows.size()) return false;
  if (row >= pass_around_.First && row < pass_around_.End) return true;
  const TRunningOrderDetail& entry = RunningOrderRows.at(row);
  // In a green race lapped cars on the track count too, unless only the caution cars are asked
  // for.
  return !cautionOnly && pass_around_.GreenRace && entry.LapsDown >= 1 &&
         entry.TrackOrPit == QLatin1String("T");
}

// --- the line order ---------------------------------------------------------------------------------

void TRunningOrder::UpdateLineOrder(const TCompetitorInfo& car) {
  if (LineOrder.isEmpty()) return;
  const int32_t index = FindRunningOrderEntry(car.Number, LineOrder);
  if (index < 0) {
    LineOrder.append(TRunningOrderDetail{});
  } else {
    if (RunningOrderRows.isEmpty()) return;
    LineOrder.move(index, LineOrder.size() - 1);
  }
  FillLineEntry(LineOrder.last(), car);
  // When the first car crosses it goes to the end, and the order is turned until the road leader
  // is first: 5, 7, 9 becomes 7, 9, 5, and with 5 still leading it turns back to 5, 7, 9.
  if (index == 1) RotateUntilFirst(LineOrder, RoadLeader());
}

void TRunningOrder::UpdateBlendedFreeze(const TCompetitorInfo& car) {
  if (LineOrder.isEmpty()) return;
  const bool leadsOnTrack =
      TrackPositionOrder.size() > 1 && LiveNumberOfSlot(TrackPositionOrder.at(1).Slot) == car.Number;
  int32_t target = 1;
  int32_t index = FindOrAppend(car.Number, LineOrder);
  if (car.TrackPosition >= 2 && !leadsOnTrack) {
    // Places count from 1 like the elements of the track order, so the car in place 4 follows
    // element 3.
    const int32_t aheadPlace = car.TrackPosition - 1;
    const QString ahead = aheadPlace < TrackPositionOrder.size()
                              ? LiveNumberOfSlot(TrackPositionOrder.at(aheadPlace).Slot)
                              : QString();
    int32_t aheadIndex = FindRunningOrderEntry(ahead, LineOrder);
    if (aheadIndex < 0) {
      Caption = QStringLiteral("Could not find prior Car");
      return;
    }
    // Directly behind the car ahead: its place moves up one when the blending car left from above it.
    if (index < aheadIndex) --aheadIndex;
    // With 5, 7, 9, 4 and car 7 blending in behind car 4, the index of car 4 drops from 4 to 3,
    // the target is 4, and the move gives 5, 9, 4, 7. Car 4 behind car 5 needs no such step:
    // target 2 gives 5, 4, 7, 9.
    target = aheadIndex + 1;
  }
  LineOrder.move(index, target);
  FillLineEntry(LineOrder[target], car);
  FillBlendLineGrid();
  if (Options.BlendLine)
    Caption = QStringLiteral("BlendedFreeze at: ") + ClockText(car.Telemetry.LastLineTOD);
}

void TRunningOrder::SetLeader(const QString& number) {
  const QString leader = number.trimmed();
  if (!leader.isEmpty() && LineOrder.size() > 1) RotateUntilFirst(LineOrder, leader);
  FillGrid();
}

// --- frozen, start-grid and restart orders -------------------------------------------------------------

bool TRunningOrder::TakeCrossing(const TCrossingInfo& crossing) const {
  if (HiddenCars.contains(crossing.Number) || IsServiceNumber(crossing.Number)) return false;
  if (!Options.HideInactive) return true;
  // A car the view does not hold is taken, as it has no status to judge by.
  const TCompetitorInfo* car = FindViewCar(crossing.Number);
  return !car || IsActive(*car) || car->Status == QLatin1String("In Pit");
}

void TRunningOrder::BuildFreezeOrder(const TLineCrossings& lapLine, int64_t now, int32_t lapIndex,
                                     int32_t lineIndex, bool gridMode) {
  Options.Restart = Options.StartGrid = Options.BlendLine = false;
  const TLineCrossings* line = &lapLine;
  if (lapLine.Crossings.isEmpty()) {
    if (const TLineCrossings* stored = LapLine(lapIndex, lineIndex)) line = stored;
  }
  // Grid mode writes straight into the shown rows and leaves the frozen order alone.
  TRunningOrderArray& list = gridMode ? RunningOrderRows : FreezeOrder;
  if (gridMode) {
    GridOrderLapIndex = lapIndex;
    GridOrderLineIndex = lineIndex;
  } else {
    FreezeLapIndex = lapIndex;
    FreezeLineIndex = lineIndex;
    GridOrderLapIndex = GridOrderLineIndex = -1;
  }
  list = {TRunningOrderDetail{}};
  // Grid mode takes crossings only under yellow; otherwise its rows hold nothing but element 0. A
  // freeze takes them under any flag.
  const bool takeAny = !gridMode || ViewSessionInfo.TrackStatus == QLatin1String("Y");
  for (int i = 0; takeAny && i < line->Crossings.size(); ++i) {
    if (TakeCrossing(line->Crossings.at(i)))
      list.append(EntryOfCrossing(line->Crossings.at(i), line->Number, i));
  }
  UpdateTitles();
  if (Options.Floating) {
    const QString at = QStringLiteral(" at: ") + ClockText(now);
    Caption =
        FreezeOrder.size() < 2
            ? QStringLiteral("Freeze @ Line:") + line->Number + at
            : QStringLiteral("Freeze @ Lap %1 Line:").arg(FreezeOrder.at(1).Lap + 1) + line->Number + at;
  }
  // The timer is what retakes a freeze, so a window without an interval is switched to one update
  // a second.
  if (UpdateInterval == 0) UpdateInterval = 1000;
}

void TRunningOrder::RetakeFreeze() {
  if (FreezeLapIndex < 0 || FreezeLineIndex < 0) return;
  const TLineCrossings* line = LapLine(FreezeLapIndex, FreezeLineIndex);
  if (!line) {
    FreezeLapIndex = FreezeLineIndex = -1;
    return;
  }
  const TSessionInfo& session = ViewSessionInfo;
  BuildFreezeOrder(*line, Round(session.ElapsedTime * 1000.0 * TimeFactorOf(session)), FreezeLapIndex,
                   FreezeLineIndex, false);
}

void TRunningOrder::ClearFrozenOrder() {
  FreezeLapIndex = FreezeLineIndex = GridOrderLapIndex = GridOrderLineIndex = -1;
  // Cleared before UpdateTitles, because the window shows the frozen columns as long as
  // FreezeOrder holds anything.
  FreezeOrder.clear();
  UpdateTitles();
}

// Fills RunningOrderRows from a lap line's crossings, taken only under yellow. The gap is to the first
// car over the line (start grid) or the crossing's own gap on track (restart).
int TRunningOrder::FillGridOrder(const TLineCrossings& lapLine, bool gapFromFirst) {
  RunningOrderRows = {TRunningOrderDetail{}};
  if (ViewSessionInfo.TrackStatus != QLatin1String("Y")) return 0;
  const QList<TCrossingInfo>& crossings = lapLine.Crossings;
  for (int i = 0; i < crossings.size(); ++i) {
    if (!TakeCrossing(crossings.at(i))) continue;
    TRunningOrderDetail entry = EntryOfCrossing(crossings.at(i), lapLine.Number, i);
    // Measured from the line's first crossing even when that car was not taken: 101250 after a
    // first 100000 gives 1250.
    if (gapFromFirst)
      entry.GapOnTrack = static_cast<int32_t>(crossings.at(i).ElapsedTime - crossings.first().ElapsedTime);
    const int32_t frozen = FindRunningOrderEntry(entry.Number, FreezeOrder);
    // The list's size before the append is the row the car is about to get, so the sign is as in
    // SetPlacesChanged: row 2 against frozen element 4 gives -2.
    entry.PlacesChanged = frozen >= 0 ? static_cast<int32_t>(RunningOrderRows.size()) - frozen : 0;
    RunningOrderRows.append(entry);
  }
  return static_cast<int>(RunningOrderRows.size() - 1);
}

void TRunningOrder::BuildStartGridOrder() {
  if (!Options.StartGrid) return;
  if (UpdateInterval == 0) UpdateInterval = 1000;
  if (ViewSessionInfo.ElapsedTime <= 0) {
    GridOrderLapIndex = -1;
    return;
  }
  // Searched only while an index is unset, so the grid lap stays put over later refreshes. It is
  // the first lap whose first crossing of the start line carries a flag other than "U".
  if (GridOrderLapIndex < 0 || GridOrderLineIndex < 0) {
    GridOrderLineIndex = TrackData.StartLineIndex;
    for (int32_t lap = 0; lap < LapDetails.size(); ++lap) {
      const TLineCrossings* line = LapLine(lap, GridOrderLineIndex);
      if (line && !line->Crossings.isEmpty() && !line->Crossings.first().TrackStatus.isEmpty() &&
          line->Crossings.first().TrackStatus != QLatin1String("U")) {
        GridOrderLapIndex = lap;
        break;
      }
    }
  }
  if (const TLineCrossings* line = LapLine(GridOrderLapIndex, GridOrderLineIndex)) {
    if (Options.Floating && !line->Crossings.isEmpty()) {
      Caption = QStringLiteral("Start of Race:") + line->Number + QStringLiteral(" at: ") +
                ClockText(line->Crossings.first().ElapsedTime);
    }
    FillGridOrder(*line, true);
  }
  UpdateTitles();
}

void TRunningOrder::BuildRestartOrder() {
  if (!Options.Restart) return;
  if (UpdateInterval == 0) UpdateInterval = 1000;
  if (ViewSessionInfo.ElapsedTime <= 0) {
    GridOrderLapIndex = -1;
    return;
  }
  GridOrderLineIndex = TrackData.ControlLineIndex;
  if (GridOrderLapIndex < 0) {
    // Goes back from the newest lap over green and empty laps; the restart is the lap after the
    // one found. With laps 12 to 14 green and lap 11 yellow, the index becomes 12. A match at lap
    // 0 sets no restart.
    for (int32_t lap = static_cast<int32_t>(LapDetails.size()) - 1; lap >= 0; --lap) {
      const TLineCrossings* line = LapLine(lap, GridOrderLineIndex);
      if (!line || line->Crossings.isEmpty() || line->Crossings.first().TrackStatus == QLatin1String("G"))
        continue;
      if (lap > 0) GridOrderLapIndex = lap + 1;
      break;
    }
  }
  const TLineCrossings* line = LapLine(GridOrderLapIndex, GridOrderLineIndex);
  if (!line) {
    if (Options.Floating) Caption = QStringLiteral("Restart not found");
    return;
  }
  if (FillGridOrder(*line, false) > 0 && Options.Floating) {
    Caption = QStringLiteral("Race Restart:") + line->Number + QStringLiteral(" on Lap ") +
              QString::number(RunningOrderRows.at(1).Lap) + QStringLiteral(" at ") +
              ClockText(line->Crossings.first().ElapsedTime);
  }
}

void TRunningOrder::HideCar(const QString& number) {
  if (!HiddenCars.contains(number)) HiddenCars.append(number);
  // RunningOrderRows still holds the car after this; the next refresh leaves it out through
  // HiddenCars.
  for (TRunningOrderArray* list : {&FreezeOrder, &LineOrder}) {
    const int32_t index = FindRunningOrderEntry(number, *list);
    if (index >= 0) list->removeAt(index);
  }
  if (TCompetitorInfo* car = FindViewCar(number); car && IsActive(*car))
    car->Status = QStringLiteral("(Active)");
  FillGrid();
}

}  // namespace tarvik
