// The Pit Stops page: pit stop settings, the fuel economy defaults with their derived figures, one grid
// row per car kept in "FuelEconomy.ini", its CSV form, and the pre-race pit-window calculator.
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>

#include "common/csv_file.h"
#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/pit_windows.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/fuel_economy_csv.h"
#include "setup/fuel_units.h"
#include "setup/pit_window_calculator.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "strategy/pit_window_calculation.h"

namespace tarvik {

namespace {

constexpr int kCarColumn = 0;
constexpr int kGreenColumn = 2;
constexpr int kYellowColumn = 3;

bool Metric() { return LiveSessionInfo.Metric; }

// The caption that AddEdit placed left of an edit, given a name of its own.
QLabel* NamedCaption(QGridLayout* grid, int row, int col, const char* name) {
  auto* caption = static_cast<QLabel*>(grid->itemAtPosition(row, col)->widget());
  caption->setObjectName(name);
  return caption;
}

}  // namespace

void TfrmSetup::CreatePitStopsPage() {
  tabPitStops = new QWidget;
  tabPitStops->setObjectName("tabPitStops");
  pgMain->addTab(tabPitStops, "Pit Stops");
  auto* grid = new QGridLayout(tabPitStops);

  edtPitTime = CommitEdit(AddEdit(grid, 0, 0, "Pit Time", "edtPitTime"), [this] { SetPitTime(edtPitTime); });
  edtPitStopRange =
      CommitEdit(AddEdit(grid, 0, 2, "Range", "edtPitStopRange"), [this] { SetPitTime(edtPitStopRange); });
  edtFuelFlowRate = CommitEdit(AddEdit(grid, 0, 4, "Fuel Rate", "edtFuelFlowRate"),
                               [this] { SetPitTime(edtFuelFlowRate); });
  labFuelFlowRateUnits = AddLabel(grid, 0, 6, "gal/s", "labFuelFlowRateUnits");
  edtMinimumPitStopTime = CommitEdit(AddEdit(grid, 1, 0, "Minimum Pit Stop Time", "edtMinimumPitStopTime"),
                                     [this] { setMinimumPitStopTime(edtMinimumPitStopTime); });
  edtPitStopDigits = FieldEdit(AddEdit(grid, 1, 2, "Pit Stop Digits", "edtPitStopDigits"));
  ckUseIndividualMaxLaps = new QCheckBox("Use Individual Max Laps");
  ckUseIndividualMaxLaps->setObjectName("ckUseIndividualMaxLaps");
  grid->addWidget(ckUseIndividualMaxLaps, 1, 4, 1, 2);
  connect(ckUseIndividualMaxLaps, &QCheckBox::clicked, this,
          [this] { ClickItem(ckUseIndividualMaxLaps, "mnuUseIndividualMaxLaps"); });
  CreatePitStopOptions(grid, 2);

  auto* economy = new QGroupBox("Fuel Economy");
  auto* fuel = new QGridLayout(economy);
  grid->addWidget(economy, 4, 0, 1, 6);
  const auto validated = [this](QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    return CommitEdit(edit, [this, edit] { validateField(edit); });
  };
  edtFuelEconomy_G = validated(AddEdit(fuel, 0, 0, "Green", "edtFuelEconomy_G"));
  labGreenUnits = AddLabel(fuel, 0, 2, "MPG", "labGreenUnits");
  edtPerLap_G = validated(AddEdit(fuel, 0, 3, "g/Lap", "edtPerLap_G"));
  txtGallonsPerLap_G = NamedCaption(fuel, 0, 3, "txtGallonsPerLap_G");
  edtPerTank_G = validated(AddEdit(fuel, 0, 5, "laps/tank", "edtPerTank_G"));
  edtFuelEconomy_Y = validated(AddEdit(fuel, 1, 0, "Yellow", "edtFuelEconomy_Y"));
  labYellowUnits = AddLabel(fuel, 1, 2, "MPG", "labYellowUnits");
  edtPerLap_Y = validated(AddEdit(fuel, 1, 3, "g/Lap", "edtPerLap_Y"));
  txtGallonsPerLap_Y = NamedCaption(fuel, 1, 3, "txtGallonsPerLap_Y");
  edtPerTank_Y = validated(AddEdit(fuel, 1, 5, "laps/tank", "edtPerTank_Y"));
  edtFuelEconomyTrackLength = validated(AddEdit(fuel, 2, 0, "Track Length", "edtFuelEconomyTrackLength"));
  labDistanceUnits = AddLabel(fuel, 2, 2, "Miles", "labDistanceUnits");
  edtCapacity = validated(AddEdit(fuel, 2, 3, "Capacity", "edtCapacity"));
  labCapacityUnits = AddLabel(fuel, 2, 5, "Gallons", "labCapacityUnits");
  edtTotalLaps = validated(AddEdit(fuel, 3, 0, "Race Laps", "edtTotalLaps"));
  txtStopsRequired = AddLabel(fuel, 3, 2, "0.0 Stops", "txtStopsRequired");
  edtPaceLaps = validated(AddEdit(fuel, 3, 3, "Pace Laps", "edtPaceLaps"));
  edtRaceDuration = AddEdit(fuel, 4, 0, "Duration", "edtRaceDuration");
  edtGreenLapTime = AddEdit(fuel, 4, 3, "Laptime", "edtGreenLapTime");
  edtGreenLapTime->setToolTip("Average green flag lap time (m:ss.zzz)");
  edtYellowLapTime = AddEdit(fuel, 5, 0, "Laptime", "edtYellowLapTime");
  edtYellowLapTime->setToolTip("Average yellow flag lap time (m:ss.zzz)");
  edtYellowLaps = AddEdit(fuel, 5, 3, "Laps", "edtYellowLaps");
  edtYellowLaps->setToolTip("Expected yellow flag laps");
  // The green and the yellow figures are told apart by their captions' colours.
  const struct {
    int row, col;
    TColor colour;
    const char* name;
  } captions[] = {{0, 0, kLimeColor, "labGreen"},
                  {1, 0, kYellowColor, "labYellow"},
                  {4, 3, kLimeColor, "labGreenLapTime"},
                  {5, 0, kYellowColor, "labYellowLapTime"},
                  {5, 3, kYellowColor, "labYellowLaps"}};
  for (const auto& caption : captions) {
    ShowColourLabel(*NamedCaption(fuel, caption.row, caption.col, caption.name), caption.colour);
  }
  btnCalc = new QPushButton("Calc");
  btnCalc->setObjectName("btnCalc");
  btnCalc->setDefault(true);
  fuel->addWidget(btnCalc, 6, 0);
  connect(btnCalc, &QPushButton::clicked, this, [this] { calculatePitWindows(btnCalc); });
  labETAGreen = AddLabel(fuel, 6, 1, "00:00:00", "labETAGreen");
  labETAYellow = AddLabel(fuel, 6, 2, "00:00:00", "labETAYellow");
  labTotalLapswYellow = AddLabel(fuel, 6, 3, "0 Laps", "labTotalLapswYellow");

  sgdFuelEconomy = new QTableWidget(2, 4);
  sgdFuelEconomy->setObjectName("sgdFuelEconomy");
  sgdFuelEconomy->verticalHeader()->hide();
  sgdFuelEconomy->verticalHeader()->setDefaultSectionSize(18);
  sgdFuelEconomy->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->addWidget(sgdFuelEconomy, 5, 0, 1, 5);
  connect(sgdFuelEconomy, &QTableWidget::cellDoubleClicked, this, &TfrmSetup::setCarColor);
  btnReset = new QPushButton("Reset");
  btnReset->setObjectName("btnReset");
  btnSave = new QPushButton("Save");
  btnSave->setObjectName("btnSave");
  grid->addWidget(btnReset, 6, 0);
  grid->addWidget(btnSave, 6, 1);
  CreatePitWindowsControls(grid, 7);
  connect(btnReset, &QPushButton::clicked, this, [this] { ResetFuelEconomy(btnReset); });
  connect(btnSave, &QPushButton::clicked, this, [this] { SaveFuelEconomy(btnSave); });
  ppmPitStops = new QMenu(this);
  ppmPitStops->setObjectName("ppmPitStops");
  QAction* import = ppmPitStops->addAction("Import Fuel Economy (CSV)");
  import->setObjectName("mnuImportFuelEconomy");
  QAction* exportItem = ppmPitStops->addAction("Export Fuel Economy (CSV)");
  exportItem->setObjectName("mnuExportFuelEconomy");
  connect(import, &QAction::triggered, this, [this, import] { ImportFuelEconomy(import); });
  connect(exportItem, &QAction::triggered, this, [this, exportItem] { ExportFuelEconomy(exportItem); });
  connect(sgdFuelEconomy, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmPitStops->popup(sgdFuelEconomy->viewport()->mapToGlobal(at)); });
  grid->setRowStretch(5, 1);
}

