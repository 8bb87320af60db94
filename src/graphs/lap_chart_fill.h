#pragma once
// The lap chart grid's contents, built without a window: one column per lap (column j shows lap j - 1),
// one row per position, and in each cell the car that held that position at the end of that lap with
// its marks (yellow, red or chequered lap, pit lap, laps down). The car number and its marks are kept
// apart in a LapChartCell, so a car whose number holds marker letters ("5P", "01K") is never mistaken
// for another; the grid's texts (number followed by the mark letters "Y", "R", "K", "P", "-") are what
// the CSV and clipboard copies show.
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/widgets/grid_cells.h"
#include "model/competitor_records.h"

namespace tarvik {

enum LapChartMark : uint8_t {
  kLapChartYellow = 1,     // the lap ended under yellow ("Y")
  kLapChartRed = 2,        // under red ("R")
  kLapChartCheckered = 4,  // under the chequered flag ("K"; a "C" flag counts as K)
  kLapChartPitLap = 8,     // not a normal track lap ("P")
  kLapChartLapsDown = 16,  // the car is down on laps ("-")
};

struct LapChartCell {
  QString Number;        // empty: no car placed here, or the car has no record of this lap
  uint8_t Marks = 0;     // LapChartMark bits
  int32_t Position = 0;  // the car's place in the lap chart table's row (may exceed the grid row)

  bool Has(LapChartMark mark) const { return (Marks & mark) != 0; }
  friend bool operator==(const LapChartCell&, const LapChartCell&) = default;
};

// The grid text of a cell: the number followed by its mark letters in the order Y, R, K, P, -.
QString LapChartCellText(const LapChartCell& cell);

// What a fill did that the window has to follow on screen.
struct LapChartFillResult {
  bool raceSession = false;  // false: nothing was filled (outside race sessions)
  int firstNewColumn = -1;   // the first column the fill added, -1 when none
  int changedCells = 0;      // body cells whose car or marks changed
};

// The lap chart grid's cells: the texts in a GridCells (what a StringGrid shows) and the structured
// cells beside them.
class LapChartGrid {
 public:
  explicit LapChartGrid(GridCells& texts);

  // Fills the grid from LapPositions and the live competitor table (FillLapChartGrid). Only cells whose
  // contents changed are written; columns are added, never removed. A column is filled again only when
  // its row of the lap chart table changed since the last fill, the cars did, or it is one of a car's
  // last two laps (which the feed may still amend), so a fill after a lap costs what the lap changed. Outside
  // race sessions nothing is filled. Sets LiveSessionInfo.LeaderLap to the running order leader's laps + 1.
  LapChartFillResult Fill();

  // Every body row emptied and the row count back to 5 (a menu command's refresh).
  void ClearRows();

  // The structured cell at a grid cell; an empty cell outside the body.
  const LapChartCell& CellAt(int col, int row) const;

  GridCells& Texts() { return texts_; }

 private:
  void SetCell(int col, int row, const LapChartCell& cell, LapChartFillResult& result);
  int FillLap(int lap, const QHash<QString, int32_t>& slotByNumber, LapChartFillResult& result);

  GridCells& texts_;
  QList<QList<LapChartCell>> cells_;  // [column][row]
  // The rows of the lap chart table each column was filled from (shallow copies: a row changed since
  // no longer shares its data), and the cars' slots then.
  QList<QList<TLapInfo>> filled_rows_;
  QHash<QString, int32_t> filled_slots_;
};

// The crossing details of a selected cell: the nine labels over the grid.
struct LapChartDetails {
  QString Nr, Driver, Lap, ElapsedTime, LapTime, Leader, BehindLeader, GapBehind, CarInFront;
};

// The details of the car in cell (col, row) on lap col - 1, or nothing when the cell holds no car of
// the live table. The gap to the car in front is taken from the grid row above.
std::optional<LapChartDetails> LapChartCrossingDetails(const LapChartGrid& grid, int col, int row);

}  // namespace tarvik
