// The main window's program commands through its menus: the theme, the colour choosers, clipboard
// copies, the settings archive, About, Reset Fonts and the Help links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "feed_simulator.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "model/car_palette.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "program_window_fixture.h"
#include "reports/f1_form.h"
#include "shell/announcement_texts.h"
#include "shell/input_buffer.h"
#include "shell/last_session.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/quenby_updater.h"
#include "trackmap/car_tracker_form.h"
#include "wait_for.h"

namespace tarvik {
namespace {

// These tests run the program's main window after Start() and work it through its menu items,
// found by object name with Item(), or through its methods. Answers to dialogs are queued in
// dialogs_ before the command that asks for them, and what was asked is read back from Calls() and
// Texts(). Results are checked in the shared colour and session globals, the clipboard, the
// settings file, the session database and the other forms. Two tests also push a simulated race
// through AppendInput() and ProcessInputTimer(). A second program run within a test needs the
// first one ended, by Stop() or ExitSavingSettings(), before Start() is called again.
class ProgramCommandsTest : public test::ProgramWindowTest {};

TEST_F(ProgramCommandsTest, TheDarkThemeSwitchesBackToTheLightColoursWithoutDrift) {
  Start();
  QAction* dark = Item("mnuDarkTheme");
  ASSERT_TRUE(dark->isChecked());
  dark->trigger();
  // Kept as a copy, so that the palette after later switches can be compared with it entry by
  // entry; a rounding error or a repeated lightening would show up as a difference.
  const QList<TColor> light = CarPalette;
  EXPECT_EQ(ShadedColor, 0xC0C0C0u);
  dark->trigger();
  const QList<TColor> darkPalette = CarPalette;
  EXPECT_EQ(ShadedColor, 0x202020u);
  EXPECT_EQ(TitleColor, 0x000000u);
  EXPECT_NE(darkPalette, light);
  dark->trigger();
  EXPECT_EQ(ShadedColor, 0xC0C0C0u);
  EXPECT_EQ(TitleColor, 0x808080u);
  EXPECT_EQ(CarPalette, light);
  // Read afresh from disk after the third switch, which left the light theme on. The fallback
  // values differ from the expected ones, so a key that was never written fails too.
  const IniFile settings(SettingsFileToRead());
  EXPECT_EQ(settings.ReadInteger("Colors", "Shaded", 0), 0xC0C0C0);
  EXPECT_EQ(settings.ReadInteger("Colors", "Application", 0), 0xFFFFFF);
  EXPECT_FALSE(settings.ReadBool("frmMain", "mnuDarkTheme", true));
  dark->trigger();
  EXPECT_EQ(CarPalette, darkPalette) << "switching again lightens the palette once, not twice";
}

TEST_F(ProgramCommandsTest, TheColourChoosersSetTheirColourOnlyWhenConfirmed) {
  Start();
  // The last two entries point at fields of the window itself, so this table must not outlive
  // form_.
  const std::pair<void (TfrmMain::*)(QObject*), TColor*> setters[] = {
      {&TfrmMain::SetPersonalBestColor, &PersonalBestColor},
      {&TfrmMain::SetLappedCarColor, &LappedCarColor},
      {&TfrmMain::SetSessionBestColor, &SessionBestColor},
      {&TfrmMain::setHighlightColor, &HighlightColor},
      {&TfrmMain::setShadeColor, &ShadedColor},
      {&TfrmMain::SetTeamCarColor, &TeamCarColor},
      {&TfrmMain::SetFlashColor, &form_->FlashColor},
      {&TfrmMain::SetAnnouncementHightlightColor, &form_->AnnouncementColor}};
  for (const auto& [setter, colour] : setters) {
    const TColor before = *colour;
    // An empty answer stands for a cancelled chooser.
    dialogs_.QueueColor(std::nullopt);
    (form_.get()->*setter)(nullptr);
    EXPECT_EQ(*colour, before);
    // Three different bytes make a swapped order visible: red 0x12 lands in the low byte, green
    // 0x34 in the middle and blue 0x56 on top, which gives 0x563412.
    dialogs_.QueueColor(QColor(0x12, 0x34, 0x56));
    (form_.get()->*setter)(nullptr);
    EXPECT_EQ(*colour, 0x563412u) << "blue in the high byte";
  }
  // The background stays out of the table because its result is read from the window's Qt palette,
  // as a QColor, and not from a TColor variable.
  dialogs_.QueueColor(QColor(0x10, 0x20, 0x30));
  form_->SetBackgroundColor(nullptr);
  EXPECT_EQ(form_->palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
}

TEST_F(ProgramCommandsTest, GridsGoToTheClipboardAsTextOrPicture) {
  Start();
  SessionResultsGrid& results = *form_->sgdSessionResults;
  results.SetRowCount(2);
  results.SetCell(2, 1, "7");
  // Marker text: a picture put on the clipboard would replace it. It holds no comma, so the CSV
  // check below also fails if nothing is copied.
  QApplication::clipboard()->setText("before");
  Item("mnuCopyGraphicToClipboard")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "before") << "the menu was never opened: no grid to copy";
  Item("mnuCopytoClipboardCSV")->trigger();
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.contains(',') && !text.contains('\t')) << text.toStdString();
}

TEST_F(ProgramCommandsTest, TheSettingsArchiveGoesOutAndComesBack) {
  Start();
  IniFile settings(SettingsFileToWrite());
  settings.WriteString("Team", "TeamCars", "11");
  ASSERT_TRUE(settings.UpdateFile());
  const QString archive = dir_.filePath("exported.zip");
  dialogs_.QueueFileName(archive);
  Item("mnuExportSettings")->trigger();
  EXPECT_EQ(dialogs_.Calls().last().title, "Export program settings");
  ASSERT_TRUE(QFile::exists(archive));

  // A changed settings file is put back by the import, whose settings the window then applies.
  settings.WriteString("Team", "TeamCars", "77");
  ASSERT_TRUE(settings.UpdateFile());
  dialogs_.QueueFileName(archive);
  Item("mnuImportSettings")->trigger();
  // The file went from 11 (exported) to 77 (changed) and the import brings back 11, while the
  // replaced file survives with 77 under the .bak name. The "?" fallback matches neither, so a
  // missing key or file fails.
  EXPECT_EQ(IniFile(SettingsFileToRead()).ReadString("Team", "TeamCars", "?"), "11");
  EXPECT_EQ(IniFile(SettingsFileToRead() + ".bak").ReadString("Team", "TeamCars", "?"), "77");
  QStringList titles;
  for (const ScriptedDialogs::Call& call : dialogs_.Calls()) titles.append(call.title);
  EXPECT_TRUE(titles.contains("Load Settings")) << "the start-up sequence asks for the settings";
}

// Settings imported in a live race change the settings only: no start banner, no offer of the last
// session, and the race goes on in its own session database.
TEST_F(ProgramCommandsTest, ImportingSettingsDuringAFedRaceKeepsTheSessionItsFileAndItsFeed) {
  Start();
  FeedSimOptions options;
  options.seed = 4;
  options.cars = 5;
  options.laps = 8;
  const FeedSimSession race = FeedSimulator(options).Generate();
  // Queues the events of the half-open range from..to, then calls the timer handler directly until
  // InputLength() is 5 or less. The limit of 2000 ticks ends the loop even if the input never
  // drains.
  const auto feed = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) AppendInput(race.events[i].line);
    for (int tick = 0; tick < 2000 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  };
  const qsizetype half = race.events.size() / 2;
  feed(0, half);
  // Taken once half the race is in, as the name that the import and the second half must both
  // leave unchanged.
  const QString live = SessionDatabaseFileName();
  ASSERT_FALSE(live.endsWith("tarvik.abs")) << "the race has its own file";
  QMap<QString, int32_t> laps;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) laps[car.Number] = car.Laps;
  // One entry per car number, matching options.cars: a car not yet seen or a number used twice
  // stops the test before the import.
  ASSERT_EQ(laps.size(), 5);

  IniFile settings(SettingsFileToWrite());
  settings.WriteString("Team", "TeamCars", "11");
  ASSERT_TRUE(settings.UpdateFile());
  const QString archive = dir_.filePath("exported.zip");
  dialogs_.QueueFileName(archive);
  Item("mnuExportSettings")->trigger();
  // Empties the record of the export, so that the Texts() check below sees what the import asked.
  dialogs_.Clear();
  // The two answers are queued in the order they are wanted: the archive first, then the settings
  // file for the Load Settings question that follows.
  dialogs_.QueueFileName(archive);
  dialogs_.QueueFileName(SettingsFileToRead());
  Item("mnuImportSettings")->trigger();

  EXPECT_EQ(TeamCars, "11") << "the imported settings are applied";
  EXPECT_TRUE(dialogs_.Texts().filter("was not finished").isEmpty())
      << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_FALSE(Forms.frmAlert->isVisible()) << "no start banner";
  EXPECT_EQ(SessionDatabaseFileName(), live);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) EXPECT_EQ(car.Laps, laps.value(car.Number));

  feed(half, race.events.size());
  EXPECT_EQ(SessionDatabaseFileName(), live);
  // Has to come before the count, which reads the file by its name.
  SessionDatabase.Settle();
  // The expected number is taken over both halves of the race, so laps lost at the import or
  // recorded in another file make the counts differ.
  EXPECT_EQ(StoredLaps(live), std::count_if(race.events.cbegin(), race.events.cend(),
                                            [](const FeedSimEvent& e) { return e.line.startsWith("$C"); }))
      << "every lap of the race is in its own file";
}

