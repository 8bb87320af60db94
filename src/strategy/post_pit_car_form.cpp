/*
 * Edits the two post-pit markers of the track map and offers a fuel calculator for one chosen car.
 * Showing the window reloads the first marker and the calculator from the live session, not from
 * the view copy. Marker edits take effect as soon as a box is left: the first marker goes into the
 * shared pit stop globals, the second is pushed to the map windows. Calculator boxes only
 * recompute one another until Apply writes them to the car. Edits arrive through editingFinished,
 * which setText does not emit, so boxes filled from code do not set off further updates.
 */
#include "strategy/post_pit_car_form.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

#include "common/fixed_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "reports/settings_tab_hooks.h"
#include "strategy/post_pit_settings.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// A combo box that refills its list just before the list opens.
class DropDownCombo : public QComboBox {
 public:
  DropDownCombo(QWidget* parent, std::function<void()> dropDown)
      : QComboBox(parent), drop_down_(std::move(dropDown)) {}
  void showPopup() override {
    drop_down_();
    QComboBox::showPopup();
  }

 private:
  std::function<void()> drop_down_;
};

// Times are divided by this, so a factor below 1 is raised to 1.
int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }

// Returns no value for an empty or unreadable box, which lets callers tell that apart from a typed
// 0. The text is read with the locale's decimal sign.
std::optional<double> Number(const QLineEdit* box) { return TryStrToFloatLocale(box->text().trimmed()); }

QString General(double value) { return FloatToStrLocale(value); }

bool Metric() { return LiveSessionInfo.Metric; }

void Fill(QWidget& shape, TColor color) {
  shape.setStyleSheet(
      QStringLiteral("background-color: %1; border-radius: 4px;").arg(ColorToQColor(color).name()));
}

}  // namespace

TfrmPostPitCar::TfrmPostPitCar(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmPostPitCar");
  setWindowTitle("Post Pit Car");
  BuildControls();
}

