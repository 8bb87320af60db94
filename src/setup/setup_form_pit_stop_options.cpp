// The Pit Stops page's options beside the fuel economy: the warning and alert thresholds with their
// colours, the team car's override of its average lap time, the car colours of the economy grid and
// what the Pit Windows view draws and in which font (the same settings as the view's own menu).
#include <QGridLayout>

#include "common/rounding.h"
#include "model/car_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/typed_time.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/pit_windows_form.h"

namespace tarvik {

namespace {

// The boxes of the Pit Windows view's drawing and the view's menu items they set.
struct PitWindowsBox {
  QCheckBox* TfrmSetup::*box;
  const char* name;
  const char* caption;
  QAction* TfrmPitWindows::*item;
};
const PitWindowsBox kPitWindowsBoxes[] = {
    {&TfrmSetup::ckDrawAllPitStops, "ckDrawAllPitStops", "draw All Pitstops",
     &TfrmPitWindows::mnuDrawAllPitStops},
    {&TfrmSetup::ckDrawTireType, "ckDrawTireType", "draw Tire Type", &TfrmPitWindows::mnuDrawTireType},
    {&TfrmSetup::ckDrawPitLap, "ckDrawPitLap", "draw Pit Lap #", &TfrmPitWindows::mnuDrawPitLap},
    {&TfrmSetup::ckShowAllCarsPitWindows, "ckShowAllCarsPitWindows", "Show All Cars",
     &TfrmPitWindows::mnuShowAllPitWindows},
    {&TfrmSetup::ckZoomInPitWindows, "ckZoomInPitWindows", "Zoom In", &TfrmPitWindows::mnuZoomInPitWindows},
};

}  // namespace

void TfrmSetup::CreatePitStopOptions(QGridLayout* grid, int row) {
  labWarnThreshold = AddLabel(grid, row, 0, "Warn Threshold", "labWarnThreshold");
  labWarnThreshold->setToolTip("Double Click to set the Warn Color");
  edtWarnThreshold = new QLineEdit;
  edtWarnThreshold->setObjectName("edtWarnThreshold");
  grid->addWidget(edtWarnThreshold, row, 1);
  labAlertThreshold = AddLabel(grid, row, 2, "Alert Threshold", "labAlertThreshold");
  labAlertThreshold->setToolTip("Double Click to set the Alert Color");
  edtAlertThreshold = new QLineEdit;
  edtAlertThreshold->setObjectName("edtAlertThreshold");
  grid->addWidget(edtAlertThreshold, row, 3);
  CommitEdit(edtWarnThreshold, [this] { SetThreshold(edtWarnThreshold, LiveSessionInfo.WarningThreshold); });
  CommitEdit(edtAlertThreshold, [this] { SetThreshold(edtAlertThreshold, LiveSessionInfo.AlertThreshold); });
  OnDoubleClick(labWarnThreshold, [this] { SetThresholdColor(WarnColor); });
  OnDoubleClick(labAlertThreshold, [this] { SetThresholdColor(AlertColor); });

  ckOverrideLapTime = new QCheckBox("Over Ride Average Lap Time");
  ckOverrideLapTime->setObjectName("ckOverrideLapTime");
  grid->addWidget(ckOverrideLapTime, row + 1, 0, 1, 2);
  connect(ckOverrideLapTime, &QCheckBox::clicked, this, [this] { OverrideLapTime(ckOverrideLapTime); });
  edtAverageLapTime = CommitEdit(AddEdit(grid, row + 1, 2, "Average Lap Time", "edtAverageLapTime"),
                                 [this] { OverrideLapTime(edtAverageLapTime); });
  edtAverageLapTime->setToolTip("Seconds or m:ss.zzz; double click shows the team car's average");
  OnDoubleClick(edtAverageLapTime, [this] { edtAverageLapTimeDblClick(edtAverageLapTime); });
}

void TfrmSetup::CreatePitWindowsControls(QGridLayout* grid, int row) {
  auto* view = new QGroupBox("Pit Windows");
  view->setObjectName("grpPitWindows");
  auto* boxes = new QHBoxLayout(view);
  for (const PitWindowsBox& spec : kPitWindowsBoxes) {
    QCheckBox* box = this->*spec.box = new QCheckBox(spec.caption);
    box->setObjectName(spec.name);
    boxes->addWidget(box);
    connect(box, &QCheckBox::clicked, this, [this, box] { UpdatePitStopSettings(box); });
  }
  labPitStopFont = new QLabel("Pit Stop Font");
  labPitStopFont->setObjectName("labPitStopFont");
  labPitStopFont->setToolTip("Double Click to set the Pit Windows Font");
  boxes->addWidget(labPitStopFont);
  OnDoubleClick(labPitStopFont, [this] { setPitStopFont(labPitStopFont); });
  grid->addWidget(view, row, 0, 1, 6);
}

void TfrmSetup::RefreshPitStopOptions() {
  ShowColourLabel(*labWarnThreshold, WarnColor);
  ShowColourLabel(*labAlertThreshold, AlertColor);
  edtWarnThreshold->setText(QString::number(LiveSessionInfo.WarningThreshold));
  edtAlertThreshold->setText(QString::number(LiveSessionInfo.AlertThreshold));
  ckOverrideLapTime->setChecked(TeamCar.OverrideAvgLapTime > 0);
  const int32_t average = TeamCar.OverrideAvgLapTime >= 1 ? TeamCar.OverrideAvgLapTime : TeamCar.RollAvg;
  ShowTime(edtAverageLapTime, average);
  const TfrmPitWindows* view = Forms.frmPitWindows;
  if (!view) return;
  for (const PitWindowsBox& spec : kPitWindowsBoxes)
    (this->*spec.box)->setChecked((view->*spec.item)->isChecked());
  labPitStopFont->setFont(view->sgdPitStops->font());
}

void TfrmSetup::SetThreshold(QLineEdit* edit, int32_t& threshold) {
  const std::optional<int32_t> laps = TryStrToInt(edit->text().trimmed());
  if (!laps) {
    ShowMessage("Error setting Threshold :" + edit->text() + " not a valid lap count.");
    return;
  }
  threshold = *laps;
}

void TfrmSetup::SetThresholdColor(TColor& colour) {
  const std::optional<QColor> chosen = AppDialogs().ChooseColor(QString(), ColorToQColor(colour));
  if (!chosen) return;
  colour = QColorToColor(*chosen);
  ShowColourLabel(*labWarnThreshold, WarnColor);
  ShowColourLabel(*labAlertThreshold, AlertColor);
  if (main_) main_->toggleMenuItem(nullptr);
}

// The team car's laps to go follow this average in place of its own while the box is checked.
void TfrmSetup::OverrideLapTime(QObject*) {
  const int32_t slot = TeamCar.Number.isEmpty() ? -1 : FindOrAddCompetitor(TeamCar.Number, -1, false);
  if (slot < 0 || slot >= Competitors.size()) return;
  TCompetitorInfo& car = Competitors[slot];
  if (ckOverrideLapTime->isChecked()) {
    const std::optional<double> shown = ShownValue(edtAverageLapTime);
    const std::optional<int32_t> time = shown ? RoundToInt(*shown) : TypedLapTime(edtAverageLapTime->text());
    if (!time) {
      edtAverageLapTime->setStyleSheet("background-color: red;");
      return;
    }
    car.OverrideAvgLapTime = *time;
  } else {
    car.OverrideAvgLapTime = 0;
  }
  edtAverageLapTime->setStyleSheet(QString());
  if (main_) main_->mnuOverRideAverageLaptimeClick(nullptr);
}

void TfrmSetup::edtAverageLapTimeDblClick(QObject*) { ShowTime(edtAverageLapTime, TeamCar.RollAvg); }

// The fuel economy grid's car cell: the car's colour, then its number's colour.
void TfrmSetup::setCarColor(int row, int col) {
  const QTableWidgetItem* cell = sgdFuelEconomy->item(row, col);
  const QTableWidgetItem* header = sgdFuelEconomy->horizontalHeaderItem(col);
  if (!cell || !header || header->text() != "Car") return;
  const int32_t slot = FindOrAddCompetitor(cell->text().trimmed(), -1, false);
  if (slot < 0 || slot >= Competitors.size()) return;
  TCompetitorInfo& car = Competitors[slot];
  const std::optional<QColor> colour = AppDialogs().ChooseColor(QString(), ColorToQColor(car.CarColor));
  if (!colour) return;
  car.CarColor = QColorToColor(*colour);
  if (const std::optional<QColor> pen = AppDialogs().ChooseColor(QString(), ColorToQColor(car.PenColor)))
    car.PenColor = QColorToColor(*pen);
  if (!SaveCarColors(car)) StatusPanel1->setText("Car colours of " + car.Number + " not saved.");
  ShowCarCell(row);
}

void TfrmSetup::ShowCarCell(int row) {
  QTableWidgetItem* cell = sgdFuelEconomy->item(row, 0);
  if (!cell) return;
  cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
  const int32_t slot = FindOrAddCompetitor(cell->text().trimmed(), -1, false);
  const bool coloured =
      slot >= 0 && slot < Competitors.size() && Competitors[slot].CarColor != DefaultCarColor;
  cell->setBackground(coloured ? QBrush(ColorToQColor(Competitors[slot].CarColor)) : QBrush());
  cell->setForeground(coloured ? QBrush(ColorToQColor(Competitors[slot].PenColor)) : QBrush());
}

// The Pit Windows view, opened when it was not yet: the boxes and the font set it as its menu does.
TfrmPitWindows* TfrmSetup::PitWindowsView() {
  if (!Forms.frmPitWindows && main_) {
    if (QAction* item = MainItem("mnuPitWindows")) item->trigger();
  }
  return Forms.frmPitWindows;
}

void TfrmSetup::UpdatePitStopSettings(QObject*) {
  TfrmPitWindows* view = PitWindowsView();
  if (!view) return;
  for (const PitWindowsBox& spec : kPitWindowsBoxes)
    (view->*spec.item)->setChecked((this->*spec.box)->isChecked());
  view->RefreshPitWindows();
}

void TfrmSetup::setPitStopFont(QObject*) {
  TfrmPitWindows* view = PitWindowsView();
  if (!view) return;
  view->SetFont();
  labPitStopFont->setFont(view->sgdPitStops->font());
}

}  // namespace tarvik
