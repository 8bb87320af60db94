/*
 * Computes the texts of the best splits rows from the live tables. The writer first settles which
 * cars and reference laps it compares, and the later steps read that shared state, so this step
 * must stay first. Section columns and whole-lap columns are both reduced to one set of values and
 * written by the same column writer, which keeps the row rules alike. Car numbers, names, the gap
 * and the lap differences are written directly. A writer lives for one refresh, and most of its
 * state is copied, but its pointer to the P1 car leads into Competitors.
 */
#include "grids/best_splits_fill.h"

#include <algorithm>
#include <utility>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "grids/live_sections_formats.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"

namespace tarvik {

namespace {

// Split times at or above one hour in milliseconds do not count for the live car's row.
constexpr int64_t kSplitLimit = 3600000;

// Stand in for missing laps and sections. They have static lifetime, so the helpers below can hand
// out references to them.
const TLapTimes kNoLap;
const TSectionTimes kNoEntry;

// Oval qualifying: the live row follows the car on its attempt.
bool OvalQualifying() {
  return TrackData.Oval && (LiveSessionInfo.RunType == "Q" || LiveSessionInfo.RunType == "I");
}

bool CountsAsSplit(int64_t time) { return time > 0 && time < kSplitLimit; }

// Laps are indexed by lap number, so callers pass Laps for the last completed lap and Laps + 1 for
// the one in progress, which may not exist yet.
const TLapTimes& LapOf(const TCompetitorInfo& car, int32_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() ? car.LapTimes[lap] : kNoLap;
}

bool HasEntry(const TLapTimes& lap, int section) { return section >= 0 && section < lap.Sections.size(); }

// Missing entries read as empty ones, so every section index of the track is valid on every lap.
const TSectionTimes& EntryOf(const TLapTimes& lap, int section) {
  return HasEntry(lap, section) ? lap.Sections[section] : kNoEntry;
}

// A missing section gives 0, which the code below reads as no time.
int64_t Split(const TLapTimes& lap, int section) { return EntryOf(lap, section).SectionTime; }

// The arguments of one column: the reference and team values, the distance for speeds, the team's
// ranks and lap losses and the live car's value.
struct SplitValues {
  // Zero means "nothing to show" in these fields: a zero time gives an empty team cell, a zero
  // rank an empty rank cell, and a zero loss a rank without a percentage.
  int64_t refOptimal = 0;
  int64_t refBest = 0;
  int64_t teamOptimal = 0;
  int64_t teamBest = 0;
  double length = 0;
  int32_t optimalRank = 0;
  int32_t bestRank = 0;
  int64_t optimalLoss = 0;
  int64_t bestLoss = 0;
  int64_t live = 0;
  bool speed = false;
};

class BestSplitsWriter {
 public:
  // Keeps references to the grid, the columns and the options, so all three must outlive the
  // writer.
  BestSplitsWriter(GridCells& best, const GridColumnSet& live, const LiveSectionsOptions& options)
      : best_(best),
        live_columns_(live),
        options_(options),
        formats_(LiveSessionInfo, LiveSectionDigits, ShowMinutes),
        oval_qualifying_(OvalQualifying()) {}

  void Fill() {
    SettleCars();
    FillSections();
    FillLapTimeColumns();
    FillCarColumns();
    FillGap();
    FillLapDifferences();
  }

 private:
  // Chooses the cars and laps that the other steps compare. TeamCar is refreshed before it is
  // copied, otherwise the team rows would show the previous refresh.
  void SettleCars() {
    if (!TeamCar.Number.isEmpty()) {
      TeamCarSlot = FindCompetitor(TeamCar.Number);
      if (TeamCarSlot >= 0) CopyTeamCar(std::as_const(Competitors)[TeamCarSlot]);
    }
    has_team_ = !TeamCar.Number.isEmpty();
    if (has_team_) team_ = TeamCar;
    // Without a valid attempt slot the live row falls back to the team car. With neither, live_
    // stays empty and has_live_ is false.
    if (oval_qualifying_ && QualifyingCarSlot >= 0 && QualifyingCarSlot < Competitors.size()) {
      live_ = std::as_const(Competitors)[QualifyingCarSlot];
    } else if (has_team_) {
      live_ = team_;
    }
    has_live_ = !live_.Number.isEmpty();
    const TArrayOfScoreboard& order = LiveSessionInfo.RunType == "R" ? LiveRunningOrder : FastLapOrder;
    // The leader is taken from index 1, so a list with a single entry has no P1 car.
    if (order.size() > 1 && order[1].Slot >= 0 && order[1].Slot < Competitors.size()) {
      p1_ = &std::as_const(Competitors)[order[1].Slot];
    }
    // VsP1Optimal changes the optimal reference alone. The best lap reference is the P1 car's
    // fastest lap whenever there is a P1 car, and both fall back to the session's best splits
    // without one.
    ref_optimal_ = p1_ && options_.VsP1Optimal ? p1_->OptimalLap : SessionBestLap;
    ref_best_ = p1_ ? p1_->FastLapData : SessionBestLap;
    // Keeps Laps + 1 at 1 or more. The change touches the copies, not the shared tables.
    team_.Laps = std::max(team_.Laps, 0);
    live_.Laps = std::max(live_.Laps, 0);
  }

