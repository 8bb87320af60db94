#pragma once
// The lap times analysis without its window: every lap of every chosen car side by side, one column
// per car in running order and one row per lap number, per time interval of the session or per place
// in the car's laps by lap time; each lap cell holds the lap's time (or speed, or the time of one
// chosen section) and its marks: pit lap, red or yellow flag, a lap of the car's best rolling run, a
// tow-assisted lap. With "Show Averages", summary rows above the laps give each car's green- and
// yellow-flag average and rank the cars by average (or by the average of their best laps), by best lap
// and by best lap without tow, read from the in-memory table "AverageTimes".
//
// The grid's cells carry each value followed by the letters of its marks ("83.456PY"), as copies and
// files of the grid show them; the marks themselves are kept beside the cells, so that the drawing
// never reads them back from a text.
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "common/widgets/grid_cells.h"
#include "model/competitor_records.h"
#include "platform/mem_table.h"

namespace tarvik {

// The marks of a lap cell, appended to its text in this order: "P", "R", "Y", "A", "T".
enum LapMark : uint8_t {
  kLapMarkPit = 1,      // the lap ended in the pit lane
  kLapMarkRed = 2,      // red flag
  kLapMarkYellow = 4,   // yellow flag
  kLapMarkRolling = 8,  // a lap of the car's best rolling-average run
  kLapMarkTow = 16,     // a lap driven in another car's tow
};

QString LapMarkLetters(uint8_t marks);

struct LapTimesOptions {
  bool SectionAnalysis = false;  // the selected section's time in place of the lap time
  int32_t SelectedSection = -1;  // index in the track's section list
  bool ShowAll = true;           // else only the cars ticked in the results grid
  bool SortByLapTimes = false;   // lap rows in lap-time order
  bool VsLaps = true;            // one row per lap number, else per time interval
  bool TimeOfDay = false;        // interval labels as time of day
  bool ShowAsSpeed = false;
  bool ShowAverages = true;
  bool TowFilter = false;          // laps with a short gap on the straights are left out
  bool HighlightTow = false;       // "T" and "A" marks and the tow rows
  bool StintAverages = false;      // a stint's average in its pit lap's cell
  bool Hundredths = false;         // "1/100th (s.nn)": two decimals
  bool ExcludeSlowLaps = false;    // laps of the slow-lap limit or more are empty
  bool ExcludeShortStint = false;  // stints shorter than MinStintLaps are empty
  int32_t MinStintLaps = 0;

  friend bool operator==(const LapTimesOptions&, const LapTimesOptions&) = default;
};

// What a car's column is drawn from besides its laps: the figures of its own that the column and its
// averages read. Which of its laps were written since the last calculation, the car's lap list says
// itself (TLapReader::LapTimesWindow), so a calculation reads only the laps that changed.
struct LapTimesCarKey {
  int32_t Laps = 0;
  int32_t RollingAvgLap = 0;
  int64_t FastTime = 0;
  int32_t NTFTime = 0;
  QString FirstName, LastName;

  friend bool operator==(const LapTimesCarKey&, const LapTimesCarKey&) = default;
};

// What every column is drawn with besides its car: the options and the session's figures. When it
// changes, every column is drawn again.
struct LapTimesSetting {
  LapTimesOptions Options;
  const void* Cars = nullptr;  // the table the view shows (the live one or a replay's)
  int32_t SlowLimit = 0;
  int64_t Interval = 0;
  double Distance = 0;
  bool Section = false, TowRows = false, Oval = false, Metric = false, Minutes = false;
  int32_t TimeDigits = 0, ViewFactor = 0, LiveFactor = 0, QLaps = 0, TowThreshold = 0, StartTime = 0;

  friend bool operator==(const LapTimesSetting&, const LapTimesSetting&) = default;
};

// Where the walk down a car's laps stands before a lap: what its averages and its stint counted so
// far and the last row its laps took, so that a later calculation goes on from any lap.
struct LapTimesWalk {
  int GreenCount = 0, YellowCount = 0;
  int64_t GreenTotal = 0, YellowTotal = 0;
  int StintCount = 0;
  int64_t StintTotal = 0;
  int32_t StintStart = 1;  // the first lap of the stint under way
  int LastRow = -1;        // -1: no lap row yet
  QChar PreviousFlag = u'U', PreviousStatus = u'U';
};

// A lap in its car's lap-time order: a lap without a time sorts last, laps of the same time in lap
// order. Countable: a lap (not lap 0) with a valid time, not invalidated, which a best-laps average
// may take.
struct LapTimesRankedLap {
  int64_t SortTime = 0;
  int32_t Lap = 0;
  bool Countable = false;

