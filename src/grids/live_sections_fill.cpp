/*
 * Turns one car's timing data into the cell texts of its row. The constructor settles the leader
 * and P6 best times, the P1 lap and the clock, so an instance kept past a refresh would go on
 * using old values. FillLiveSections builds a CarState for the car and writes either the whole row
 * through FillRow or one section through FillSection. FillRow treats the lap as under way when the
 * car's lap list already holds sections for it, and as a new lap otherwise. Cell texts go out
 * through Put, which skips absent columns.
 */
#include "grids/live_sections_fill.h"

#include <algorithm>
#include <utility>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/pit_status.h"

namespace tarvik {

namespace {

constexpr double kMetresPerMile = 1609.344;
// Section times at or above one hour in milliseconds do not count as a time for the marks.
constexpr int64_t kMarkLimit = 3600000;

// Stands in when no reference lap is chosen, so the reference pointer in CarState is never null.
const TLapTimes kNoLap;

// The view car at `position` of an order (entry 0 is unused), or none.
const TCompetitorInfo* ViewCarAt(const TArrayOfScoreboard& order, int position) {
  if (order.size() <= position) return nullptr;
  const int32_t slot = order[position].Slot;
  if (slot < 0 || slot >= ViewCompetitors->size()) return nullptr;
  return &ViewCompetitors->at(slot);
}

const TSectionTimes* EntryOf(const TLapTimes& lap, int32_t position) {
  if (position < 0 || position >= lap.Sections.size()) return nullptr;
  return &lap.Sections[position];
}

const TLapTimes* LapOf(const TCompetitorInfo& car, int32_t lap) {
  if (lap < 0 || lap >= car.LapTimes.size()) return nullptr;
  return &car.LapTimes[lap];
}

// A missing entry reads as 0, the same as a section without a time, so callers need only one test
// for both.
int64_t SectionTimeOf(const TLapTimes& lap, int32_t position) {
  const TSectionTimes* entry = EntryOf(lap, position);
  return entry ? entry->SectionTime : 0;
}

bool CountsForMarks(int64_t time) { return time > 0 && time < kMarkLimit; }

bool EndsLap(const TSectionData& section) {
  return section.End == TrackData.ControlLine || section.End == TrackData.PitControlLine;
}

}  // namespace

// Worked out once per FillLiveSections call and handed down, so that the row's cells agree on lap
// and reference. lapInProgress also serves as the index into the car's LapTimes.
struct LiveSectionsFill::CarState {
  int row = 0;
  int32_t lapInProgress = 0;  // Laps + 1
  const TLapTimes* reference = &kNoLap;
  bool outLap = false;
};

// now_ is computed with formats_, and members are initialised in the order the class declares
// them, so formats_ must stay declared before now_. An elapsed time of 12.5 seconds gives 12500 at
// time factor 1 and 125000 at factor 10.
LiveSectionsFill::LiveSectionsFill(LiveSectionsRows& rows, const LiveSectionsColumnMap& columns,
                                   const LiveSectionsOptions& options)
    : rows_(rows),
      columns_(columns),
      options_(options),
      formats_(ViewSessionInfo, LiveSectionDigits, ShowMinutes),
      now_(ViewSessionInfo.ElapsedTime * 1000.0 * formats_.TimeFactor()) {
  if (const TCompetitorInfo* leader = ViewCarAt(*ViewRunningOrder, 1)) leader_best_ = leader->FastTime;
  if (const TCompetitorInfo* p6 = ViewCarAt(*ViewRunningOrder, 6)) p6_best_ = p6->FastTime;
  // In a race the running order does not follow lap times, so the P1 lap comes from the fast-lap
  // order there and from the running order in other sessions.
  const bool race = ViewSessionInfo.RunType == "R";
  if (const TCompetitorInfo* p1 = ViewCarAt(race ? FastLapOrder : *ViewRunningOrder, 1))
    p1_lap_ = p1->FastLapData;
}

void LiveSectionsFill::FillLiveSections(TCompetitorInfo& car, const QString& section, int row) {
  if (row <= 0 && car.Rank <= 0) return;
  CarState state;
  state.row = row > 0 ? row : car.Rank;
  state.lapInProgress = car.Laps + 1;
  state.reference = &ReferenceLap(car);
  state.outLap = OutLap(car);
  if (section.isEmpty()) return FillRow(car, state);
  if (section == "LAP") return;
  // The first section with that name is filled; an unknown name leaves the row untouched.
  for (const LiveSectionColumns& columns : columns_.Sections) {
    if (columns.Section->Name == section) return FillSection(car, columns, state);
  }
}

// Returns a reference that CarState keeps as a pointer, so each branch must name an object that
// outlives the fill of the row, never a temporary.
const TLapTimes& LiveSectionsFill::ReferenceLap(const TCompetitorInfo& car) const {
  const auto compared = [&car, this]() -> const TCompetitorInfo& {
    // The compared car is looked up in the live table, not in the view copy. When its number is
    // not found, the car is compared with its own laps.
    const int32_t slot = FindCompetitor(options_.CompareCarNumber);
    return slot >= 0 ? std::as_const(Competitors)[slot] : car;
  };
  switch (options_.Reference) {
    case LiveSectionsReference::BestLap:
      return car.FastLapData;
    case LiveSectionsReference::BestSplits:
      return SessionBestLap;
    case LiveSectionsReference::P1Lap:
      return p1_lap_;
    case LiveSectionsReference::CarBestSplits:
      return compared().OptimalLap;
    case LiveSectionsReference::CarBestLap:
      return compared().FastLapData;
    case LiveSectionsReference::None:
      break;
  }
  return kNoLap;
}

bool LiveSectionsFill::OutLap(const TCompetitorInfo& car) const {
  // With LastPitLap 12, a car with 11 laps is on an out lap, one with 12 laps only when
  // SameControlLine is set, and one with 13 laps no longer.
  return car.Laps == 0 || car.Laps < car.LastPitLap ||
         (TrackData.SameControlLine && car.Laps == car.LastPitLap);
}

QString LiveSectionsFill::OutLapText(const TCompetitorInfo& car) const {
  if (car.Status != "Active" || !OutLap(car)) return {};
  return ViewSessionInfo.RunType == "R" && ViewSessionInfo.ElapsedTime < 1 ? "Pace Lap" : "Out Lap";
}

// Speed divides by the time, so callers make sure the time is above 0 before they ask for a speed.
QString LiveSectionsFill::TimeOrSpeed(int64_t time, double miles, bool speed) const {
  return speed ? formats_.Speed(time, miles) : formats_.TimeText(time);
}

void LiveSectionsFill::Put(const LiveColumn& column, int row, const QString& text, bool freshBar) {
  if (column.Exists()) rows_.Write(column.Index, row, text, freshBar);
}

void LiveSectionsFill::FillRow(TCompetitorInfo& car, CarState& state) {
  rows_.SetRowCar(state.row, car.Number);
  if (TrackData.SectionList.size() > 2) {
    // The blanking has to come before the fixed columns are written at the end, or it would wipe
    // them.
    if (options_.HideSections) rows_.BlankFrom(1, state.row);
    const TLapTimes* lap = LapOf(car, state.lapInProgress);
    if (lap && !lap->Sections.isEmpty()) {
      FillLapInProgress(car, state);
    } else {
      FillNewLap(car, state);
    }
  }
  FillFixedColumns(car, state);
}

// Takes the car as non-const because FormatGapOnTrack may have to form its gap text first.
void LiveSectionsFill::FillFixedColumns(TCompetitorInfo& car, const CarState& state) {
  const int row = state.row;
  const double trackLength = ViewSessionInfo.TrackLength;
  if (columns_.P.InUse) Put(columns_.P, row, QString::number(car.Rank));
  if (columns_.Nr.InUse) {
    QString number = car.Number;
    const auto finished = [](const QString& status) {
      return status.startsWith(u'C') || status.startsWith(u'K');
    };
    // Both statuses have passed a startsWith test here, so neither is empty and at(0) is valid.
    // Car 24 with status "C" reads "24C".
    if (finished(ViewSessionInfo.TrackStatus) && finished(car.TrackStatus)) number += car.TrackStatus.at(0);
    Put(columns_.Nr, row, number);
  }
  if (columns_.Name.InUse) {
    const QString last = car.LastName.trimmed();
    Put(columns_.Name, row, !last.isEmpty() && !last.contains(u'/') ? car.LastName : car.Driver);
  }
  if (columns_.PPlus.InUse) {
    const int32_t place = options_.IncludeProjTimes ? car.LinePositionRank : car.ProjectedPosition;
    QString text;
    // A car ranked 5 with place 3 and line position 2 reads "*2-3" when the line position applies,
    // else "*3". A place below 1 leaves the cell empty.
    if (place >= 1) {
      if (place < car.Rank) text = "*";
      if (car.LinePosition > 0 && car.QLaps < ViewSessionInfo.QLaps && TrackData.Venue != "I" &&
          car.Telemetry.TimeLineIndex > 0) {
        text += QString::number(car.LinePosition) + u'-';
      }
      text += QString::number(place);
    }
    Put(columns_.PPlus, row, text);
  }
  if (columns_.QTotal.Column.InUse) {
    const int32_t total = car.ProjectedQTotal;
    QString text = "-";
    if (total >= 1) {
      // The total covers the whole qualifying run, so the distance is laps times track length: 4
      // laps of 2.5 miles count as 10 miles.
      text = columns_.QTotal.Speed ? formats_.Speed(total, ViewSessionInfo.QLaps * trackLength)
                                   : formats_.SecondsForm(total);
    }
    Put(columns_.QTotal.Column, row, text);
  }
  if (columns_.Time.Column.InUse) {
    Put(columns_.Time.Column, row,
        TimeOrSpeed(car.LapTime, trackLength, columns_.Time.Speed && car.LapTime > 0));
  }
  if (car.GapOnTrackText.isEmpty()) FormatGapOnTrack(car);
  // The leader's gap and lap are marked "**", a lapped car's "*".
  const QString marks = car.Rank == 1 ? "**" : car.TimeBLeader.contains(u'L') ? "*" : "";
  if (columns_.Gap.InUse) {
    // Marks already in the gap text are removed before the new ones go in front; otherwise a
    // lapped car's "*" before "*1.2" would read "**", the leader's mark. A car that is not active
    // shows its status instead of a gap.
    Put(columns_.Gap, row,
        car.Status != "Active" ? car.Status : marks + QString(car.GapOnTrackText).remove(u'*'));
  }
  if (columns_.Lap.InUse) {
    static const QString running = "CGKRWY";
    const QString& flag = ViewSessionInfo.TrackStatus;
    // Under these flag letters the cell shows the lap being run, otherwise the laps completed: 11
    // laps read 12 under "G".
    const bool counting = !flag.isEmpty() && running.contains(flag.at(0));
    Put(columns_.Lap, row, marks + QString::number(counting ? car.Laps + 1 : car.Laps));
  }
  if (columns_.FL.InUse) Put(columns_.FL, row, QString::number(car.FastLap));
  if (columns_.FastTime.Column.InUse) {
    Put(columns_.FastTime.Column, row,
        TimeOrSpeed(car.FastTime, trackLength, columns_.FastTime.Speed && car.FastTime > 0));
  }
}

void LiveSectionsFill::FillLapInProgress(const TCompetitorInfo& car, CarState& state) {
  if (!options_.HideSections) {
    for (const LiveSectionColumns& section : columns_.Sections) {
      if (!section.Section->Name.isEmpty()) FillSection(car, section, state);
    }
  }
  const bool active = car.Status == "Active";
  const bool ovalQualifying = TrackData.Oval && ViewSessionInfo.RunType == "Q";
  const bool noBestLap = car.FastLapData.LapTime < 1 || car.Laps < 1;
  // Nothing can be compared for an inactive car, or for one with neither a best lap nor a
  // projection. Oval qualifying is exempt from the second case, so an active car there goes on to
  // the next test.
  if (!active || (!ovalQualifying && noBestLap && car.ProjectedLapTime < 1)) {
    Put(columns_.Proj.Column, state.row, OutLapText(car));
    for (const LiveColumn* column :
         {&columns_.Delta, &columns_.P1, &columns_.P6, &columns_.FLT, &columns_.Rolling}) {
      Put(*column, state.row, {});
    }
    return;
  }
  // Only the projection is lacking here, so unlike the case above the Delta and Rolling cells keep
  // their text.
  if (car.ProjectedLapTime < 1) {
    Put(columns_.Proj.Column, state.row, OutLapText(car));
    for (const LiveColumn* column : {&columns_.FLT, &columns_.P1, &columns_.P6}) Put(*column, state.row, {});
    return;
  }
  FillProjection(car, state);
}

void LiveSectionsFill::FillProjection(const TCompetitorInfo& car, const CarState& state) {
  const int row = state.row;
  const int64_t projected = car.ProjectedLapTime;
  const bool hasBestLap = car.FastLapData.LapTime > 0;
  QString marks = car.LineDeltaToSections < 0 ? "*" : "";
  // Beating the leader's best replaces the car's own "*", while "+" is appended to whatever mark
  // stands. With a leader's best of 60000 and a margin of 200, a projection of 60100 earns "+" but
  // not "**". The "+" also waits until the car is a third of the way round, about 1341 metres on a
  // 2.5 mile track.
  if (leader_best_ && hasBestLap && projected < *leader_best_) marks = "**";
  if (leader_best_ && hasBestLap && projected < *leader_best_ + FastLapMargin &&
      car.Telemetry.LastLineDistance > TrackData.TrackLength * kMetresPerMile / 3) {
    marks += u'+';
  }

  const double trackLength = ViewSessionInfo.TrackLength;
  // The slash remains when the projection is an hour or longer.
  QString projection = "/";
  // With HoldTime 5000 and the car's ElapsedTime at 100000, the completed lap is shown until the
  // clock reaches 105000. No lap is held while the session clock itself is still within HoldTime.
  if (HoldTime > 0 && HoldTime < now_ && car.ElapsedTime + HoldTime > Round(now_)) {
    // The lap just completed stays in view for HoldTime.
    projection =
        marks + TimeOrSpeed(car.LapTime, trackLength, options_.ResultsShowAsSpeed && car.LapTime > 0);
  } else if (projected > 0 && projected < 3600000LL * formats_.TimeFactor()) {
    projection = marks + TimeOrSpeed(projected, trackLength, columns_.Proj.Speed);
  }
  Put(columns_.Proj.Column, row, projection);

  if (state.outLap) {
    for (const LiveColumn* column : {&columns_.FLT, &columns_.P1, &columns_.P6}) Put(*column, row, {});
    return;
  }
  Put(columns_.FLT, row, marks + formats_.SecondsForm(car.LineDeltaToSections));
  // An empty optional compares as less than 0, so this test also covers a missing leader and the
  // dereference below is reached only with a value. The P6 test further down works the same way.
  if (options_.UseProjTimeForP1 && leader_best_ > 0) {
    Put(columns_.P1, row, formats_.TimeText(projected - *leader_best_));
  } else {
    Put(columns_.P1, row, formats_.TimeText(car.LineDeltaToRef));
  }
  QString p6;
  if (p6_best_ > 0) {
    const int64_t difference = projected - *p6_best_;
    p6 = (difference < 0 ? "*" : "") + formats_.SecondsForm(difference);
  }
  Put(columns_.P6, row, p6);
}

void LiveSectionsFill::BlankProjection(const CarState& state) {
  for (const LiveColumn* column : {&columns_.Proj.Column, &columns_.FLT, &columns_.P1, &columns_.P6}) {
    Put(*column, state.row, {});
  }
}

// Runs while the lap in progress has no sections stored yet. With clearing on, only sections
// ending at the control line are filled, since they belong to the lap just completed; with
// clearing off, the projection cells normally keep their last text.
void LiveSectionsFill::FillNewLap(const TCompetitorInfo& car, CarState& state) {
  if (options_.ClearSectionsOnNewLap && !options_.HideSections) {
    for (const LiveSectionColumns& section : columns_.Sections) {
      const QString& name = section.Section->Name;
      if (!section.Time.Column.InUse && (!section.Difference.InUse || name.toUpper() == "LAP")) continue;
      if (section.Section->End == TrackData.ControlLine) {
        FillSection(car, section, state);
      } else {
        Put(section.Time.Column, state.row, {});
        Put(section.Difference, state.row, {});
      }
    }
    BlankProjection(state);
  } else if (!options_.ClearSectionsOnNewLap) {
    if (state.lapInProgress < 1) {
      BlankProjection(state);
    } else if (!options_.HideSections) {
      for (const LiveSectionColumns& section : columns_.Sections) {
        if (section.Time.Column.InUse) FillSection(car, section, state);
      }
    }
  }
  if (options_.HideSections) return;
  // No section of a lap that has not started is shown.
  for (const LiveSectionColumns& section : columns_.Sections) {
    if (section.Time.Column.InUse) Put(section.Time.Column, state.row, {});
    if (section.Cleared.InUse) Put(section.Cleared, state.row, {});
  }
}

// Picks the lap to read, blanks the cells if its entry is missing, outdated or ahead of a replay,
// and then writes time and difference with their marks. A section not yet timed is handed to
// FillPreviousLap.
void LiveSectionsFill::FillSection(const TCompetitorInfo& car, const LiveSectionColumns& section,
                                   const CarState& state) {
  const LiveColumn& timeColumn = section.Time.Column;
  const LiveColumn& difference = section.Difference;
  if (section.Section->Name == "LAP" || (!timeColumn.InUse && !difference.InUse)) return;
  const int row = state.row;
  const int32_t pos = section.Position;
  int32_t lap = state.lapInProgress;
  // A section that ends at the control line belongs to the lap just completed; so does one in the last
  // quarter of the lap that has no time yet on the lap in progress.
  if (pos >= 0 && EndsLap(TrackData.SectionList[pos])) --lap;
  if (lap >= 1 && pos >= 0 &&
      TrackData.SectionList[pos].EndDistance > TrackData.TrackLength * kMetresPerMile * 0.75) {
    const TLapTimes* current = LapOf(car, lap);
    const TSectionTimes* entry = current ? EntryOf(*current, pos) : nullptr;
    if (entry && entry->SectionTime == 0) --lap;
  }
  const TLapTimes* shown = LapOf(car, lap);
  // Returns without blanking, so the cells keep what they showed before.
  if (!shown || shown->Sections.isEmpty()) return;
  const TSectionTimes* entry = EntryOf(*shown, pos);
  const auto blank = [&] {
    Put(timeColumn, row, {});
    Put(difference, row, {});
  };
  if (!entry) return blank();
  const double halfBestLap = car.FastTime / 2.0;
  const int64_t now = Round(now_);
  // With a best lap of 60000, an entry timed at 100000 is cleared once the clock reaches 130000.
  // Without a best lap there is no such window and the entry is not cleared here.
  if (options_.ClearSectionsOnNewLap && entry->ElapsedTime <= car.ElapsedTime && car.Laps <= lap &&
      car.FastTime != 0 && !(entry->ElapsedTime + halfBestLap > now)) {
    return blank();
  }
  // During a replay an entry stays blank until the live session's clock has passed it. The lower
  // bound of 1 keeps a zero time factor from holding that clock at 0.
  if (ReplayState.Active && !(LiveSessionInfo.ElapsedTime * 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1) >
                              entry->ElapsedTime)) {
    return blank();
  }
  rows_.GrowTo(row);
  const int64_t time = entry->SectionTime;
  if (time < 1) {
    if (options_.ClearSectionsOnNewLap && now_ > entry->ElapsedTime + halfBestLap) return blank();
    return FillPreviousLap(car, section, state, lap - 1);
  }

