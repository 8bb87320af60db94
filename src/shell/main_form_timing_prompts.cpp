// The main window's timing option prompts: the team car's own average lap time for laps to go, the
// laps per "Outing Laps" marker, the qualifying lap the results sort by, the qualifying rolling lap
// average, the fuel economy settings and a section's minimum time. A cancelled prompt changes
// nothing.
#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "grids/live_sections_grid.h"
#include "model/best_sections.h"
#include "model/competitor_registry.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/rolling_lap_average.h"
#include "model/team_car_copy.h"
#include "model/track_registry.h"
#include "model/typed_time.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"

namespace tarvik {

namespace {

// TimeFactor multiplies the 1000 units of a second: a factor of 10 gives 10000. A factor of 0 or
// less counts as 1, so dividing by the result is possible before a session has set it.
double UnitsPerSecond() { return 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1); }

// A time in time units as a prompt shows it: seconds with the session's decimals.
QString PromptTime(int64_t time) {
  // The whole time is turned into seconds, minutes included: 83456 units at a factor of 1 are
  // passed on as 83.456.
  return FormatFixed(double(time) / UnitsPerSecond(), 15, LiveSessionInfo.TimeDigits);
}

}  // namespace

// Items made with AddItem are new here; those fetched with Item must already be in the menus when
// this runs. Every handler gets its own action as sender, and some of them use it to tell a click
// from a plain refresh.
void TfrmMain::BuildTimingPromptItems(QMenu* options) {
  connect(AddItem(options, "mnuOverRideAverageLaptime", "OverRide Average Laptime"), &QAction::triggered,
          this, [this] { mnuOverRideAverageLaptimeClick(Item("mnuOverRideAverageLaptime")); });
  connect(AddItem(options, "mnuSetFuelEconomy", "Set Fuel Economy"), &QAction::triggered, this,
          [this] { SetFuelEconomy(Item("mnuSetFuelEconomy")); });
  connect(AddItem(ppmSessionResults, "mnuSetLapFactor", "Set Lap Factor"), &QAction::triggered, this,
          [this] { SetLapFactor(Item("mnuSetLapFactor")); });
  connect(Item("mnuSortByQRankPlus"), &QAction::triggered, this,
          [this] { setSortByQRankPlus(Item("mnuSortByQRankPlus")); });
  QAction* rolling = Item("mnuCalculateQRollingLapAverage");
  rolling->setShortcut(QKeySequence("Alt+Q"));
  connect(rolling, &QAction::triggered, this,
          [this, rolling] { mnuCalculateQRollingLapAverageClick(rolling); });
}

// Only the item's own click asks for a time. With another sender the prompt is skipped, and just
// the caption and the team car's copy are brought in line with the stored override.
void TfrmMain::mnuOverRideAverageLaptimeClick(QObject* sender) {
  const int32_t slot = TeamCar.Number.isEmpty() ? -1 : FindCompetitor(TeamCar.Number);
  if (slot < 0 || slot >= Competitors.size()) return;
  TCompetitorInfo& car = Competitors[slot];
  QAction* item = Item("mnuOverRideAverageLaptime");
  if (sender == item) {
    // The prompt starts from the override in force, else from the car's rolling average, so
    // accepting it unchanged fixes the current average.
    const int32_t shown = car.OverrideAvgLapTime > 0 ? car.OverrideAvgLapTime : car.RollAvg;
    const std::optional<QString> answer = AppDialogs().InputQuery(
        "Use Custom Team Average Laptime for Laps To Go",
        "Custom Team Average Laptime (m:ss.nnn or ss.nnnn), 0 to clear", PromptTime(shown));
    // A cancelled prompt and text that gives no time both end here, before the car or the caption
    // is touched.
    const std::optional<int32_t> time = answer ? TypedLapTime(*answer) : std::nullopt;
    if (!time) return;
    car.OverrideAvgLapTime = *time;
  }
  // The caption carries the override while one is set; 0 or less means none and brings the plain
  // caption back.
  item->setText(car.OverrideAvgLapTime <= 0 ? QString("OverRide Average Laptime")
                                            : "OverRide Average Laptime [" +
                                                  FormatSeconds(car.OverrideAvgLapTime / UnitsPerSecond(),
                                                                true, LiveSessionInfo.TimeDigits) +
                                                  "]");
  // The override was written to the car's entry in Competitors, so the view and the team car's
  // copy are updated from that entry afterwards.
  RefreshView(car);
  CopyTeamCar(car);
}

// Text that is no whole number leaves LapFactor as it was, without a message.
void TfrmMain::SetLapFactor(QObject*) {
  const std::optional<QString> answer =
      AppDialogs().InputQuery("Lap Factor for Outing Laps", "Laps per marker", QString::number(LapFactor));
  if (const std::optional<int32_t> factor = answer ? TryStrToInt(answer->trimmed()) : std::nullopt)
    LapFactor = *factor;
}