// A race restored after its chequered flag is over: the program ended through File > Exit and started
// again does not offer it back as a session that was not finished, and says how to show it again.
TEST_F(ProgramCommandsTest, ARaceRestoredAfterItsFinishIsNotOfferedBackAfterAnExit) {
  Start();
  FeedSimOptions options;
  options.seed = 4;
  options.cars = 5;
  options.laps = 8;
  const FeedSimSession race = FeedSimulator(options).Generate();
  for (const FeedSimEvent& event : race.events) AppendInput(event.line);
  for (int tick = 0; tick < 2000 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  // Remembered from the live race, to be compared with the status after the restore.
  const QString over = LiveSessionInfo.TrackStatus;  // the chequered flag, or the session closed after it
  ASSERT_TRUE(over == "K" || over == "C") << over.toStdString();
  SessionDatabase.Settle();
  const QString finished = dir_.filePath("finished_race.abs");
  QFile copy(finished);
  // The copy must be closed before the restore opens it, since QFile buffers what is written.
  ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
  copy.write(SessionDatabase.Serialize());
  copy.close();
  dialogs_.QueueFileName(finished);
  Item("mnuRestoreSession")->trigger();
  // The restore goes on after the menu command returns, so the checks wait for its end.
  ASSERT_TRUE(test::WaitFor([this] { return !form_->RestoreRunning(); }));
  ASSERT_EQ(SessionDatabaseFileName(), finished);
  ASSERT_EQ(LiveSessionInfo.TrackStatus, over);

  ExitSavingSettings();
  dialogs_.Clear();
  Start();
  QCoreApplication::processEvents();  // the last session is offered once the window is up
  EXPECT_TRUE(dialogs_.Texts().filter("was not finished").isEmpty())
      << dialogs_.Texts().join(" | ").toStdString();
  // Exactly one match is wanted: a missing hint and a repeated one both fail.
  EXPECT_EQ(test::AnnouncementTexts(*form_).filter("can be shown again with File > Restore Session").size(),
            1)
      << test::AnnouncementTexts(*form_).join(" | ").toStdString();
}

TEST_F(ProgramCommandsTest, TheHelpLinksNeedAWebSite) {
  Start();
  for (const char* link :
       {"mnuLaunchTarvikcom", "mnuLaunchMaps", "mnuLaunchLogfiles", "mnuLaunchDocumentation"})
    EXPECT_FALSE(Item(link)->isVisible()) << link;
  // The window is started anew because the web site is given through the settings of the next
  // start.
  Stop();
  Start([](IniFile& settings) { settings.WriteString("Application", "WebSite", "timing.example"); });
  QList<QUrl> opened;
  // Stands in for the desktop's browser: it records the address and reports success.
  form_->OpenUrl = [&](const QUrl& url) {
    opened.append(url);
    return true;
  };
  EXPECT_TRUE(Item("mnuLaunchMaps")->isVisible());
  EXPECT_EQ(Item("mnuLaunchTarvikcom")->text(), "timing.example");
  Item("mnuLaunchMaps")->trigger();
  Item("mnuLaunchLogfiles")->trigger();
  EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://timing.example/maps/"),
                                 QUrl("https://timing.example/Logfiles/VantorCar/2024/")}));
}