void TfrmSetup::tabPitStopsShow(QObject*) {
  const IniFile file = OpenFuelEconomyFile();
  const bool metric = Metric();
  labGreenUnits->setText(metric ? "L/100Km" : "MPG");
  labYellowUnits->setText(metric ? "L/100Km" : "MPG");
  labDistanceUnits->setText(metric ? "Km" : "Miles");
  labCapacityUnits->setText(metric ? "L" : "Gallons");
  txtGallonsPerLap_G->setText(metric ? "L/Lap" : "g/Lap");
  txtGallonsPerLap_Y->setText(metric ? "L/Lap" : "g/Lap");
  labFuelFlowRateUnits->setText(metric ? "L/s" : "gal/s");
  edtFuelEconomy_G->setText(DefaultEconomyText(file, true, metric));
  edtFuelEconomy_Y->setText(DefaultEconomyText(file, false, metric));
  const double length = LiveSessionInfo.TrackLength * (metric ? kKilometresPerMile : 1);
  edtFuelEconomyTrackLength->setText(FormatDecimals(length, 3));
  edtCapacity->setText(metric ? FloatToStrLocale(FuelCapacity * kLitresPerGallon)
                              : FloatToStrLocale(FuelCapacity));
  edtPerLap_G->clear();
  edtPerLap_Y->clear();
  edtTotalLaps->setText(QString::number(LiveSessionInfo.TotalLaps));
  if (const QAction* item = MainItem("mnuUseIndividualMaxLaps"))
    ckUseIndividualMaxLaps->setChecked(item->isChecked());
  ShowPitStopTime(PitStopTime, TimeText(PitStopTime));
  ShowTime(edtPitStopRange, PitStopRange);
  ShowValue(edtFuelFlowRate, FuelFlowRate, FormatDecimals(FuelFlowRate * (metric ? kLitresPerGallon : 1), 3));
  edtPitStopDigits->setText(QString::number(PitStopDigits));
  const int32_t paceLaps = LiveSessionInfo.PaceLaps != 0 ? LiveSessionInfo.PaceLaps
                                                         : file.ReadInteger("FuelEconomy", "PaceLaps", 2);
  edtPaceLaps->setText(QString::number(paceLaps));
  edtRaceDuration->setText(FormatSeconds(LiveSessionInfo.SessionLength, true, 3));
  RefreshPitStopOptions();
  FillFuelEconomyGrid(FuelEconomyRows(file, metric));
  const std::optional<double> green = EconomyEdit(edtFuelEconomy_G);
  const std::optional<double> yellow = EconomyEdit(edtFuelEconomy_Y);
  if (green && yellow) ShowDerivedFuel(*green, *yellow);
}