void TfrmPostPitCar::BuildControls() {
  auto* grid = new QGridLayout(this);
  // Each logical row takes two grid rows, the caption above its box: row 2 uses grid rows 4 and 5.
  // The widgets placed directly in the grid rely on this spacing.
  const auto edit = [this, grid](const char* name, const char* caption, int row, int col,
                                 const char* text = "") {
    auto* box = new QLineEdit(QString::fromUtf8(text), this);
    box->setObjectName(name);
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setBuddy(box);
    grid->addWidget(label, row * 2, col);
    grid->addWidget(box, row * 2 + 1, col);
    return box;
  };
  const auto shape = [this](const char* name) {
    auto* marker = new QWidget(this);
    marker->setObjectName(name);
    marker->setFixedSize(10, 10);
    // Lets the bare widget draw the style sheet background that Fill gives it.
    marker->setAttribute(Qt::WA_StyledBackground);
    return marker;
  };
  edtPostPitCar = edit("edtPostPitCar", "Team Car", 0, 0);
  edtPostPitStart = edit("edtPostPitStart", "Post Pit Time", 0, 1);
  edtPostPitRange = edit("edtPostPitRange", "Range", 0, 2);
  edtPostPitEnd = edit("edtPostPitEnd", "End", 0, 3);
  shpPPS = shape("shpPPS");
  labPPS = new QLabel(QStringLiteral("Post Pit Car"), this);
  labPPS->setObjectName("labPPS");
  grid->addWidget(labPPS, 0, 4);
  grid->addWidget(shpPPS, 1, 4);
  edtPostPit2Car = edit("edtPostPit2Car", "Post Pit Car", 1, 0);
  edtPostPit2Start = edit("edtPostPit2Start", "Post Pit Time", 1, 1);
  edtPostPit2Range = edit("edtPostPit2Range", "Range", 1, 2);
  edtPostPit2End = edit("edtPostPit2End", "End", 1, 3);
  shpPPS2 = shape("shpPPS2");
  Label1 = new QLabel(QStringLiteral("Post Pit Car"), this);
  Label1->setObjectName("Label1");
  grid->addWidget(Label1, 2, 4);
  grid->addWidget(shpPPS2, 3, 4);
  cbxCarNumber = new DropDownCombo(this, [this] { cbxCarNumberDropDown(); });
  cbxCarNumber->setObjectName("cbxCarNumber");
  cbxCarNumber->setEditable(true);
  // FormShow compares with this exact text to see that no car has been chosen yet, so the two must
  // stay the same.
  cbxCarNumber->setEditText(QStringLiteral("Select Car"));
  grid->addWidget(new QLabel(QStringLiteral("Car #"), this), 4, 0);
  grid->addWidget(cbxCarNumber, 5, 0);
  btnApply = new QPushButton(QStringLiteral("Apply"), this);
  btnApply->setObjectName("btnApply");
  grid->addWidget(btnApply, 5, 4);
  edtCustomFuelCapacity = edit("edtCustomFuelCapacity", "Capacity", 2, 1);
  edtCustomFuelUsed = edit("edtCustomFuelUsed", "Used", 2, 2);
  edtCustomFuelAvailable = edit("edtCustomFuelAvailable", "Available", 2, 3);
  edtCustomGreenEconomy = edit("edtCustomGreenEconomy", "Green", 3, 1);
  edtCustomGreenPerLap = edit("edtCustomGreenPerLap", "", 3, 2, "0.000");
  edtCustomGreenPerTank = edit("edtCustomGreenPerTank", "", 3, 3, "00.00");
  edtCustomYellowEconomy = edit("edtCustomYellowEconomy", "Yellow", 4, 1);
  edtCustomYellowPerLap = edit("edtCustomYellowPerLap", "", 4, 2, "0.000");
  edtCustomYellowPerTank = edit("edtCustomYellowPerTank", "", 4, 3, "00.00");
  // The calculator's last boxes end in grid row 9, so the unit titles go below them in row 10.
  // FormShow finds these labels by name and uses the result unchecked, so a renamed label would
  // crash it.
  for (const auto& [name, caption, col] :
       {std::tuple{"labMPG", "MPG", 1}, {"labGPL", "gal/Lap", 2}, {"labLPT", "Laps/Tank", 3}}) {
    auto* title = new QLabel(QString::fromUtf8(caption), this);
    title->setObjectName(name);
    grid->addWidget(title, 10, col);
  }
  ppmPPS = new QMenu(this);
  ppmPPS->setObjectName("ppmPPS");
  QAction* setWidth = ppmPPS->addAction(QStringLiteral("Set Width"));
  setWidth->setObjectName("SetWidth1");
  QAction* setColor = ppmPPS->addAction(QStringLiteral("Set Color"));
  setColor->setObjectName("mnuSetColor");

  // Each connection captures its own box, since the handler works out from the box which marker
  // and which value were edited.
  for (QLineEdit* box : {edtPostPitCar, edtPostPitStart, edtPostPitRange, edtPostPitEnd, edtPostPit2Car,
                         edtPostPit2Start, edtPostPit2Range, edtPostPit2End})
    connect(box, &QLineEdit::editingFinished, this, [this, box] { UpdateSettings(box); });
  for (QLineEdit* box : {edtCustomFuelCapacity, edtCustomFuelUsed, edtCustomFuelAvailable})
    connect(box, &QLineEdit::editingFinished, this, [this, box] { SetCustomFuelAvailable(box); });
  for (QLineEdit* box : {edtCustomGreenEconomy, edtCustomGreenPerLap, edtCustomGreenPerTank,
                         edtCustomYellowEconomy, edtCustomYellowPerLap, edtCustomYellowPerTank})
    connect(box, &QLineEdit::editingFinished, this, [this, box] { setCustomGreenEconomy(box); });
  // textActivated fires only on a choice by the user, so refilling the list or setting the text
  // from code does not reload the calculator.
  connect(cbxCarNumber, &QComboBox::textActivated, this, [this] { SelectCar(); });
  connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
  connect(setWidth, &QAction::triggered, this, [this] {
    // The size belongs to the map, so without an open map there is nothing to set; PaintShapes
    // then reads back whatever the map holds.
    if (TfrmCarTracker* map = frmCarTracker.data()) map->setPostPitSize(nullptr);
    PaintShapes();
  });
  connect(setColor, &QAction::triggered, this, [this] {
    // The first marker's colour is kept by the map, the second's by this window. That is why only
    // the second is chosen here and must be published; cancelling the dialog leaves everything as
    // it was.
    if (ActiveShape == shpPPS) {
      if (TfrmCarTracker* map = frmCarTracker.data()) map->SetPPSColor(nullptr);
    } else if (ActiveShape == shpPPS2) {
      const std::optional<QColor> chosen =
          AppDialogs().ChooseColor(QStringLiteral("Color"), ColorToQColor(SecondMarkerColor));
      if (!chosen) return;
      SecondMarkerColor = QColorToColor(*chosen);
      PublishSecondMarker();
    }
    PaintShapes();
  });
  for (QWidget* marker : {shpPPS, shpPPS2}) {
    marker->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(marker, &QWidget::customContextMenuRequested, this, [this, marker](const QPoint& at) {
      // Must be set before the menu opens, because "Set Color" looks at it to decide which marker
      // to change.
      ActiveShape = marker;
      ppmPPS->popup(marker->mapToGlobal(at));
    });
  }
  // The markers' captions open the same menu; it acts on the marker pressed last.
  for (QLabel* caption : {labPPS, Label1}) {
    caption->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(caption, &QWidget::customContextMenuRequested, this,
            [this, caption](const QPoint& at) { ppmPPS->popup(caption->mapToGlobal(at)); });
  }
}