  // A column of this grid by its header, when it is shown.
  int ShownColumn(const QString& header) const {
    const int col = best_.FindColumn(header);
    return col >= 0 && col < live_columns_.Count() && live_columns_.Widths[col] > 0 ? col : -1;
  }

  void Set(int col, int row, const QString& text) { best_.SetCell(col, row, text); }

  void FillSections() {
    const QList<TSectionData>& sections = TrackData.SectionList;
    for (int i = 0; i < sections.size() && i < SessionBestLap.Sections.size(); ++i) {
      const TSectionData& section = sections[i];
      if (section.Name.isEmpty() || section.Name == "LAP") continue;
      bool speed = section.SectionType.contains(u'T');
      int col = best_.FindColumn(section.Name);
      // A column under the plain name wins. When just the one marked with an asterisk exists, its
      // values are speeds whatever the section type says.
      if (col < 0) {
        col = best_.FindColumn(section.Name + u'*');
        speed = true;
      }
      // The two grids share column indices, so the width in the live grid tells whether this
      // column is shown.
      if (col >= 0 && col < live_columns_.Count() && live_columns_.Widths[col] > 0) {
        SetSplitColumn(col, SectionValues(i, section, speed));
      }
      FillDifferenceColumn(i, section);
    }
  }

  // Picks the live value and decides whether the team rows are filled. The team car's own split in
  // the lap in progress chooses the case, even when the live row follows another car.
  SplitValues SectionValues(int i, const TSectionData& section, bool speed) const {
    SplitValues v;
    v.refOptimal = Split(ref_optimal_, i);
    v.refBest = Split(ref_best_, i);
    v.length = section.Length;
    v.speed = speed;
    const TLapTimes& current = LapOf(team_, team_.Laps + 1);
    const TLapTimes& last = LapOf(team_, team_.Laps);
    const TLapTimes& liveCurrent = LapOf(live_, live_.Laps + 1);
    const TLapTimes& liveLast = LapOf(live_, live_.Laps);
    // Brought to the same scale as the entries' ElapsedTime, since the two are compared below.
    const int64_t now = int64_t(LiveSessionInfo.ElapsedTime * 1000.0 * formats_.TimeFactor()) +
                        LiveSessionInfo.StartTime + int64_t(LiveSessionInfo.RedTime);
    const int64_t inProgress = Split(current, i);
    bool withTeam = true;
    if (CountsAsSplit(inProgress)) {
      const int64_t value = Split(liveCurrent, i);
      // Keeps the previous lap's section on show for a while after it was set. With an entry at
      // 100000 and a lap time of 80000 it stays until now reaches 120000. The limit test keeps out
      // a current split that is too large to count.
      v.live = CountsAsSplit(value) ? value : 0;
    } else if (Split(last, i) > 0 && inProgress < kSplitLimit &&
               EntryOf(last, i).ElapsedTime + team_.LapTime / 4.0 > double(now)) {
      // The team car's section of the lap just completed, for a quarter of a lap.
      v.live = oval_qualifying_ && HasEntry(liveLast, i) ? Split(liveLast, i) : Split(last, i);
    } else {
      // The team values stay zero, which leaves rows 2, 3, 5 and 6 of the split column empty.
      withTeam = false;
      const int64_t value = oval_qualifying_ && HasEntry(liveLast, i) ? Split(liveCurrent, i) : 0;
      v.live = CountsAsSplit(value) ? value : 0;
    }
    if (withTeam) {
      v.teamOptimal = Split(team_.OptimalLap, i);
      v.teamBest = Split(team_.FastLapData, i);
      v.optimalRank = EntryOf(team_.OptimalLap, i).Rank;
      v.bestRank = EntryOf(team_.FastLapData, i).Rank;
      // The loss must be measured against the same lap as refOptimal, or the percentage in row 3
      // would mix two references.
      v.optimalLoss =
          options_.VsP1Optimal ? team_.OptimalLapDelta.LapTime : team_.OptimalVsSessionBest.LapTime;
      v.bestLoss = team_.FastLapDelta.LapTime;
    }
    return v;
  }

