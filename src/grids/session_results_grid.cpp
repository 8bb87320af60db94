#include "grids/session_results_grid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTime>

#include "common/colours.h"
#include "grids/display_refresh.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kRed = 0x0000FF;

void SetBannerColor(QLabel& banner, TColor color) {
  QPalette palette = banner.palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  banner.setAutoFillBackground(true);
  banner.setPalette(palette);
}

// The sample text whose width a column of that header takes.
QString SampleText(const QString& header) {
  static const QHash<QString, QString> samples = {
      {"CK", "X"},
      {"P", "00"},
      {"St", "00"},
      {"PIC", "00"},
      {"Nr", "XXX"},
      {"Name", QString(20, u'X')},
      {"FL", "000"},
      {"Laps", "000"},
      {"Pits", "000"},
      {"LSP", "000"},
      {"LSP_MAX", "000"},
      {"LSP_LAST", "000"},
      {"P2P", "000"},
      {"Tire", "XX"},
      {"\u00B1 FLT", "0:00.000"},
      {"Gap", "0:00.000"},
      {"TOD", "00:00:00.000"},
      {"PTS", "0000"},
      {"CLASS", "XXXXX"},
  };
  return samples.value(header);
}

}  // namespace

SessionResultsGrid::SessionResultsGrid(QWidget* parent) : StringGrid(parent) {
  setObjectName(QStringLiteral("sgdSessionResults"));
  SetFixedRows(1);
  SetFixedCols(0);
  SetRowCount(19);
  SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
    DrawResultsCell(col, row, rect, state, painter);
  });
}

void SessionResultsGrid::UpdateScoreboard() {
  PointViewAtSources();
  SetGridLineWidth(GridBorders ? 1 : 0);
  UpdateFeedAlarm();
  const ScoreboardFill fill = FillResultsRows(Cells(), Results, Scoreboard, SetCaption);
  if (fill.SortModeOff) {
    Scoreboard.SortMode = ResultsSortMode::RunningOrder;
    emit QualifyingLapSortSwitchedOff();
  }
  if (txtCarsInPit) {
    const QString text = txtCarsInPit->text();
    if (text != QStringLiteral("NO DATA FEED") && text != QStringLiteral("NO $Q IN DATA FEED") &&
        text != QStringLiteral("NOT CONNECTED")) {
      txtCarsInPit->setText(InPitBannerText(fill.ActiveCars));
    }
  }
  SetDefaultDrawing(false);
  RefreshTimingWindows();
}

void SessionResultsGrid::UpdateFeedAlarm() {
  const std::optional<QString> alarm = FeedAlarmText(FeedStateSource());
  QLabel* banners[] = {txtCarsInPit, txtAnnouncements};
  if (alarm) {
    const bool oddSecond = QTime::currentTime().second() % 2 == 1;
    if (txtCarsInPit) SetBannerColor(*txtCarsInPit, oddSecond ? kYellow : kRed);
    for (QLabel* banner : banners) {
      if (banner) banner->setText(*alarm);
    }
    return;
  }
  for (QLabel* banner : banners) {
    if (!banner || !IsFeedAlarmText(banner->text())) continue;
    SetBannerColor(*banner, ColorToRGB(kButtonFaceColor));
    banner->clear();
  }
}

QString SessionResultsGrid::SetDefaultResultsColumns(const QString& runType) {
  const bool race = runType == QStringLiteral("R");
  const QStringList headers = race ? QStringList{"CK",  "P",    "Nr",     "Name", "Laps", "LapTime",
                                                 "Gap", "Diff", "Gap2Us", "LSP",  "Pits", "Status"}
                                   : QStringList{"CK",   "P",  "Nr",  "Name",   "FastTime", "LapTime",
                                                 "Laps", "FL", "Gap", "Gap2Us", "Proj.",    "Status"};
  SetColCount(int(headers.size()));
  for (int col = 0; col < headers.size(); ++col) SetCell(col, 0, headers[col]);
  viewport()->update();
  return race ? QStringLiteral("Laps To Go") : QStringLiteral("Time To Go");
}

void SessionResultsGrid::SessionResultsColumnSizes(bool resetWidths) {
  const QFontMetrics metrics(font());
  SetDefaultRowHeight(metrics.height() + RowSpace);
  if (resetWidths) {
    const QString sample = QStringLiteral("0:00.").leftJustified(ResultsDigits + 5, u'0');
    SetDefaultColWidth(metrics.horizontalAdvance(sample) + 5);
  }
  for (int col = 0; col < ColCount(); ++col) {
    if (!resetWidths && ColWidth(col) == 0) continue;
    const QString sample = SampleText(Cell(col, 0));
    if (!sample.isEmpty()) SetColWidth(col, metrics.horizontalAdvance(sample) + 5);
  }
}

void SessionResultsGrid::DrawResultsCell(int col, int row, const QRect& rect, GridDrawState state,
                                         QPainter& painter) {
  // Plain painting: title colour for the field codes, shaded bands, the selected row; the colouring
  // rules by value paint over this once they are added.
  TColor background = kWhite;
  if (row == 0) {
    background = TitleColor;
  } else if (state & kGridSelected) {
    background = ColorToRGB(kSystemColorFlag | 13);  // highlight
  } else if (RowIsShaded(row, ShadeRows, RowsToShade)) {
    background = ShadedColor;
  }
  painter.fillRect(rect, ColorToQColor(background));
  painter.setFont(font());
  painter.setPen(ColorToQColor(ReadableFontColor(background, kBlack)));
  const int align = row == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
  painter.drawText(rect.adjusted(2, 0, -2, 0), align, Cell(col, row));
}

}  // namespace tarvik