void TfrmPostPitCar::PaintShapes() {
  const TfrmCarTracker* map = frmCarTracker.data();
  // The map's size is half the marker's width: size 8 gives 16 pixels. With no map open, 5 gives
  // 10, the width the markers were created with. The height stays at 10.
  const int width = 2 * (map ? map->Display.Settings.PostPitSize : 5);
  Fill(*shpPPS, map ? map->Display.Settings.PostPitCarColor : kWhite);
  Fill(*shpPPS2, SecondMarkerColor);
  shpPPS->setFixedWidth(width);
  shpPPS2->setFixedWidth(width);
}

void TfrmPostPitCar::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

void TfrmPostPitCar::FormShow() {
  PaintShapes();
  edtPostPitCar->setText(TeamCar.Number);
  // Stored times are thousandths of a second multiplied by the time factor: 45000 with factor 1
  // shows as 45.
  edtPostPitStart->setText(General(PitStopTime / 1000.0 / Factor()));
  edtPostPitRange->setText(General(PitStopRange / 1000.0 / Factor()));
  // Adds the two boxes just filled, so it has to come after them: start 45 and range 5 give end
  // 50.
  edtPostPitEnd->setText(General(Number(edtPostPitRange).value_or(0) + Number(edtPostPitStart).value_or(0)));
  // A car picked earlier is kept when the window is shown again; only an empty or untouched box
  // takes the team car.
  if (cbxCarNumber->currentText().isEmpty() || cbxCarNumber->currentText() == QLatin1String("Select Car"))
    cbxCarNumber->setEditText(TeamCar.Number);
  findChild<QLabel*>("labMPG")->setText(Metric() ? QStringLiteral("L/100Km") : QStringLiteral("mpg"));
  findChild<QLabel*>("labGPL")->setText(Metric() ? QStringLiteral("L/Lap") : QStringLiteral("gal/Lap"));
  findChild<QLabel*>("labLPT")->setText(QStringLiteral("Laps/Tank"));
  SelectCar();
}

// Keeps end = start + range within one marker, then stores or publishes the result. The team car
// box is handled apart, since it changes the list of team cars and no times.
void TfrmPostPitCar::UpdateSettings(QLineEdit* box) {
  if (box == edtPostPitCar) {
    TeamCars = TeamCarsWithFirst(TeamCars, edtPostPitCar->text());
    TeamCarsChanged();
    return;
  }
  const bool second =
      box == edtPostPit2Start || box == edtPostPit2Range || box == edtPostPit2End || box == edtPostPit2Car;
  QLineEdit* start = second ? edtPostPit2Start : edtPostPitStart;
  QLineEdit* range = second ? edtPostPit2Range : edtPostPitRange;
  QLineEdit* end = second ? edtPostPit2End : edtPostPitEnd;
  if (box != edtPostPit2Car) {
    const std::optional<double> startValue = Number(start);
    const std::optional<double> rangeValue = Number(range);
    const std::optional<double> endValue = Number(end);
    // A typed end changes the range and leaves the start: start 45 and end 52 give range 7. A
    // typed start or range moves the end instead: start 50 with range 5 gives 55.
    if (box == end) {
      if (!endValue || !startValue) return;
      range->setText(General(*endValue - *startValue));
      if (!second) PitStopRange = MarkerTimeUnits(*endValue - *startValue, Factor());
    } else {
      // Both numbers are needed; otherwise the end, the stored globals and the published second
      // marker all stay as they were.
      if (!startValue || !rangeValue) return;
      end->setText(General(*rangeValue + *startValue));
      // Only the first marker has globals behind it. The second marker's values live in its boxes,
      // where PublishSecondMarker reads them.
      if (box == edtPostPitStart) PitStopTime = MarkerTimeUnits(*startValue, Factor());
      if (box == edtPostPitRange) PitStopRange = MarkerTimeUnits(*rangeValue, Factor());
    }
  }
  // Also reached directly when the second car number was edited, as that changes no times.
  if (second) PublishSecondMarker();
}

