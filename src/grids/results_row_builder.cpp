/*
 * Writes one car into one row of the results grid, column by column. UpdateResultLine settles the
 * row, corrects the number cell, then matches the code in row 0 of each column to a writer and
 * lets WriteCell store the result. SetGridCell, SetGridCellPicture and ClearGridRow ignore rows
 * below 1, which protects the codes the walk reads, and they grow the grid before touching a row
 * beyond its end.
 */
#include "grids/results_row_builder.h"

#include <exception>

#include "common/program_log.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// Codes with a number: a failure of their writer empties the cell and the walk goes on.
bool IsNumberedCode(FieldKind kind) {
  switch (kind) {
    case FieldKind::NthBestLap:
    case FieldKind::LapTime:
    case FieldKind::LapRank:
    case FieldKind::QualifyingLapRank:
    case FieldKind::BestLapsAverage:
    case FieldKind::BadNumber:
      return true;
    default:
      return false;
  }
}

// Writes one cell through its code's writer: a picture, a text, or nothing for a cell that keeps its
// text.
void WriteCell(GridCells& grid, int col, int row, const FieldMatch& match, const ColumnContext& context) {
  QImage picture;
  ColumnContext withPicture = context;
  // A writer may fill this local image instead of returning a text. The image lives only for this
  // call, so its pointer goes into a copy of the context, and a filled image wins over any text.
  withPicture.Picture = &picture;
  const std::optional<QString> text = match.Writer(withPicture);
  if (!picture.isNull()) {
    SetGridCellPicture(col, row, picture, grid);
  } else if (text) {
    SetGridCell(col, row, *text, grid);
  }
}

const TSessionInfo& SessionOfView() { return ReplayState.Active ? ReplayState.Session : LiveSessionInfo; }

}  // namespace

int CarNumberColumn(const GridCells& grid) {
  const int col = grid.FindColumn(QStringLiteral("Nr"), Qt::CaseInsensitive);
  return col >= 0 ? col : 2;
}

void SetGridCell(int col, int row, const QString& text, GridCells& grid) {
  if (row < 1) return;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.SetCell(col, row, text);
}

void SetGridCellPicture(int col, int row, const QImage& picture, GridCells& grid) {
  if (row < 1) return;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.SetPicture(col, row, picture);
}

void ClearGridRow(int row, GridCells& grid) {
  if (row < 1) return;
  if (row >= grid.RowCount()) grid.SetRowCount(row + 1);
  grid.ClearRow(row);
}

int ChooseResultsRow(const TCompetitorInfo& car, const ResultsOptions& options) {
  if (options.SortByQRank && FastLapOrder.size() > 1) {
    // Cars are read from entry 1 of this order, so its size is one past the last of them: 20 cars
    // make a size of 21, and a car without a rank gets row 21.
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

  for (int col = 0; col < grid.ColCount(); ++col) {
    const FieldMatch match = MatchFieldCode(grid.Cell(col, 0), car);
    try {
      WriteCell(grid, col, row, match, ColumnContext{car, session, options, match.Number, match.Section});
    } catch (const std::exception&) {
      // A failed numbered code costs one cell. With any other code the walk stops after the error
      // is reported, so this cell and the columns to its right keep what they held before.
      if (IsNumberedCode(match.Kind)) {
        SetGridCell(col, row, QString(), grid);
        continue;
      }
      const QString caption = QStringLiteral("Error UpdateResultLine for each column - %1:%2 - %3 column")
                                  .arg(col)
                                  .arg(row)
                                  .arg(grid.Cell(col, 0));
      setCaption(caption);
      ReportProblem(QStringLiteral("UpdateResultLine ") + grid.Cell(col, 0),
                    caption + QStringLiteral(": ") + CurrentErrorText());
      return;
    }
  }
}

}  // namespace tarvik
