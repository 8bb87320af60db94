#include "grids/results_row_builder.h"

#include <exception>

#include "model/model_globals.h"

namespace tarvik {

namespace {

const TSessionInfo& SessionOfView() { return ReplayState.Active ? ReplayState.Session : LiveSessionInfo; }

int CarNumberColumn(const GridCells& grid) {
  const int col = grid.FindColumn(QStringLiteral("Nr"), Qt::CaseInsensitive);
  return col >= 0 ? col : 2;
}

}  // namespace

void SetGridCell(int col, int row, const QString& text, GridCells& grid) {
  if (row < 1) return;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.SetCell(col, row, text);
}

void ClearGridRow(int row, GridCells& grid) {
  if (row < 1) return;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.ClearRow(row);
}

int ChooseResultsRow(const TCompetitorInfo& car, const ResultsOptions& options) {
  if (options.SortByQRank && FastLapOrder.size() > 1) {
    return car.QRank > 0 ? car.QRank : int(FastLapOrder.size());
  }
  return car.Rank;
}

void UpdateResultLine(GridCells& grid, const TCompetitorInfo& car, int row, const ResultsOptions& options,
                      const CaptionSink& setCaption) {
  if (row <= 0) row = ChooseResultsRow(car, options);
  if (row < 1) return;
  const TSessionInfo session = SessionOfView();

  // The number cell is what the grid's handlers find a row's car by.
  const int numberCol = CarNumberColumn(grid);
  if (grid.Cell(numberCol, row) != car.Number) SetGridCell(numberCol, row, car.Number, grid);

  int col = 0;
  try {
    for (; col < grid.ColCount(); ++col) {
      const FieldMatch match = MatchFieldCode(grid.Cell(col, 0), car);
      const ColumnContext context{car, session, options, match.Number, match.Section};
      if (const std::optional<QString> text = match.Writer(context)) SetGridCell(col, row, *text, grid);
    }
  } catch (const std::exception&) {
    setCaption(QStringLiteral("Error UpdateResultLine for each column - %1:%2 - %3 column")
                   .arg(col)
                   .arg(row)
                   .arg(grid.Cell(col, 0)));
  }
}

}  // namespace tarvik
