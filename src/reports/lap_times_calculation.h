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

// What a car's column is drawn from: its laps and the figures of its own the column and its averages
// read. A column whose key is the same as at the last calculation is left as it was drawn. The key holds
// the car's lap records shared: any write to them gives the car records of its own (a copy), so
// records still shared are records nobody wrote since.
struct LapTimesCarKey {
  TLapTimesArray LapRecords;
  int32_t Laps = 0;
  int32_t RollingAvgLap = 0;
  int64_t FastTime = 0;
  int32_t NTFTime = 0;
  QString FirstName, LastName;

  friend bool operator==(const LapTimesCarKey& a, const LapTimesCarKey& b) {
    return a.LapRecords.isSharedWith(b.LapRecords) && a.Laps == b.Laps && a.RollingAvgLap == b.RollingAvgLap &&
           a.FastTime == b.FastTime && a.NTFTime == b.NTFTime && a.FirstName == b.FirstName &&
           a.LastName == b.LastName;
  }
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
  int32_t TimeDigits = 0, ViewFactor = 0, LiveFactor = 0, QLaps = 0, TowThreshold = 0;

  friend bool operator==(const LapTimesSetting&, const LapTimesSetting&) = default;
};

// A car's counts behind its averages, kept with its drawn column.
struct LapTimesCarSums {
  int GreenCount = 0, YellowCount = 0;
  int64_t GreenTotal = 0, YellowTotal = 0;
  // The times its top-times average takes from, fastest first.
  QList<int64_t> TopTimes;
};

// A column as the last calculation drew it.
struct LapTimesColumn {
  int32_t Slot = -1;
  QString Number;
  LapTimesCarKey Key;
  int LastRow = 0;  // the last row its laps took
  LapTimesCarSums Sums;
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
  uint8_t Marks(int col, int row) const { return marks_.value(Key(col, row), 0); }
  QString Value(const GridCells& cells, int col, int row) const;
  // The lap number a lap cell shows, 0 for other cells.
  int32_t LapOf(int col, int row) const { return laps_.value(Key(col, row), 0); }

  // Fills the cells from the view copy. The columns of the cars whose laps and figures did not change
  // since the last calculation into the same cells are left as they were, unless the options, the
  // session's figures or the cars and their order changed (Invalidate: whatever changed). Returns
  // false, having stopped, when no car was shown while only the ticked cars were asked for: the caller
  // then shows all cars and calculates again.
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
  static qint64 Key(int col, int row) { return (qint64(col) << 32) | quint32(row); }

  std::unique_ptr<MemTable> table_;
  QHash<qint64, uint8_t> marks_;
  QHash<qint64, int32_t> laps_;
  // What the last calculation drew, into which cells, with what setting.
  QList<LapTimesColumn> drawn_;
  const GridCells* drawnInto_ = nullptr;
  LapTimesSetting drawnWith_;
  friend class LapTimesPass;
};

}  // namespace tarvik
