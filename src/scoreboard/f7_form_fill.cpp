// The scoreboard's refresh: the table from the view copy, then the grids and the session panel.
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include "common/install_location.h"
#include "common/widgets/docking.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/scoreboard_cells.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_fields.h"
#include "scoreboard/scoreboard_placement.h"
#include "scoreboard/scoreboard_table.h"

namespace tarvik {
namespace {

// How often one refresh tries to make its table before it gives up until the next refresh.
constexpr int kTableCreationAttempts = 3;

const char* const kTableFailureCaption = "F7 - Scoreboard: the scoreboard table could not be created";

// The six built-in flag pictures: plain coloured flags, used when the data folder has none.
QImage BuiltInFlag(ScoreboardFlag flag) {
  QImage image(48, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  switch (flag) {
    case ScoreboardFlag::kGreen:
      painter.setBrush(QColor(0, 255, 0));
      break;
    case ScoreboardFlag::kYellow:
      painter.setBrush(QColor(255, 255, 0));
      break;
    case ScoreboardFlag::kRed:
      painter.setBrush(QColor(255, 0, 0));
      break;
    case ScoreboardFlag::kWhite:
      painter.setBrush(Qt::white);
      break;
    case ScoreboardFlag::kCheckered: {
      painter.setBrush(Qt::white);
      painter.drawRect(0, 0, 47, 31);
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
          // Squares of 8 pixels fill the 48 by 32 image as 6 by 4, and those with an odd x + y
          // turn black. The early return below keeps the final white rectangle from painting over
          // them.
          if ((x + y) % 2) painter.fillRect(x * 8, y * 8, 8, 8, Qt::black);
        }
      }
      return image;
    }
    case ScoreboardFlag::kNone:
      painter.setBrush(Qt::lightGray);
      break;
  }
  // A one-pixel outline extends a rectangle by one pixel to the right and below, so 47 by 31
  // covers the whole image.
  painter.drawRect(0, 0, 47, 31);
  return image;
}

}  // namespace

// The kind of change is ignored: whatever it is, the table is updated and the grids are filled
// again. Passing false still allows a reset that FillGrid has left pending.
void TF7::RefreshContents(DataChange) { FormShow(false); }

// Returns at once when the table exists. A standard exception from CreateTable counts as a failed
// attempt, and after the last one the window title carries the message and callers must not touch
// the table.
bool TF7::EnsureTable() {
  for (int attempt = 0; !results_table_ && attempt < kTableCreationAttempts; ++attempt) {
    try {
      results_table_ = CreateTable();
    } catch (const std::exception&) {
      results_table_.reset();
    }
    if (results_table_) {
      SetupColumns();
      // The value -1 stands for no flag shown yet, so the next ShowFlagPicture loads its picture
      // even if the flag has not changed.
      flag_shown_ = -1;
    }
  }
  if (!results_table_) setWindowTitle(QString::fromLatin1(kTableFailureCaption));
  return bool(results_table_);
}

// The order matters: the table must exist before it is emptied, sorted or updated, and FillGrid
// comes last because it copies the table's finished rows to the screen.
void TF7::FormShow(bool emptyFirst) {
  if (!Shown()) return;
  sgdResults->SetRowCount(std::max(sgdResults->RowCount(), 2));
  if (!EnsureTable()) return;
  // ResetPending is raised by FillGrid when the session or the track type changes, so the emptying
  // happens at the start of the refresh after the one that noticed it.
  if (ResetPending || emptyFirst) {
    ResetPending = false;
    SortChosen = false;
    results_table_->Empty();
    SetupColumns();
    flag_shown_ = -1;
  }
  MemTable& table = results_table_->Table();
  if (mnuAutoDisplayMode->isChecked() && !SortChosen) {
    const bool qualifying =
        ViewSessionInfo.RunType == QLatin1String("Q") || ViewSessionInfo.RunType == QLatin1String("I");
    SortField = qualifying ? QStringLiteral("QRank") : QStringLiteral("P");
    table.SetIndexName(SortField);
  }
  if (cbxFieldList->count() == 0) cbxFieldList->addItems(ScoreboardFieldChoices());
  ScoreboardRowFilter filter;
  filter.ShowAllCars = mnuShowAll->isChecked();
  filter.ClassShown = [this](const QString& className) { return ClassShown(className); };
  // An Update that returns 0 while show-all is off switches it on. The filter was built before
  // that, so the new choice counts from a later Update.
  if (results_table_->Update(ViewSessionInfo, filter) == 0 && !mnuShowAll->isChecked())
    mnuShowAll->setChecked(true);
  FillGrid();
}