  // Writes the comparison with the reference laps into the section's "D" column, or into the
  // asterisk column if there is none. When that is the column FillSections has just filled, the
  // texts written here replace the earlier ones, so the order of the two calls matters. Row 7 is
  // not touched.
  void FillDifferenceColumn(int i, const TSectionData& section) {
    if (options_.HideDeltas || options_.OnlyDeltas) return;
    bool speed = false;
    int col = best_.FindColumn("D" + section.Name);
    if (col < 0) {
      col = best_.FindColumn(section.Name + u'*');
      speed = true;
    }
    if (col < 0 || col >= live_columns_.Count() || live_columns_.Widths[col] <= 0) return;
    const TSectionTimes& reference = EntryOf(ref_optimal_, i);
    if (options_.VsP1Optimal) {
      // Names the lap the reference split comes from, such as "L12". Against the session's best
      // splits the entry's Name goes in front: "#7 - L12".
      Set(col, 1, "L" + QString::number(reference.SectionIndex));
    } else {
      Set(col, 1, "#" + reference.Name + " - L" + QString::number(reference.SectionIndex));
    }
    const bool teamTimed = !team_.CarNo.isEmpty() && team_.Laps > 0;
    const int64_t teamSplit = Split(team_.OptimalLap, i);
    const int64_t teamLapSplit = Split(team_.FastLapData, i);
    const double miles = section.Length;
    // Without a length or a split no speed can be worked out, so a timed team car gets the
    // difference in seconds instead.
    if (speed && miles > 0 && teamSplit > 0) {
      Set(col, 2, formats_.SpeedDifference(teamSplit, reference.SectionTime, miles));
    } else if (teamTimed) {
      Set(col, 2, formats_.SecondsForm(teamSplit - reference.SectionTime));
    }
    Set(col, 3, teamTimed ? "L" + QString::number(EntryOf(team_.OptimalLap, i).SectionIndex) : QString());
    Set(col, 4, {});
    if (speed && teamTimed && miles > 0 && teamLapSplit > 0) {
      Set(col, 5, formats_.SpeedDifference(teamLapSplit, Split(ref_best_, i), miles));
    } else if (teamTimed) {
      Set(col, 5, formats_.SecondsForm(teamLapSplit - Split(ref_best_, i)));
    }
    Set(col, 6, {});
  }