// An empty car number publishes an empty marker, which removes it from the maps. Unreadable times
// count as 0.
void TfrmPostPitCar::PublishSecondMarker() {
  std::optional<TPostPitCar> marker;
  if (!edtPostPit2Car->text().trimmed().isEmpty()) {
    marker = TPostPitCar{edtPostPit2Car->text().trimmed(),
                         MarkerTimeUnits(Number(edtPostPit2Start).value_or(0), Factor()),
                         MarkerTimeUnits(Number(edtPostPit2Range).value_or(0), Factor()), SecondMarkerColor};
  }
  if (TfrmCarTracker* map = frmCarTracker.data()) map->Display.SecondPostPitCar = marker;
  // The further map windows are held by QPointer, which turns null when a window is destroyed,
  // hence the check on each.
  for (const QPointer<TfrmCarTracker>& map : MapWindows)
    if (map) map->Display.SecondPostPitCar = marker;
}

void TfrmPostPitCar::FollowTeamCar(const QString& number) {
  // Leaves the box alone while the user is typing in it.
  if (!edtPostPitCar->hasFocus()) edtPostPitCar->setText(number);
}

void TfrmPostPitCar::cbxCarNumberDropDown() {
  // Clearing and refilling an editable combo box changes its text too, so the shown number is
  // saved first and put back at the end.
  const QString shown = cbxCarNumber->currentText();
  cbxCarNumber->clear();
  for (const TCompetitorInfo& car : Competitors) cbxCarNumber->addItem(car.Number);
  cbxCarNumber->setEditText(shown);
}

void TfrmPostPitCar::SelectCar() {
  const int32_t slot = FindCompetitor(cbxCarNumber->currentText().trimmed());
  // An unknown number leaves the calculator as it is, so text that matches no car does no harm to
  // the boxes.
  if (slot < 0) return;
  const TCompetitorInfo& car = Competitors.at(slot);
  edtCustomFuelCapacity->setText(FuelText(car.FuelCapacity, Metric()));
  if (car.Laps >= 0 && car.Laps < car.LapTimes.size())
    edtCustomFuelUsed->setText(FuelText(car.LapTimes.at(car.Laps).FuelUsed, Metric()));
  edtCustomGreenEconomy->setText(EconomyText(car.FuelEconomyGreen, Metric()));
  edtCustomYellowEconomy->setText(EconomyText(car.FuelEconomyYellow, Metric()));
  // These act as if the user had just left the boxes, deriving the rest of each row. They need the
  // boxes above filled first; without a capacity the economy calls would only ask for one.
  SetCustomFuelAvailable(edtCustomFuelUsed);
  setCustomGreenEconomy(edtCustomGreenEconomy);
  setCustomGreenEconomy(edtCustomYellowEconomy);
}

// Keeps available = capacity - used. With capacity 18, used 5.5 gives 12.5 available, while typing
// 10 available sets used to 8. A changed capacity keeps the used fuel and moves the available. The
// boxes already hold the displayed unit, so FuelText is told not to convert.
void TfrmPostPitCar::SetCustomFuelAvailable(QLineEdit* box) {
  const std::optional<double> capacity = Number(edtCustomFuelCapacity);
  if (!capacity) return;
  if (box == edtCustomFuelCapacity || box == edtCustomFuelUsed) {
    if (const std::optional<double> used = Number(edtCustomFuelUsed))
      edtCustomFuelAvailable->setText(FuelText(*capacity - *used, false));
  } else if (const std::optional<double> available = Number(edtCustomFuelAvailable)) {
    edtCustomFuelUsed->setText(FuelText(*capacity - *available, false));
  }
}