// A null sender asks nothing and only sets the item's check and caption from QRankLap.
void TfrmMain::setSortByQRankPlus(QObject* sender) {
  QAction* item = Item("mnuSortByQRankPlus");
  if (sender) {
    const std::optional<QString> answer = AppDialogs().InputQuery(
        "Set Lap for QRank to sort by",
        "Set Lap for QRank. Enter <0 to disable.\r\nOnly available with Menkel OvalDHQualifying",
        QString::number(QRankLap));
    // A cancelled prompt still goes on to the lines below, because the click has already flipped
    // the check mark.
    if (answer) {
      const QString typed = answer->trimmed();
      if (const std::optional<int32_t> lap = TryStrToInt(typed)) {
        QRankLap = *lap;
      } else {
        ShowMessage("Invalid Lap Number " + typed + ". Lap not changed.");
      }
    }
  }
  // The item's click checked or unchecked it; the lap decides.
  item->setChecked(QRankLap >= 0);
  // Lap 0 counts as enabled: QRankLap 0 gives "Sort By QRank_0", while -1 gives the unchecked
  // "Sort By QRank+".
  item->setText(item->isChecked() ? "Sort By QRank_" + QString::number(QRankLap) : QString("Sort By QRank+"));
}

void TfrmMain::mnuCalculateQRollingLapAverageClick(QObject* sender) {
  const auto* item = qobject_cast<QAction*>(sender);
  // The click has already changed the check mark, so unchecking the item ends here and
  // recalculates nothing.
  if (!item || !item->isChecked()) return;
  const QString& runType = LiveSessionInfo.RunType;
  if ((runType == u"Q" || runType == u"I") &&
      !ConfirmYesNo("Currently in Qualifying Session, are you sure you want to overwrite Sorvik data?")) {
    return;
  }
  // The average needs at least two laps. The raised number stays in LiveSessionInfo after this
  // command.
  LiveSessionInfo.QLaps = std::max(LiveSessionInfo.QLaps, 2);
  // Every car is calculated before the averages are updated as a whole.
  for (TCompetitorInfo& car : Competitors) CalcCarRollingLapAverage(car, 1);
  UpdateRollingLapAverages();
}

// Works on the cell the pop-up was opened over, and only in the fastest splits grid. Row 0 holds
// the headers. Column 2 recalculates optimal laps without a prompt, and columns from 4 on set the
// minimum of the section in their header.
void TfrmMain::setMinimumSectionTime(QObject*) {
  if (!PopUpSource || PopUpSource != sgdFastestSplits || PopUpRow < 1) return;
  if (PopUpCol == 2) {
    // Row 1 feeds each car's sections into the session and class bests; the rows below it
    // recalculate the cars' own bests as well.
    if (PopUpRow == 1) {
      for (const TCompetitorInfo& car : Competitors) {
        for (int section = 0; section < TrackData.SectionList.size(); ++section)
          UpdateSessionBestSections(car, section);
      }
      ShowMessage("Session and Class Optimal Lap updated.");
    } else {
      for (TCompetitorInfo& car : Competitors) UpdateCarBestSections(car, -1);
      ShowMessage("All Competitor, Session and Class Optimal Laps updated.");
    }
    return;
  }
  if (PopUpCol < 4) return;
  const QString header = PopUpSource->Cell(PopUpCol, 0);
  // A header may carry asterisks that are no part of the section's name: "S1*" is looked up as
  // "S1". They are taken from a copy, so the prompt shows the header as the grid does.
  const int section = FindSection(QString(header).remove(u'*'));
  if (section < 0 || section >= MinimumSectionTimes.size()) return;
  // A reference, so the new time lands in MinimumSectionTimes itself, where the validation below
  // can find it.
  TSectionTimes& minimum = MinimumSectionTimes[section];
  const std::optional<QString> answer =
      AppDialogs().InputQuery("Set Section Minimum Time for:" + TrackData.SectionList[section].Name,
                              "Minimum Section Time for " + header, PromptTime(minimum.SectionTime));
  // Read as a plain number of seconds, unlike the average lap prompt, which also takes minutes.
  const std::optional<double> seconds = answer ? TryStrToFloatLocale(answer->trimmed()) : std::nullopt;
  if (!seconds) return;
  // Back to time units: 12.5 seconds become 12500 at a factor of 1 and 125000 at a factor of 10.
  minimum.SectionTime = RoundToInt(*seconds * UnitsPerSecond());
  // The laps are validated against the new minimum first, so that the pop-ups refreshed next show
  // the outcome.
  ValidateLaps();
  RefreshBestLapPopups();
  RefreshBestSplitPopups();
  RefreshLapPopups();
}

}  // namespace tarvik