  // Rows 1 to 7 of one column.
  void SetSplitColumn(int col, const SplitValues& v) {
    // A speed column of unknown length falls back to times, because a speed needs the distance.
    const bool speedForm = v.speed && v.length > 0;
    const auto shown = [&](int64_t time) {
      return speedForm ? formats_.Speed(time, v.length) : formats_.TimeText(time);
    };
    const auto against = [&](int64_t time, int64_t reference) {
      return speedForm ? formats_.SpeedDifference(time, reference, v.length)
                       : formats_.TimeText(time - reference);
    };
    // An own value, or with "Hide Deltas" its difference to the reference row; never a no-time mark.
    const auto teamValue = [&](int64_t team, int64_t reference) -> QString {
      // With HideDeltas on, a team time of 30500 against a reference of 30200 is written as the
      // difference 300, and an equal time leaves the cell empty.
      if (team < 1 || (!speedForm && team >= formats_.NoTimeBound())) return {};
      if (!options_.HideDeltas) return shown(team);
      return team == reference ? QString() : against(team, reference);
    };
    // Place 2 with a share of 0.25 becomes "2 (25%)". Place 0 means no rank and gives an empty
    // text whatever the share.
    const auto rank = [](int32_t place, bool withLoss, double share) -> QString {
      if (place == 0) return {};
      if (!withLoss) return QString::number(place);
      return QString::number(place) + " (" + QString::number(RoundToInt(share * 100)) + "%)";
    };

    if (formats_.Valid(v.refOptimal)) {
      Set(col, 1, shown(v.refOptimal));
      Set(col, 2, teamValue(v.teamOptimal, v.refOptimal));
    } else {
      Set(col, 1, {});
      Set(col, 2, speedForm ? QString() : teamValue(v.teamOptimal, v.refOptimal));
    }
    const bool optimalShare =
        options_.ShowLoss && v.optimalLoss != 0 && v.teamOptimal < formats_.NoTimeBound();
    // The share is the section's part of the whole lap loss: -300 over -1200 is 0.25, or 25%. It
    // is computed even when the loss is zero. As a floating-point division that gives infinity or
    // NaN, which rank ignores because optimalShare is then false; an integer division would fail
    // here.
    Set(col, 3,
        rank(v.optimalRank, optimalShare, double(v.refOptimal - v.teamOptimal) / double(v.optimalLoss)));
    if (formats_.Valid(v.refBest)) {
      Set(col, 4, shown(v.refBest));
      Set(col, 5, teamValue(v.teamBest, v.refBest));
    } else {
      Set(col, 4, {});
      Set(col, 5, {});
    }
    // Leaves out the percentage for an equal time, for a no-time mark and where the quotient would
    // be exactly -1, for instance 300 over -300.
    const bool bestShare = options_.ShowLoss && v.bestLoss != 0 && v.refBest != v.teamBest &&
                           v.teamBest != formats_.NoTimeBound() && v.refBest - v.teamBest + v.bestLoss != 0;
    Set(col, 6, rank(v.bestRank, bestShare, double(v.refBest - v.teamBest) / double(v.bestLoss)));
    Set(col, 7, LiveText(col, v, shown, against));
  }

  // Shows the live value as a difference to the chosen reference. If that reference has no valid
  // time the switch falls through and the plain value is shown, so the cell does not go empty for
  // lack of a comparison.
  template <typename Shown, typename Against>
  QString LiveText(int col, const SplitValues& v, const Shown& shown, const Against& against) const {
    if (!formats_.Valid(v.live)) return {};
    if (ShowsOwnLapValue(live_columns_.Headers.value(col))) return shown(v.live);
    switch (options_.Reference) {
      case LiveSectionsReference::P1Lap:
        if (formats_.Valid(v.refBest)) return against(v.live, v.refBest);
        break;
      case LiveSectionsReference::BestSplits:
        if (formats_.Valid(v.refOptimal)) return against(v.live, v.refOptimal);
        break;
      case LiveSectionsReference::BestLap:
        if (formats_.Valid(v.teamBest)) return against(v.live, v.teamBest);
        break;
      default:
        break;
    }
    return shown(v.live);
  }

  void FillLapTimeColumns() {
    const int64_t teamOptimal = has_team_ ? team_.OptimalLap.LapTime : 0;
    const int64_t teamBest = has_team_ ? team_.FastLapData.LapTime : 0;
    // Feeds whole-lap times through the section writer, with the track length as distance. Without
    // `ranked` the ranks stay 0 and rows 3 and 6 come out empty.
    const auto fill = [&](int col, bool speed, bool ranked, bool withLoss, int64_t live) {
      // Turns away a column that was not found (-1) and also column 0.
      if (col <= 0 || col >= best_.ColCount()) return;
      SplitValues v;
      v.refOptimal = ref_optimal_.LapTime;
      v.refBest = ref_best_.LapTime;
      v.teamOptimal = teamOptimal;
      v.teamBest = teamBest;
      v.length = LiveSessionInfo.TrackLength;
      v.speed = speed;
      if (ranked) {
        v.optimalRank = team_.OptimalLap.Rank;
        v.bestRank = team_.FastLapData.Rank;
      }
      if (withLoss) {
        v.optimalLoss = team_.OptimalLapDelta.LapTime;
        v.bestLoss = team_.FastLapDelta.LapTime;
      }
      v.live = has_live_ ? live : 0;
      SetSplitColumn(col, v);
    };
    // Prefers the time column and falls back to the speed column; the second value tells which
    // form to write. If both are missing the index is negative and fill skips it.
    const auto either = [](int col, int speedCol) { return std::pair{col >= 0 ? col : speedCol, col < 0}; };
    const auto [time, timeSpeed] = either(best_.FindColumn("Time"), best_.FindColumn("LapSpeed"));
    fill(time, timeSpeed, true, true, live_.LapTime);
    const auto [fast, fastSpeed] = either(best_.FindColumn("FastTime"), best_.FindColumn("FastSpeed"));
    fill(fast, fastSpeed, false, true, live_.FastLapData.LapTime);
    // Looked up in the live grid's columns. The index is valid here because the two grids are
    // aligned.
    const auto [proj, projSpeed] = either(live_columns_.Find("Proj."), live_columns_.Find("Proj.*"));
    fill(proj, projSpeed, false, false, live_.ProjectedLapTime);
  }

