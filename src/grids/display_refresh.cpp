/*
 * Runs one pass over the displays and builds the texts shown beside them. UpdateDisplays asks its
 * callbacks whether a pass is due, takes the busy counter through a DisplayBusyScope, sets the
 * caption, then sends the drawing steps through RunGuarded, which turns an exception into a
 * caption and a reported problem. The caption functions work from their arguments alone, while
 * FollowTeamCar reads and writes the model's global team car state.
 */
#include "grids/display_refresh.h"

#include <exception>

#include "common/program_log.h"
#include "common/rounding.h"
#include "grids/results_formats.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"

namespace tarvik {

namespace {

// A count rather than a flag, so that nested scopes keep the displays busy until the last one
// ends. It is a plain int without locking, so all holders must be on one thread.
int display_busy = 0;

void RunGuarded(const std::function<void()>& step, const char* name, const DisplayRefreshSteps& steps) {
  if (!step) return;
  try {
    step();
  } catch (const std::exception&) {
    const QString caption = QStringLiteral("Error in ") + QLatin1StringView(name);
    steps.SetCaption(caption);
    ReportProblem(QLatin1StringView(name), caption + QStringLiteral(": ") + CurrentErrorText());
  }
}

}  // namespace

bool DisplayBusy() { return display_busy > 0; }

DisplayBusyScope::DisplayBusyScope() { ++display_busy; }

DisplayBusyScope::~DisplayBusyScope() { --display_busy; }

bool UpdateDisplays(const DisplayRefreshSteps& steps) {
  if (!steps.MainWindowVisible() || steps.FastReplayPlaying()) return false;
  if (DisplayBusy()) return false;
  const DisplayBusyScope busy;
  // BuildCaption and the yes/no callbacks run outside RunGuarded: an exception from one leaves
  // UpdateDisplays, and the scope still gives the counter back. The caption comes first so that a
  // failing step's error text replaces it.
  if (steps.BuildCaption) steps.SetCaption(steps.BuildCaption());
  RunGuarded(steps.UpdateSessionInfo, "UpdateSessionInfo", steps);
  if (steps.FastReplayOpen()) return true;  // a fast replay follows only the caption and the status grid
  RunGuarded(steps.UpdateScoreboard, "UpdateScoreboard", steps);
  RunGuarded(steps.RefreshLiveSections, "RefreshLiveSections", steps);
  if (steps.HaveChangedCars()) RunGuarded(steps.DisplayTimeCard, "DisplayTimeCard", steps);
  return true;
}

QString BuildMainCaption(const MainCaptionInputs& in) {
  QString caption =
      QStringLiteral("%1 (V%2) - %3 %4 (%5").arg(in.Title, in.Version, in.Venue, in.RunName, in.SessionCode);
  caption += in.Metric ? QStringLiteral(") METRIC") : QStringLiteral(")");
  if (!in.LoadingProgress.isEmpty()) {
    caption += QStringLiteral("  Loading Session ") + in.LoadingProgress + u'%';
  } else if (!in.RestoringText.isEmpty()) {
    // This drops the title, venue and METRIC built so far; the connection, flag and filter parts
    // below are still added. A loading percentage takes precedence over it.
    caption = in.RestoringText;
  }
  if (in.HaveSocket) {
    if (!in.Connected) {
      caption += u'[' + in.Address + QStringLiteral(" NOT CONNECTED]");
    } else if (in.Address != in.DefaultAddress) {
      caption += QStringLiteral(" * Connected to: ") + in.Address;
    }
  }
  QStringList flags;
  if (in.FlagHBT) flags.append(QStringLiteral("HBT"));
  if (in.FlagSorvik) flags.append(QStringLiteral("Sorvik"));
  if (in.FlagP) flags.append(QStringLiteral("$P"));
  if (!flags.isEmpty()) caption += QStringLiteral(" (") + flags.join(u'+') + u')';
  if (!in.SessionFilter.isEmpty())
    caption = QStringLiteral("[ ") + in.SessionFilter + QStringLiteral(" ONLY ] ") + caption;
  if (in.TowFilter) {
    // The factor divides the milliseconds: a threshold of 1500 with factor 10 gives 0.15 s. A
    // factor below 1 counts as 1, which also rules out division by zero.
    const double seconds = in.TowThreshold / 1000.0 / std::max(in.TimeFactor, 1);
    caption += QStringLiteral(" Tow Filter Enabled (") + FormatFixed(seconds, 6, 2) + QStringLiteral("s )");
  }
  return caption + in.StorageNote;
}

QString ReplayMenuCaption(bool fileOpen, int64_t position, int64_t size, bool paused) {
  if (!fileOpen || size < 128) return QStringLiteral("Replay");
  // Whole blocks only: size 12900 and position 1280 give "10/100 - 10%". The size test above keeps
  // the divisor at 1 or more.
  const int64_t blocks = size / 128;
  const int64_t at = position / 128;
  const int percent = RoundToInt(double(at) / double(blocks) * 100.0);
  return QStringLiteral("Replay %1 (%2/%3 - %4%)")
      .arg(paused ? QStringLiteral("[||]") : QStringLiteral("[>]"))
      .arg(at)
      .arg(blocks)
      .arg(percent);
}

QString GetSessionProgressText(int64_t received, int64_t size, double seconds) {
  return QStringLiteral("Get Session - Receiving: %1/%2 KB (%3 s) - %4%")
      .arg(FormatFixed(received / 1000.0, 9, 3), FormatFixed(size / 1000.0, 9, 3), FormatFixed(seconds, 6, 3),
           FormatFixed(double(received) / double(size) * 100.0, 3, 0));
}

void FollowTeamCar() {
  // A blank list leaves the slot and the copy as they were. Otherwise " 24, 7" follows car "24",
  // and when that is not found only the copy's number is cleared, its other fields staying.
  if (TeamCars.trimmed().isEmpty()) return;
  const QString first = TeamCars.section(u',', 0, 0).trimmed();
  TeamCarSlot = FindCompetitor(first);
  if (TeamCarSlot >= 0) {
    CopyTeamCar(std::as_const(Competitors)[TeamCarSlot]);
  } else {
    TeamCar.Number.clear();
  }
}

}  // namespace tarvik