TEST_F(ProgramCommandsTest, AboutOpensTheUpdaterAndOneBestRollingLapMapIsMade) {
  Start();
  // Shown first, so that the check below proves About hides it.
  Forms.frmAlert->show();
  Item("mnuAbout")->trigger();
  EXPECT_FALSE(Forms.frmAlert->isVisible());
  ASSERT_TRUE(Forms.QuenbyUpdater->isVisible());
  EXPECT_TRUE(Forms.QuenbyUpdater->windowTitle().startsWith("About: "));
  EXPECT_FALSE(Forms.QuenbyUpdater->btnInstallUpdate->isEnabled());
  test::SaveArtifact(Forms.QuenbyUpdater->grab().toImage(), "about");

  Item("mnuBestRollingLapMap")->trigger();
  // A QPointer turns null when its widget is deleted, so a map closed and made again by the second
  // command would not pass for the same one.
  QPointer<TfrmCarTracker> map = form_->BestRollingLapMap;
  ASSERT_TRUE(map);
  Item("mnuBestRollingLapMap")->trigger();
  EXPECT_EQ(form_->BestRollingLapMap, map);
  EXPECT_TRUE(map->mnuDisplayTypeVsBestRollingLap->isChecked());
  EXPECT_TRUE(map->mnuHideAllCars->isChecked());
}

TEST_F(ProgramCommandsTest, ResetFontsGivesEveryGridTheChosenFontUnlessCancelled) {
  Start();
  const QFont before = form_->sgdLiveSections->font();
  dialogs_.QueueFont(std::nullopt);
  Item("mnuResetFonts")->trigger();
  EXPECT_EQ(form_->sgdLiveSections->font(), before);
  QFont chosen = before;
  // Five points larger than before, so a font left unchanged cannot match.
  chosen.setPointSize(before.pointSize() + 5);
  dialogs_.QueueFont(chosen);
  Item("mnuResetFonts")->trigger();
  EXPECT_EQ(form_->sgdLiveSections->font().pointSize(), chosen.pointSize());
  EXPECT_EQ(form_->sgdSessionResults->font().pointSize(), chosen.pointSize());
  // F1 is a form of its own, which shows that the font reaches beyond the main window.
  EXPECT_EQ(Forms.F1->font().pointSize(), chosen.pointSize());
}

}  // namespace
}  // namespace tarvik