void TfrmSetup::FillFuelEconomyGrid(const QList<FuelEconomyRow>& rows) {
  const QString unit = Metric() ? "(L/100Km)" : "(mpg)";
  sgdFuelEconomy->setHorizontalHeaderLabels({"Car", "Driver", unit, unit});
  sgdFuelEconomy->setRowCount(std::max<int>(rows.size(), 1));
  sgdFuelEconomy->clearContents();
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cells = {rows[r].car, rows[r].driver, rows[r].green, rows[r].yellow};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c == kGreenColumn) item->setBackground(Qt::green);
      if (c == kYellowColumn) item->setBackground(Qt::yellow);
      if (c >= kGreenColumn) item->setForeground(Qt::black);
      sgdFuelEconomy->setItem(r, c, item);
    }
    ShowCarCell(r);
  }
}

QList<FuelEconomyRow> TfrmSetup::FuelEconomyGridRows() const {
  QList<FuelEconomyRow> rows;
  const auto cell = [this](int r, int c) {
    const QTableWidgetItem* item = sgdFuelEconomy->item(r, c);
    return item ? item->text() : QString();
  };
  for (int r = 0; r < sgdFuelEconomy->rowCount(); ++r) {
    if (cell(r, kCarColumn).trimmed().isEmpty()) continue;
    rows << FuelEconomyRow{cell(r, kCarColumn), cell(r, 1), cell(r, kGreenColumn), cell(r, kYellowColumn)};
  }
  return rows;
}