// Serves the yellow row as well as the green one: the box passed in selects both the row and the
// quantity the other two are worked out from.
void TfrmPostPitCar::setCustomGreenEconomy(QLineEdit* box) {
  const std::optional<double> typedCapacity = Number(edtCustomFuelCapacity);
  if (!typedCapacity) {
    ShowMessage(QStringLiteral("Enter Fuel Capacity."));
    return;
  }
  const std::optional<double> typed = Number(box);
  // Unreadable text is ignored without a message, and the rest of the row keeps its values.
  if (!typed) return;
  const bool green =
      box == edtCustomGreenEconomy || box == edtCustomGreenPerLap || box == edtCustomGreenPerTank;
  QLineEdit* economy = green ? edtCustomGreenEconomy : edtCustomYellowEconomy;
  QLineEdit* perLap = green ? edtCustomGreenPerLap : edtCustomYellowPerLap;
  QLineEdit* perTank = green ? edtCustomGreenPerTank : edtCustomYellowPerTank;
  const CalculatorBox which = box == economy  ? CalculatorBox::Economy
                              : box == perLap ? CalculatorBox::PerLap
                                              : CalculatorBox::PerTank;
  const bool metric = Metric();
  // The calculator works in gallons and miles per gallon; metric boxes are converted on the way.
  const double capacity = metric ? *typedCapacity / kLitresPerGallon : *typedCapacity;
  double value = *typed;
  if (metric && which == CalculatorBox::Economy) {
    // L/100Km and miles per gallon are inverse to each other, so the same factor converts either
    // way by division, and 0 or less has no counterpart.
    if (value <= 0) return;
    value = kMetricEconomyFactor / value;
    if (box == edtCustomGreenEconomy)
      ShowMessage(box->text() + QStringLiteral("L/100Km=") + FuelText(value, false) + QStringLiteral("mpg"));
  } else if (metric && which == CalculatorBox::PerLap) {
    value /= kLitresPerGallon;
  }
  CalculatorRow row{economy->text(), perLap->text(), perTank->text()};
  const CalculatorRow result = Calculate(which, value, capacity, TrackData.TrackLength, row);
  // The results come back in gallons and miles per gallon, so they are converted for the metric
  // boxes. The box the user typed in is skipped, which keeps the typed text free of rounding from
  // a conversion there and back.
  if (metric) {
    const std::optional<double> mpg = TryStrToFloatLocale(result.economy);
    const std::optional<double> gallons = TryStrToFloatLocale(result.perLap);
    if (which != CalculatorBox::Economy && mpg) economy->setText(EconomyText(*mpg, true));
    if (which != CalculatorBox::PerLap && gallons) perLap->setText(FuelText(*gallons, true));
  } else {
    economy->setText(result.economy);
    perLap->setText(result.perLap);
  }
  // Laps per tank is the same in both unit systems, so it needs no conversion.
  perTank->setText(result.perTank);
}

void TfrmPostPitCar::btnApplyClick() {
  // Blank boxes become zero before the car is looked up, so ApplyFuelBoxes is not handed an empty
  // text. This shows in the window even when the number matches no car.
  for (QLineEdit* box :
       {edtCustomFuelCapacity, edtCustomFuelUsed, edtCustomGreenEconomy, edtCustomYellowEconomy})
    if (box->text().trimmed().isEmpty()) box->setText(FormatDecimals(0, 2));
  const int32_t slot = FindCompetitor(cbxCarNumber->currentText().trimmed());
  if (slot < 0) return;
  // Only these four boxes are applied; the available, per-lap and per-tank figures follow from
  // them.
  const FuelBoxes boxes{edtCustomFuelCapacity->text(), edtCustomFuelUsed->text(),
                        edtCustomGreenEconomy->text(), edtCustomYellowEconomy->text()};
  if (const std::optional<QString> refused = ApplyFuelBoxes(Competitors[slot], boxes, Metric()))
    ShowError(*refused);
  // Runs after a refusal as well as after a success.
  SettingsTabs.tabPitStopsShow();
}

}  // namespace tarvik