  const int64_t reference = SectionTimeOf(*state.reference, pos);
  // An unusable reference gives 0, just as an equal time does, and both leave the difference cell
  // empty.
  const int64_t delta = formats_.Valid(reference) && time < formats_.NoTimeBound() ? time - reference : 0;
  const bool bestSplits = options_.Reference == LiveSectionsReference::BestSplits ||
                          options_.Reference == LiveSectionsReference::CarBestSplits;
  const int64_t best = SectionTimeOf(bestSplits ? SessionBestLap : p1_lap_, pos);
  QString marks;
  // With a best of 20100 and a reference of 20300, a time of 20100 earns "**", 20200 earns "*" and
  // 20400 nothing; a tie counts as better. The limits keep a missing best or reference, read as 0,
  // out of the comparison.
  if (CountsForMarks(best) && best >= time) {
    marks = "**";
  } else if (CountsForMarks(reference) && reference >= time) {
    marks = "*";
  }
  if (entry->TrackStatus == "Y") marks.prepend(u'Y');

  const double miles = section.Section->Length;
  // Matters only with clearing off, when values of older laps stay in the row beside new ones. Any
  // value from a lap the car has not completed counts as fresh.
  const bool fresh = !options_.ClearSectionsOnNewLap &&
                     (car.Laps < lap || entry->ElapsedTime + entry->SectionTime + halfBestLap >
                                            now + ViewSessionInfo.StartTime + ViewSessionInfo.ElapsedOffset);
  if (delta != 0) {
    // The percentage option wins over a column shown as speed.
    QString text = options_.DeltaPercentage ? formats_.Percent(delta, reference)
                   : section.Time.Speed     ? formats_.SpeedDifference(time, reference, miles)
                                            : formats_.SecondsForm(delta);
    Put(difference, row, marks + text, fresh);
  } else {
    Put(difference, row, {});
  }
  if (!timeColumn.Exists() || time >= formats_.NoTimeBound()) return blank();
  Put(timeColumn, row, marks + TimeOrSpeed(time, miles, section.Time.Speed), fresh);
}