std::optional<double> TfrmSetup::EconomyEdit(QLineEdit* edit) const {
  const std::optional<double> value = TryStrToFloatLocale(edit->text().trimmed());
  if (!value || *value <= 0) return std::nullopt;
  return Metric() ? SwapEconomyUnit(*value) : *value;
}

std::optional<double> TfrmSetup::CapacityEdit() const {
  const std::optional<double> value = TryStrToFloatLocale(edtCapacity->text().trimmed());
  if (!value) return std::nullopt;
  return Metric() ? *value / kLitresPerGallon : *value;
}

std::optional<double> TfrmSetup::TrackLengthEdit() const {
  const std::optional<double> value = TryStrToFloatLocale(edtFuelEconomyTrackLength->text().trimmed());
  if (!value) return std::nullopt;
  return Metric() ? *value / kKilometresPerMile : *value;
}

void TfrmSetup::ShowDerivedFuel(double green, double yellow) {
  const bool metric = Metric();
  const double capacity = CapacityEdit().value_or(0);
  const double length = TrackLengthEdit().value_or(0);
  const int32_t laps = TryStrToInt(edtTotalLaps->text().trimmed()).value_or(0);
  const int32_t pace = TryStrToInt(edtPaceLaps->text().trimmed()).value_or(0);
  const FuelFigures figures = DeriveFuelFigures(green, yellow, capacity, length, laps, pace);
  const double fuelUnit = metric ? kLitresPerGallon : 1;
  const auto show = [](QLineEdit* edit, std::optional<double> value, int decimals) {
    edit->setText(FormatDecimals(value.value_or(0), value ? decimals : 1));
  };
  show(edtPerLap_G, figures.greenPerLap ? std::optional(*figures.greenPerLap * fuelUnit) : std::nullopt, 3);
  show(edtPerLap_Y, figures.yellowPerLap ? std::optional(*figures.yellowPerLap * fuelUnit) : std::nullopt, 3);
  show(edtPerTank_G, figures.greenPerTank, 2);
  show(edtPerTank_Y, figures.yellowPerTank, 2);
  if (figures.stops) txtStopsRequired->setText(FormatDecimals(*figures.stops, 1) + " stops");
}

void TfrmSetup::validateField(QLineEdit* sender) {
  if (!TryStrToFloatLocale(sender->text().trimmed())) {
    ShowMessage("Value must be numeric");
    sender->setFocus();
    return;
  }
  const std::optional<double> length = TrackLengthEdit();
  const std::optional<double> capacity = CapacityEdit();
  std::optional<double> green = EconomyEdit(edtFuelEconomy_G);
  std::optional<double> yellow = EconomyEdit(edtFuelEconomy_Y);
  if (!length || !capacity || !green || !yellow) return;
  if (changed_) {
    const double typed = TryStrToFloatLocale(sender->text().trimmed()).value_or(0);
    const double fuel = Metric() ? typed / kLitresPerGallon : typed;
    if (sender == edtPerLap_G) green = EconomyFromFuelPerLap(*length, fuel).value_or(*green);
    if (sender == edtPerLap_Y) yellow = EconomyFromFuelPerLap(*length, fuel).value_or(*yellow);
    if (sender == edtPerTank_G) green = EconomyFromLapsPerTank(typed, *length, *capacity).value_or(*green);
    if (sender == edtPerTank_Y) yellow = EconomyFromLapsPerTank(typed, *length, *capacity).value_or(*yellow);
  }
  edtFuelEconomy_G->setText(FormatDecimals(Metric() ? SwapEconomyUnit(*green) : *green, 4));
  edtFuelEconomy_Y->setText(FormatDecimals(Metric() ? SwapEconomyUnit(*yellow) : *yellow, 4));
  ShowDerivedFuel(*green, *yellow);
  changed_ = false;
  SaveFuelEconomy(sender);
}

void TfrmSetup::validateAllFields() {
  for (QLineEdit* edit : {edtFuelEconomy_G, edtFuelEconomy_Y, edtCapacity}) validateField(edit);
}