// Can run without a table: the session panel is still brought up to date, and the grids are then
// left as they are.
void TF7::FillGrid() {
  if (!Shown()) return;
  for (StringGrid* grid : {sgdResults, sgdResults2})
    grid->SetGridLineWidth(mnuGridBorders->isChecked() ? 1 : 0);
  // The seen values are stored at once, so one change raises ResetPending once and not on each
  // later fill.
  if (ViewSessionInfo.SessionCode != session_code_seen_ || TrackData.Oval != oval_seen_) {
    session_code_seen_ = ViewSessionInfo.SessionCode;
    oval_seen_ = TrackData.Oval;
    ResetPending = true;
  }
  UpdateSessionInfo();
  if (!results_table_) return;
  MemTable& table = results_table_->Table();
  if (TopRow > 0) {
    const int from = TopRow;
    // The limit is captured by value because the table keeps the filter after this block ends.
    // With TopRow = 11, positions 11 and up pass; a position that is not a number reads as 0 and
    // is dropped.
    table.SetFilter([from](const MemTable& t, int row) { return t.Value(row, sfP).toInt() >= from; });
  } else {
    table.ClearFilter();
  }
  ScoreboardPlacementOptions placement;
  placement.autoDisplayMode = mnuAutoDisplayMode->isChecked();
  placement.seriesRoadQualifying =
      IsSeriesRoadQualifying(ViewSessionInfo.RunType, ViewSessionInfo.Series, TrackData.Oval);
  placement.secondGridVisible = sgdResults2->isVisibleTo(this);
  placement.sessionCode = ViewSessionInfo.SessionCode;
  const ScoreboardLayout layout = PlaceScoreboardRows(table, placement);
  sgdResults->SetRowCount(layout.rowCount);
  sgdResults2->SetRowCount(layout.secondRowCount);
  if (layout.rows.isEmpty()) {
    // With no rows placed, nothing below writes to row 1, so its old texts would stay on screen.
    for (StringGrid* grid : {sgdResults, sgdResults2}) grid->Cells().ClearRow(1);
  }
  ScoreboardCellOptions options;
  options.session = ViewSessionInfo;
  options.showAsSpeed = mnuShowSpeed->isChecked();
  options.showMinutes = ShowMinutes;
  options.topRow = TopRow;
  QList<ScoreboardColumn> columns[2];
  for (int g = 0; g < 2; ++g) {
    const StringGrid* grid = g == 0 ? sgdResults : sgdResults2;
    // Columns are resolved once per grid from the header texts, before the row loop, so the header
    // row must already be set.
    for (int col = 0; col < grid->ColCount(); ++col)
      columns[g].append(ResolveScoreboardColumn(table, grid->Cell(col, 0)));
  }
  for (const ScoreboardPlacement& place : layout.rows) {
    StringGrid* grid = place.grid == 0 ? sgdResults : sgdResults2;
    // Row 0 is the header, so a placement there or past the last row is skipped and cannot
    // overwrite the titles.
    if (place.gridRow <= 0 || place.gridRow >= grid->RowCount()) continue;
    for (int col = 0; col < grid->ColCount(); ++col) {
      // When no text is returned the cell keeps what it had; it is not cleared.
      if (const auto text =
              ScoreboardCellText(table, place.row, place.recNo, columns[place.grid][col], options)) {
        grid->SetCell(col, place.gridRow, *text);
      }
    }
  }
  AutosizeWindow();
  // Runs after AutosizeWindow because the window's height decides how many rows are visible.
  if (TopRow > 0) sgdResults->SetRowCount(sgdResults->VisibleRowCount() + 1);
  sgdResults->viewport()->update();
  sgdResults2->viewport()->update();
}

// Does nothing while the field list is open. Two columns of 50 with a line of 1, a default width
// of 64 and the grid at x = 0 give 12 + 65 + 102 = 179 pixels across. Hidden grid lines count as
// 0.
void TF7::AutosizeWindow() {
  if (!mnuAutosize->isChecked() || cbxFieldList->isVisible()) return;
  const int line = sgdResults->GridLineWidth();
  int width = sgdResults->x() + 12 + sgdResults->DefaultColWidth() + line;
  for (int col = 0; col < sgdResults->ColCount(); ++col) width += sgdResults->ColWidth(col) + line;
  int height = 50 + sgdResults->DefaultRowHeight() + line;
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row) + line;
  resize(width, height);
}

// A repeated flag returns early, so frequent refreshes do not read the picture file again.
void TF7::ShowFlagPicture(ScoreboardFlag flag) {
  if (flag_shown_ == int(flag)) return;
  flag_shown_ = int(flag);
  const QString file =
      DataFolder.isEmpty() ? QString() : DataFolder + "images/" + ScoreboardFlagFileName(flag);
  const QImage picture = !file.isEmpty() && QFileInfo::exists(file) ? QImage(file) : QImage();
  // The built-in flag stands in when the data folder is unset, the file is missing or the image
  // cannot be read.
  imgFlag->setPixmap(QPixmap::fromImage(picture.isNull() ? BuiltInFlag(flag) : picture));
}

void TF7::UpdateSessionInfo() {
  const ScoreboardSessionTexts texts = BuildScoreboardSessionTexts(ViewSessionInfo, TrackData.Oval);
  valSession->setText(texts.Session);
  valSessionTime->setText(texts.SessionTime);
  valTimeToGo->setText(texts.TimeToGo);
  valGreenTime->setText(texts.GreenTime);
  valYellowTime->setText(texts.YellowTime);
  valYellowPeriods->setText(texts.YellowPeriods);
  valTimeOfDay->setText(texts.TimeOfDay);
  // The old total stays in the label when it is not to be shown, which does no harm because the
  // label is hidden below.
  if (texts.ShowTotalLaps) valTotalLaps->setText(texts.TotalLaps);
  labTimeToGo->setText(texts.TimeToGoCaption);
  labGreenTime->setText(texts.GreenCaption);
  labYellowTime->setText(texts.YellowCaption);
  // The banner has no place for the total laps.
  labTotalLaps->setVisible(texts.ShowTotalLaps && !seriesRoadQualifying_);
  valTotalLaps->setVisible(texts.ShowTotalLaps && !seriesRoadQualifying_);
  ShowFlagPicture(texts.Flag);
  if (seriesRoadQualifying_) {
    // The banner's columns follow the widths of the values just written.
    LayoutSessionBanner(ClientArea());
    LayoutGrids();
  }
}

void TF7::ApplyBorders() {
  if (Docked()) return;
  const bool hide = mnuHideBorders->isChecked();
  // Leaves early when the window already has the wanted frame, since changing the flag hides the
  // window.
  if (bool(windowFlags() & Qt::FramelessWindowHint) == hide) return;
  const bool wasVisible = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, hide);
  // Qt hides a widget when its window flags change, so a window that was visible has to be shown
  // again.
  if (wasVisible) show();
}

}  // namespace tarvik
