// The live track map of the main window: feedsim serves a race and writes the map of its track; the
// main window loads that map at start, connects, and its primary map draws every car between its
// crossings. Two screenshots a second apart show the cars moved on by the distance their pace gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/rounding.h"
#include "feed/feed_units.h"
#include "feed_path_fixture.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "test_startup_environment.h"
#include "trackmap/car_position_estimate.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/track_outline.h"

namespace tarvik::test {
namespace {

class LiveTrackMapTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ResetTrackOutlines();
    ClearInput();
    InstallDialogs(&dialogs_);
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("data")));
  }
  void TearDown() override {
    form_.reset();
    MapWindows.clear();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetTrackOutlines();
    ResetModelGlobals();
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

// Where a car on track is, as the map estimates it.
struct Place {
  QString number;
  double distance = 0;
  TDateTime time = 0;
  int32_t section = -1;
};

QList<Place> CarsOnTrack() {
  QList<Place> places;
  for (qsizetype i = 1; i < OnTrackOrder.size(); ++i) {
    TCompetitorInfo& car = Competitors[OnTrackOrder.at(i).Slot];
    if (car.Status != "Active") continue;
    places.append(
        {car.Number, EstDistance(car.Telemetry), EstTime(car.Telemetry), car.Telemetry.SectionIndex});
  }
  return places;
}

TEST_F(LiveTrackMapTest, AServedRaceMovesItsCarsRoundTheMapOfItsTrack) {
  const QString maps = dir_.filePath("data/Maps");
  FeedsimServer server({"--seed", "3", "--cars", "12", "--laps", "30", "--speed", "20", "--map", maps});
  ASSERT_NE(server.Port(), 0) << "feedsim did not start";
  {
    IniFile ini(dir_.filePath("data/tarvik.ini"));
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", QString::number(server.Port()));
    ini.WriteString("TrackMap", "Path", maps + "/");
    ini.WriteString("TrackMap", "filename", "map.csv");
    ASSERT_TRUE(ini.UpdateFile());
  }
  form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
  ASSERT_TRUE(form_->StartupOK);
  form_->resize(1500, 900);
  form_->show();
  form_->FormActivate(form_.get());
  ASSERT_TRUE(frmCarTracker);
  EXPECT_EQ(frmCarTracker->MapImage(), form_->imgTrackmap);  // drawn inside the main window
  EXPECT_EQ(TrackMapFileName, maps + "/map.csv");

  // A few laps under green, then the feed stops: from here on only the estimate moves the cars.
  ASSERT_TRUE(WaitFor(
      [] {
        return LiveRunningOrder.size() > 1 && LiveRunningOrder[1].Slot >= 0 &&
               Competitors[LiveRunningOrder[1].Slot].Laps >= 2 && LiveSessionInfo.TrackStatus == "G";
      },
      120000))
      << "the race did not arrive";
  form_->StopFeedInput();
  while (InputLength() > 4) form_->ProcessInputTimer();
  ASSERT_TRUE(form_->UpdateDisplays());
  // The map is feedsim's track: one point per metre of its lap.
  EXPECT_EQ(TrackPoints.size(), Trunc(TrackData.TrackLength * kMetresPerMile) + 1);
  EXPECT_EQ(TrackPoints.last().LapDistance, Trunc(TrackData.TrackLength * kMetresPerMile));

  frmCarTracker->DockMap(frmCarTracker->mnuDockMap);  // a window of its own
  ASSERT_TRUE(frmCarTracker->isVisible());
  EXPECT_EQ(frmCarTracker->MapImage(), frmCarTracker->imgWTrack);
  EXPECT_FALSE(form_->pnlTrackMap->isVisible());
  frmCarTracker->resize(1000, 700);
  WaitFor([] { return false; }, 400);  // the window's layout settles
  // The refresh pauses for a moment after each resize; the first refresh after the pause draws the cars.
  ASSERT_TRUE(WaitFor([] { return !frmCarTracker->Display.SuspendRefresh; }, 5000));
  const QList<Place> before = CarsOnTrack();
  ASSERT_GE(before.size(), 8);
  SaveArtifact(frmCarTracker->grab().toImage(), "live_track_map_1");
  WaitFor([] { return false; }, 1000);
  const QList<Place> after = CarsOnTrack();
  SaveArtifact(frmCarTracker->grab().toImage(), "live_track_map_2");
  EXPECT_TRUE(frmCarTracker->windowTitle().startsWith(TrackData.TrackName))
      << frmCarTracker->windowTitle().toStdString();

  int checked = 0;
  const double factor = std::max(LiveSessionInfo.TimeFactor, 1);
  for (const Place& start : before) {
    const auto end =
        std::find_if(after.begin(), after.end(), [&](const Place& p) { return p.number == start.number; });
    ASSERT_NE(end, after.end());
    if (end->section != start.section || start.section < 0) continue;
    const TSectionData& section = TrackData.SectionList.at(start.section);
    const double sectionEnd =
        section.EndDistance == 0 ? TrackData.TrackLength * kMetresPerMile : section.EndDistance;
    if (end->distance >= Trunc(sectionEnd)) continue;  // waiting at the next line
    const TCompetitorInfo& car = Competitors[FindCompetitor(start.number)];
    if (start.section >= car.LastGreenLap.Sections.size()) continue;
    const double ownTime = car.LastGreenLap.Sections.at(start.section).SectionTime / factor;  // ms
    if (ownTime <= 0) continue;
    const double metresPerMs = section.Length * kMetresPerMile / ownTime;
    const double elapsedMs = (end->time - start.time) * kMillisecondsPerDay;
    EXPECT_GT(elapsedMs, 700) << start.number.toStdString();
    EXPECT_NEAR(end->distance - start.distance, metresPerMs * elapsedMs, 0.5) << start.number.toStdString();
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
}  // namespace tarvik::test
