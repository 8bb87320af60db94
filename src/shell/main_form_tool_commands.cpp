// The main window's small commands that run one model routine: "Validate Timelines" (watching the
// timing loops), "Unstick Cars" (Ctrl+Shift+F5), "Populate Lap Data" (the flags and gaps of every lap
// again), "Fix Map" (the maps' section labels fitted again, also after a new track definition) and
// "Test" (the clocks linked to the map put back over it); the last two are the track map's
// (main_form_track_map.cpp).
#include <QTimer>
#include <chrono>

#include "feed/kastrow.h"
#include "model/lap_chart.h"
#include "model/lap_data_preparation.h"
#include "model/model_globals.h"
#include "shell/main_form.h"
#include "trackmap/map_commands.h"

namespace tarvik {

namespace {

// The longest stretch "Populate Lap Data" holds the main thread in one go.
constexpr std::chrono::milliseconds kLapDataPartBudget{40};

}  // namespace

void TfrmMain::BuildToolCommands() {
  const auto connectTo = [this](QAction* item, void (TfrmMain::*handler)(QObject*)) {
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
  };
  QAction* validate = Item("mnuValidateTimelines");
  validate->setToolTip("Validate timeline status");
  connectTo(validate, &TfrmMain::mnuValidateTimelinesClick);
  QAction* unstick = AddItem(BarMenu("Options"), "mnuUnstickCars", "Unstick Cars");
  unstick->setShortcut(QKeySequence("Ctrl+Shift+F5"));
  connectTo(unstick, &TfrmMain::mnuUnstickCarsClick);
  QMenu* help = BarMenu("Help");
  connectTo(AddItem(help, "mnuPopulateLapData", "Populate Lap Data"), &TfrmMain::PopulateLapData);
  connectTo(AddItem(help, "mnuFixMap", "Fix Map"), &TfrmMain::FixMap);
  connectTo(AddItem(help, "est1", "Test"), &TfrmMain::est1Click);
}

void TfrmMain::mnuValidateTimelinesClick(QObject*) {
  if (!FeedDecoder) return;
  FeedDecoder->SetSwitch(TKastrow::swMonitorTimelines, Item("mnuValidateTimelines")->isChecked());
  // A line not crossed since the session began counts as missed.
  FeedDecoder->ValidateTimelines(LiveSessionInfo.StartTime);
}

void TfrmMain::mnuUnstickCarsClick(QObject*) {
  UnstickCars();
  tmrProcessInput->SetEnabled(true);
}

void TfrmMain::PopulateLapData(QObject*) {
  // A second click while it runs starts nothing more.
  if (lap_data_) return;
  UpdateLapChartData(false);
  lap_data_ = std::make_unique<LapDataPreparation>();
  PrepareLapDataPart();
}

void TfrmMain::PrepareLapDataPart() {
  if (!lap_data_) return;
  if (lap_data_->RunSteps(kLapDataPartBudget)) {
    lap_data_.reset();
    return;
  }
  QTimer::singleShot(0, this, [this] { PrepareLapDataPart(); });
}

}  // namespace tarvik