void TfrmSetup::SaveFuelEconomy(QObject*) {
  const std::optional<double> length = TrackLengthEdit();
  const std::optional<double> capacity = CapacityEdit();
  const std::optional<double> green = EconomyEdit(edtFuelEconomy_G);
  const std::optional<double> yellow = EconomyEdit(edtFuelEconomy_Y);
  const std::optional<int32_t> laps = TryStrToInt(edtTotalLaps->text().trimmed());
  const std::optional<int32_t> pace = TryStrToInt(edtPaceLaps->text().trimmed());
  if (!length || !capacity || !green || !yellow || !laps || !pace || *capacity <= 0) return;
  PitStopTime = PitTimeUnits();
  FuelCapacity = *capacity;
  LiveSessionInfo.TrackLength = *length;
  // Race laps and duration are the calculator's: the live session keeps its own race length.
  LiveSessionInfo.PaceLaps = *pace;
  FuelEconomySave save;
  save.defaultGreen = *green;
  save.defaultYellow = *yellow;
  save.capacity = *capacity;
  save.metric = Metric();
  save.trackLength = *length;
  save.raceLaps = *laps;
  save.paceLaps = *pace;
  IniFile file = OpenFuelEconomyFile();
  if (!tarvik::SaveFuelEconomy(FuelEconomyGridRows(), save, file))
    StatusPanel1->setText("Fuel economy not saved: a value is not a positive number.");
}

void TfrmSetup::ResetFuelEconomy(QObject*) {
  ResetFuelEconomyFile();
  for (int r = 0; r < sgdFuelEconomy->rowCount(); ++r) {
    if (QTableWidgetItem* item = sgdFuelEconomy->item(r, kGreenColumn))
      item->setText(edtFuelEconomy_G->text());
    if (QTableWidgetItem* item = sgdFuelEconomy->item(r, kYellowColumn))
      item->setText(edtFuelEconomy_Y->text());
  }
}

void TfrmSetup::SetPitTime(QObject*) {
  const bool pit = StoreTime(edtPitTime, PitStopTime);
  const bool range = pit && StoreTime(edtPitStopRange, PitStopRange);
  const auto typedRate = [this]() -> std::optional<double> {
    const std::optional<double> rate = TryStrToFloatLocale(edtFuelFlowRate->text().trimmed());
    if (!rate) return std::nullopt;
    return Metric() ? *rate / kLitresPerGallon : *rate;
  };
  const std::optional<double> shownRate = ShownValue(edtFuelFlowRate);
  const std::optional<double> rate = shownRate ? shownRate : typedRate();
  if (range && rate) FuelFlowRate = *rate;
  edtPitTime->setStyleSheet(range && rate ? QString() : QStringLiteral("background-color: red;"));
  if (range && rate) ShowPitStopTime(PitStopTime, edtPitTime->text());
}

void TfrmSetup::setMinimumPitStopTime(QObject*) {
  const bool ok = StoreTime(edtMinimumPitStopTime, MinimumPitTime);
  edtMinimumPitStopTime->setStyleSheet(ok ? QString() : QStringLiteral("background-color: red;"));
  if (!ok) return;
  // Stops shorter than the new minimum no longer reset a car's fuel count.
  RecomputeFuelStints();
}

void TfrmSetup::ImportFuelEconomy(QObject*) {
  const QString fileName = AppDialogs().OpenFileName(
      {"Import Fuel Economy List", "CSV Files|*.csv;*.txt|All Files|*.*", DataFolder, {}, {}});
  if (fileName.isEmpty()) return;
  QFile csv(fileName);
  if (!csv.open(QIODevice::ReadOnly | QIODevice::Text)) {
    ShowError("Cannot read " + fileName + ": " + csv.errorString());
    return;
  }
  QStringList lines;
  while (!csv.atEnd()) lines << QString::fromLocal8Bit(csv.readLine()).remove(u'\n').remove(u'\r');
  IniFile file = OpenFuelEconomyFile();
  ImportFuelEconomyCsv(lines, file);
  tabPitStopsShow(this);
}

void TfrmSetup::ExportFuelEconomy(QObject*) {
  const QString fileName = AppDialogs().SaveFileName(
      {"Export Fuel Economy List", "CSV Files|*.csv;*.txt|All Files|*.*", DataFolder, {}, "csv"});
  if (fileName.isEmpty()) return;
  try {
    WriteCsvFile(fileName, FuelEconomyCsvLines(FuelEconomyGridRows(), Metric()));
  } catch (const CsvFileError& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

}  // namespace tarvik
