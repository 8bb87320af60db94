// The Pit Stops page's "Calc": reads the race from the page's edits, asks for what is missing and
// shows the laps, stops and finish times of a green race and of one with the expected yellow laps.
#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/fuel_units.h"
#include "setup/pit_window_calculator.h"
#include "setup/setup_form.h"

namespace tarvik {

namespace {

// Turns the page's edits into a pit calculation and writes the result back to the page.
// calculatePitWindows first has AskMissingCalculatorInputs fill the gaps; each answer goes into
// its edit, so the values are then read from the edits whether typed or answered. TimeUnits is the
// one way a time edit is read here, and 0 stands for a missing time. A cancelled question ends the
// calculation, except those for duration and green lap time, where the edit is looked at again.
int64_t TimeUnits(const QLineEdit* edit) {
  // A TimeFactor of 0 counts as 1; otherwise every typed time would become 0 and look missing. The
  // cast comes first so that the product is formed in 64 bits.
  return int64_t(ParseTimeText(edit->text())) * std::max(LiveSessionInfo.TimeFactor, 1);
}

// Asks with the prompt's default; the answer goes into the edit. False when cancelled.
bool Ask(QLineEdit* edit, const QString& caption, const QString& prompt, const QString& value) {
  const std::optional<QString> answer = AppDialogs().InputQuery(caption, prompt, value);
  if (!answer) return false;
  edit->setText(*answer);
  return true;
}

}  // namespace

bool TfrmSetup::AskMissingCalculatorInputs() {
  const bool metric = LiveSessionInfo.Metric;
  if (LiveSessionInfo.TrackLength == 0) {
    if (!Ask(edtFuelEconomyTrackLength, "Track Length", metric ? "Track Length (km)" : "Track Length (miles)",
             FormatDecimals(0, 1)))
      return false;
    const std::optional<double> length = TrackLengthEdit();
    if (!length || *length <= 0) return false;
    // Kept in the session info, not just in the edit, so the next Calc does not ask again.
    LiveSessionInfo.TrackLength = *length;
  }
  // An unreadable capacity counts as 0 here and is asked for like an empty one.
  if (CapacityEdit().value_or(0) == 0 &&
      !Ask(edtCapacity, "Fuel Tank Capacity",
           metric ? "Fuel Tank Capacity (L)" : "Fuel Tank Capacity (gallons)", FormatDecimals(0, 1)))
    return false;
  const struct {
    QLineEdit* edit;
    const char* name;
  } economies[] = {{edtFuelEconomy_G, "Green"}, {edtFuelEconomy_Y, "Yellow"}};
  for (const auto& economy : economies) {
    if (TryStrToFloatLocale(economy.edit->text().trimmed()).value_or(0) != 0) continue;
    const QString title = QString(economy.name) + " Fuel Economy";
    if (!Ask(economy.edit, title, title + (metric ? " (L/100Km)" : " (mpg)"), "0")) return false;
    if (!EconomyEdit(economy.edit)) {
      ShowMessage("Invalid " + title + " " + economy.edit->text());
      return false;
    }
  }
  // A lambda, because the questions below change the edit and each test needs its current text.
  const auto laps = [this] { return TryStrToInt(edtTotalLaps->text().trimmed()); };
  if (TimeUnits(edtRaceDuration) == 0 && laps().value_or(0) == 0) {
    // The result is ignored on purpose: a cancel leaves the duration at 0, which leads to the
    // question for laps instead.
    Ask(edtRaceDuration, "Race Duration", "Race Duration (hh:mm:ss)", edtRaceDuration->text());
    if (TimeUnits(edtRaceDuration) == 0) {
      Ask(edtTotalLaps, "Race Length", "Race Length (Laps)", edtTotalLaps->text());
      if (!laps()) return false;
      if (*laps() == 0) {
        ShowMessage("Race Distance or Duration must be entered");
        edtTotalLaps->setFocus();
        return false;
      }
    }
  }
  // Only a race without a lap count needs this time: with 0 laps and a duration of 2:00:00 it is
  // asked for, with 50 laps it is not.
  if (laps().value_or(0) == 0 && TimeUnits(edtGreenLapTime) == 0) {
    Ask(edtGreenLapTime, "Green Lap Time", "Green Lap Time (m:ss.zzz)", edtGreenLapTime->text());
    if (TimeUnits(edtGreenLapTime) < 1) {
      ShowMessage("Green Lap Time must be entered");
      edtGreenLapTime->setFocus();
      return false;
    }
  }
  return true;
}

void TfrmSetup::calculatePitWindows(QObject*) {
  // Stored before the questions, so a typed capacity is kept even when one of them is cancelled.
  if (const std::optional<double> capacity = CapacityEdit(); capacity && *capacity > 0)
    FuelCapacity = *capacity;
  if (!AskMissingCalculatorInputs()) return;
  const std::optional<double> capacity = CapacityEdit();
  const std::optional<double> green = EconomyEdit(edtFuelEconomy_G);
  const std::optional<double> yellow = EconomyEdit(edtFuelEconomy_Y);
  const std::optional<int32_t> raceLaps = TryStrToInt(edtTotalLaps->text().trimmed());
  const std::optional<int32_t> yellowLaps = TryStrToInt(edtYellowLaps->text().trimmed());
  if (!capacity || !green || !yellow || !raceLaps) return;
  FuelCapacity = *capacity;
  PitStopTime = PitTimeUnits();
  PitCalculatorInputs in;
  in.capacity = *capacity;
  in.greenEconomy = *green;
  in.yellowEconomy = *yellow;
  in.trackLength = LiveSessionInfo.TrackLength;
  in.paceLaps = LiveSessionInfo.PaceLaps;
  in.duration = TimeUnits(edtRaceDuration);
  in.raceLaps = *raceLaps;
  in.greenLapTime = TimeUnits(edtGreenLapTime);
  in.yellowLapTime = TimeUnits(edtYellowLapTime);
  in.yellowLaps = yellowLaps.value_or(0);
  in.pitTime = PitStopTime;
  const PitCalculation out = CalculatePitWindows(in);
  if (out.kind == PitCalculatorCase::DistanceOrDuration) ShowMessage("TotalLaps or Race Duration Required");
  // Both cases leave before the labels are touched, so the previous result stays on the page.
  if (out.kind == PitCalculatorCase::DistanceOrDuration || out.kind == PitCalculatorCase::Unusable) return;
  const auto finish = [this](int64_t units) { return FormatSeconds(units / UnitsPerSecond(), true, 3); };
  // This edit is also an input: the next Calc reads the count as its raceLaps.
  edtTotalLaps->setText(QString::number(out.greenLaps));
  txtStopsRequired->setText(FormatDecimals(out.greenStops, 1) + " stops");
  labETAGreen->setText(finish(out.greenFinish));
  labETAYellow->setText(finish(out.yellowFinish));
  labTotalLapswYellow->setText(QString::number(out.yellowRaceLaps) + "L (" +
                               FormatDecimals(out.yellowStops, 1) + " PS)");
}

}  // namespace tarvik