  // Cells without a value are written as empty texts, since a cell that is skipped would keep what
  // the last refresh put there.
  void FillCarColumns() {
    const QString teamNumber = has_team_ ? team_.Number : QString();
    const QString liveNumber = live_.Number;
    if (const int col = best_.FindColumn("P"); col >= 0) {
      for (int row = 1; row <= 6; ++row) Set(col, row, row <= 3 ? "SPL" : "FL");
      Set(col, 7, QString::number(live_.Rank));
    }
    if (const int col = best_.FindColumn("P+"); col >= 0) {
      for (int row = 1; row <= 6; ++row) Set(col, row, {});
      Set(col, 7,
          has_live_ && live_.ProjectedPosition > 0 ? QString::number(live_.ProjectedPosition) : QString());
    }
    if (const int col = best_.FindColumn("Nr"); col >= 0) {
      // Empty unless the optimal reference is the P1 car's lap, because the session's best splits
      // belong to no single car.
      Set(col, 1, p1_ && options_.VsP1Optimal ? p1_->Number : QString());
      Set(col, 4, p1_ ? p1_->Number : QString());
      for (int row : {2, 5}) Set(col, row, teamNumber);
      for (int row : {3, 6}) Set(col, row, {});
      Set(col, 7, liveNumber);
    }
    FillNames();
    for (const char* header : {"Lap", "FL"}) {
      const int col = best_.FindColumn(header);
      if (col < 0) continue;
      const bool bestLapColumn = QLatin1String(header) == QLatin1String("FL");
      for (int row : {1, 2, 3, 6}) Set(col, row, {});
      Set(col, 4, p1_ ? QString::number(p1_->FastLap) : QString());
      const bool teamLap = has_team_ && (!bestLapColumn || team_.FastLap > 0);
      Set(col, 5, teamLap ? QString::number(team_.FastLap) : QString());
      // "Lap" counts the lap in progress: after 12 completed laps it shows 13. "FL" shows the
      // number of the fastest lap.
      const int32_t liveLap = bestLapColumn ? live_.FastLap : live_.Laps + 1;
      Set(col, 7, has_live_ ? QString::number(liveLap) : QString());
    }
  }

  // Names the car or lap behind a row. Without a valid team car slot rows 2 and 5 keep their text.
  void FillNames() {
    const int col = live_columns_.Find("Name");
    if (col < 0) return;
    if (has_team_ && TeamCarSlot >= 0 && TeamCarSlot < Competitors.size()) {
      const QString last = team_.LastName.trimmed();
      // A last name that is empty or holds a slash does not stand for one driver here: row 2 then
      // gets the full name and row 5 the driver stored with the fastest lap.
      if (!last.isEmpty() && !last.contains(u'/')) {
        Set(col, 2, last);
        Set(col, 5, last);
      } else {
        Set(col, 2, team_.FirstName.trimmed() + " " + team_.LastName);
        Set(col, 5, team_.FastLapData.Driver);
      }
    }
    Set(col, 7, live_.LastName.trimmed());
    if (p1_) {
      Set(col, 1, options_.VsP1Optimal ? p1_->LastName : "OPTIMAL LAP");
      Set(col, 4, p1_->FastLapData.Driver);
    } else {
      Set(col, 1, "OPTIMAL LAP");
      Set(col, 4, "BEST LAP");
    }
  }