  friend bool operator<(const LapTimesRankedLap& a, const LapTimesRankedLap& b) {
    return a.SortTime != b.SortTime ? a.SortTime < b.SortTime : a.Lap < b.Lap;
  }
};

// A car's best-laps average as last worked out, for the number of laps averaged then.
struct LapTimesTopTimes {
  int32_t Averaged = -1;  // -1: not worked out since the laps changed
  int Count = 0;
  int64_t Sum = 0;
  int64_t Fastest = 0;
};

// A column as the last calculation drew it, moved with its car when the order changes.
struct LapTimesColumn {
  int32_t Slot = -1;
  QString Number;
  LapTimesCarKey Key;
  qsizetype FirstWritten = 0;       // the lowest lap written since the last calculation
  int32_t Shown = 0;                // the laps shown: 1 .. Shown
  int LastRow = 0;                  // the last row its laps took
  QList<LapTimesWalk> Walks;        // Walks[k]: before lap k, 1 <= k <= Shown + 1
  QList<LapTimesRankedLap> ByTime;  // laps 0 .. Shown
  LapTimesTopTimes Top;
  QList<uint8_t> Marks;     // by row
  QList<int32_t> LapOfRow;  // by row

  const LapTimesWalk& Sums() const { return Walks.constLast(); }
};

class LapTimesCalculation {
 public:
  LapTimesCalculation();
  ~LapTimesCalculation();

  // The car-number row and the first lap row (the grid's fixed rows).
  int CarRow = 1;
  int FirstDataRow = 2;
  // How many of each car's best laps are averaged, or the share of the reference lap count to average
  // (1.0 = 100 %; 0 once a plain count was entered).
  int32_t AveragedLaps = 0;
  double AveragedLapsFraction = 1.0;
  // "# Laps To Average (...)" as the last calculation worked it out.
  QString LapsToAverageCaption;

  MemTable& AverageTimesTable() { return *table_; }
  // The marks of a cell, and its value (the text without the mark letters).
  uint8_t Marks(int col, int row) const {
    return col > 0 && col <= drawn_.size() ? drawn_[col - 1].Marks.value(row) : 0;
  }
  QString Value(const GridCells& cells, int col, int row) const;
  // The lap number a lap cell shows, 0 for other cells.
  int32_t LapOf(int col, int row) const {
    return col > 0 && col <= drawn_.size() ? drawn_[col - 1].LapOfRow.value(row) : 0;
  }

  // Fills the cells from the view copy. After a calculation into the same cells with the same options
  // and session figures, a column's cells are written again from the first of its car's laps that
  // changed, and columns move with their cars when the order changes; anything else (Invalidate: whatever
  // changed) fills every cell anew. Only one calculation follows the laps' changes: it takes them from
  // the lap lists. Returns false, having stopped, when no car was shown while only the ticked cars
  // were asked for: the caller then shows all cars and calculates again.
  bool Calculate(GridCells& cells, const LapTimesOptions& options);
  // The next calculation fills every cell anew.
  void Invalidate() { drawn_.clear(); }

  // The slow-lap limit of a calculation: MaxLapTime, or one and a half session-best laps when that is
  // more. The setting itself is never raised.
  static int32_t SlowLapLimit();

  // "# Laps To Average": an answer with "%" sets the share, any other a lap count (the share then 0);
  // an answer that is no number changes nothing more.
  void SetLapsToAverage(const QString& answer);
  // The text the command proposes: the share as a percentage, or the count.
  QString LapsToAverageProposal() const;

 private:
  std::unique_ptr<MemTable> table_;
  // What the last calculation drew, into which cells, with what setting; the rows labelled.
  QList<LapTimesColumn> drawn_;
  int labelledRows_ = 0;
  const GridCells* drawnInto_ = nullptr;
  LapTimesSetting drawnWith_;
  friend class LapTimesPass;
};

}  // namespace tarvik