// Fills in for a section that has no time yet on the lap being shown. These values carry no marks
// and are not flagged as fresh, which sets them apart from current ones.
void LiveSectionsFill::FillPreviousLap(const TCompetitorInfo& car, const LiveSectionColumns& section,
                                       const CarState& state, int32_t lap) {
  const LiveColumn& timeColumn = section.Time.Column;
  const LiveColumn& difference = section.Difference;
  const TLapTimes* previous = lap >= 1 ? LapOf(car, lap) : nullptr;
  const TSectionTimes* entry = previous ? EntryOf(*previous, section.Position) : nullptr;
  if (!entry || entry->SectionTime <= 0 || entry->SectionTime >= 3600000LL * formats_.TimeFactor()) {
    Put(timeColumn, state.row, {});
    Put(difference, state.row, {});
    return;
  }
  const int64_t time = entry->SectionTime;
  const int64_t reference = SectionTimeOf(*state.reference, section.Position);
  // A completed lap's difference reads reference minus car.
  QString text = "-.---";
  // The sign is the reverse of FillSection's: a reference of 20000 and a time of 20200 give -200
  // here and +200 there. Without a reference the dashes remain.
  if (reference > 0) {
    text = options_.DeltaPercentage ? formats_.Percent(reference - time, reference)
                                    : formats_.SecondsForm(reference - time);
  }
  Put(difference, state.row, text);
  Put(timeColumn, state.row, TimeOrSpeed(time, section.Section->Length, section.Time.Speed && time > 0));
}

}  // namespace tarvik