  // Row 4 gets the slowest time allowed and row 5 the margin over the P1 car's best lap. Without a
  // P1 car both are cleared.
  void FillGap() {
    const int col = live_columns_.Find("Gap");
    if (col < 0) return;
    for (int row : {1, 2, 3, 6, 7}) Set(col, row, {});
    QString allowed, margin;
    const double threshold = DiffThreshold;
    if (p1_) {
      const int64_t best = p1_->FastLapData.LapTime;
      // Between 1 and 5 the threshold is a factor: a best lap of 60 s at 1.07 allows 64.2 s, a
      // margin of 4.2 s. From 5 upwards it is a time in seconds: 65 allows 65 s, a margin of 5 s.
      // At 1 or below both cells stay empty.
      if (threshold > 1 && threshold < 5 && best > 0) {
        allowed = formats_.TimeTextOfSeconds(formats_.Seconds(best) * threshold);
        margin = formats_.TimeTextOfSeconds(formats_.Seconds(best) * (threshold - 1));
      } else if (threshold >= 5) {
        allowed = formats_.TimeTextOfSeconds(threshold);
        margin = formats_.TimeTextOfSeconds(threshold - formats_.Seconds(best));
      }
    }
    Set(col, 4, allowed);
    Set(col, 5, margin);
  }

  // "± FLT" and "± P1": the live car's projection against its own best lap and the reference best lap.
  void FillLapDifferences() {
    const int64_t projected = has_live_ ? live_.ProjectedLapTime : 0;
    if (const int col = live_columns_.Find("± FLT"); col >= 0) {
      for (int row = 1; row <= 6; ++row) Set(col, row, {});
      const int64_t best = live_.FastLapData.LapTime;
      QString text;
      // A projection of 61000 against a best lap of 60000 gives 1.67%.
      if (projected > 0 && options_.FLTAsPercentage) {
        // No best lap to compare with leaves the cell empty.
        if (best > 0) text = FormatFixed(double(projected - best) / double(best) * 100.0, 7, 2) + u'%';
      } else if (projected > 0) {
        text = formats_.SecondsForm(projected - best);
      }
      Set(col, 7, text);
    }
    if (const int col = live_columns_.Find("± P1"); col >= 0) {
      for (int row : {2, 3, 5, 6}) Set(col, row, {});
      const int64_t optimal = ref_optimal_.LapTime;
      const int64_t best = ref_best_.LapTime;
      Set(col, 1,
          optimal > 0 ? formats_.SecondsWithDecimals(optimal, LiveSessionInfo.TimeDigits) : QString());
      // ShowMinutes affects this cell but not row 1, which is written in seconds either way.
      Set(col, 4,
          best > 0 ? (ShowMinutes ? FormatSeconds(formats_.Seconds(best), true, LiveSessionInfo.TimeDigits)
                                  : formats_.SecondsWithDecimals(best, LiveSessionInfo.TimeDigits))
                   : QString());
      Set(col, 7, projected > 0 ? formats_.TimeText(projected - best) : QString());
    }
  }

  GridCells& best_;
  const GridColumnSet& live_columns_;
  const LiveSectionsOptions& options_;
  LiveSectionsFormats formats_;
  const bool oval_qualifying_;
  bool has_team_ = false;
  bool has_live_ = false;
  // Copies, so that the lap counts can be corrected without touching TeamCar or Competitors.
  TCompetitorInfo team_;
  TCompetitorInfo live_;
  // Points into Competitors, so it holds just as long as that list is not changed. Null when there
  // is no leader, which every use has to test.
  const TCompetitorInfo* p1_ = nullptr;
  TLapTimes ref_optimal_;
  TLapTimes ref_best_;
};

}  // namespace

// Asks the list of team cars, not TeamCar. HideTeamLive hides row 7 even in oval qualifying; the
// exception there covers just the lack of a team car.
bool BestSplitsRowHidden(int row, const BestSplitsRowOptions& options) {
  const bool noTeam = TeamCars.isEmpty();
  switch (row) {
    case 2:
    case 5:
      return options.HideTeamCar || noTeam;
    case 3:
    case 6:
      return options.HideTeamCar || options.HideDeltaRank || noTeam;
    case 7:
      return options.HideTeamLive || (noTeam && !OvalQualifying());
    default:
      return false;
  }
}

// The writer is a temporary that is gone at the end of the statement, so nothing but the grid's
// texts and the refreshed team car globals carries over to the next call.
void UpdateFastestSplits(GridCells& best, const GridColumnSet& live, const LiveSectionsOptions& options) {
  BestSplitsWriter(best, live, options).Fill();
}

}  // namespace tarvik
