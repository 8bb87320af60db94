#pragma once
// The running order grid's contents, built without a window (FillRunningOrderGrid and its blend-line
// twin): the frozen columns (headers ending in "-") from the reference order, the live columns from
// RunningOrderRows, and with Gap2Us the gaps from the team car with the post-pit rejoin point marked.
//
// Each written cell keeps its marker (the letters that the cell painting turns into colours: "R",
// "*P", "Y", "U", "G", "*", "O", "P", "K", and "+" or "--" in the gap-to-team columns) apart from its
// value, and whether it is a pit-lane cell; the grid text is the marker followed by the value (and a
// trailing "P" for a pit-lane line), as the CSV and clipboard copies show it. Painting and look-ups
// read the parts, never the text.
#include <QList>
#include <QString>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "strategy/running_order.h"

namespace tarvik {

struct RunningOrderCell {
  QString Marker;
  QString Value;
  bool Pit = false;

  friend bool operator==(const RunningOrderCell&, const RunningOrderCell&) = default;
};

// The window's settings and check items that the fill reads.
struct RunningOrderFillOptions {
  bool Gap2Us = false;
  bool PostPitCar = false;
  int32_t GapThreshold = 0;         // time units, 0 = off
  int32_t CautionGapThreshold = 0;  // time units, 0 = off
  int32_t DisplayPrecision = 3;
};

// The twenty default headers, in order.
const QStringList& DefaultRunningOrderHeaders();

class RunningOrderGrid {
 public:
  explicit RunningOrderGrid(GridCells& texts);

  // Column widths as the grid shows them; a column of width 0 is not written (a few are, see Fill).
  std::function<int(int col)> ColWidth = [](int) { return 64; };
  std::function<void(int col, int width)> SetColWidth = [](int, int) {};
  // The width the Gap2Us and BehindUs columns get when the fill needs them shown.
  int GapColumnWidth = 64;

  // Fills from the frozen order (or, with BlendLine and a line order, from the line order as
  // FillBlendLineGrid does). Pause and the filling guard are the window's.
  void Fill(const TRunningOrder& order, const RunningOrderFillOptions& options);
  void FillBlendLine(const TRunningOrder& order, const RunningOrderFillOptions& options);

  // The parts of a written cell; an empty cell for any other.
  const RunningOrderCell& CellAt(int col, int row) const;
  // The grid row of the team car after the last fill; 0 when it has none.
  int TeamRow() const { return team_row_; }
  // Time units the team car loses in a pit stop (PitStopTime, plus refuelling at FuelFlowRate).
  static int64_t PostPitTime();

 private:
  struct Columns;
  void Write(int col, int row, const QString& marker, const QString& value, bool pit = false,
             const QString& suffix = {});
  void Empty(int col, int row);
  void FillRows(const TRunningOrder& order, const RunningOrderFillOptions& options, bool blendLine);
  void FillGapsToTeam(const TRunningOrder& order, const RunningOrderFillOptions& options, int col,
                      bool behindUs);

  GridCells& texts_;
  QList<QList<RunningOrderCell>> cells_;  // [row][col]
  int team_row_ = 0;
};

}  // namespace tarvik
