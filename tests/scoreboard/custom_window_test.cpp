// The clock window: its settings written and read back (the "Clock" defaults, the contrast fix, the
// WFNTB colour, a penalty that keeps only its stages), its prompts, and a screenshot.
#include <gtest/gtest.h>

#include "artifacts.h"
#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

// Drives a real TfrmCustomWindow through its menu actions and checks what it writes to the
// settings file and reads from it. SetUp points AppFileName into the fixture's temporary folder
// and installs scripted dialogs, so a prompt opened by a menu item takes the next queued answer
// instead of waiting for a user. Open builds a window for one tag and loads its settings, and
// opening the same tag again plays the part of a restart.
class CustomWindowTest : public ScoreboardTest {
 protected:
  void SetUp() override {
    // The base runs first because it resets the model globals; the time factors below have to be
    // set after that.
    ScoreboardTest::SetUp();
    app_file_name_ = AppFileName;
    AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    InstallDialogs(&dialogs_);
    ViewSessionInfo.TimeFactor = LiveSessionInfo.TimeFactor = 1;
  }
  void TearDown() override {
    // The installed pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    InstallDialogs(nullptr);
    AppFileName = app_file_name_;
    ScoreboardTest::TearDown();
  }
  std::unique_ptr<TfrmCustomWindow> Open(int tag) {
    auto clock = std::make_unique<TfrmCustomWindow>(nullptr, tag);
    clock->show();
    clock->LoadSettings(nullptr, {});
    return clock;
  }
  ScriptedDialogs dialogs_;
  QString app_file_name_;
};

TEST_F(CustomWindowTest, ANewClockTakesTheDefaultsAndAClashingColourIsFixed) {
  IniFile ini(SettingsFileToWrite());
  // Text and background are both stored as the same green, which would make the text unreadable.
  // The window answers with white and black instead of keeping either stored value.
  ini.WriteInteger("Clock", "Color", 0x00FF00);
  ini.WriteInteger("Clock", "FontColor", 0x00FF00);
  ini.WriteString("Clock", "Title", "Weather clock");
  // The clock type is stored as one boolean per menu item, so choosing Weather means switching one
  // key off and another on.
  ini.WriteBool("Clock", "mnuTimeOfDay", false);
  ini.WriteBool("Clock", "mnuWeather", true);
  ASSERT_TRUE(ini.UpdateFile());
  // No section of its own exists for tag 0 yet, so the values come from "Clock".
  const auto clock = Open(0);
  EXPECT_EQ(clock->CheckedType(), TClockType::Weather);
  EXPECT_EQ(clock->windowTitle(), "Weather clock");
  EXPECT_EQ(clock->Face().background, kWhite);
  EXPECT_EQ(clock->Face().font, kBlack);
}

TEST_F(CustomWindowTest, SettingsComeBackAsTheyWereWritten) {
  {
    // The inner scope destroys this window before the file is read, so the second clock can take
    // its state only from the settings.
    const auto clock = Open(1);
    clock->TypeItem(TClockType::GreenTime)->trigger();
    // The answer is queued before the trigger because the prompt asks for it while trigger() is
    // running. An answer of 5 gives 5 % of 255 = 12.75, rounded to 13.
    dialogs_.QueueInput(QStringLiteral("5"));
    clock->mnuTransparency->trigger();
    EXPECT_EQ(clock->AlphaValue, 13);
    EXPECT_NEAR(clock->windowOpacity(), 13 / 255.0, 0.01);
    dialogs_.QueueInput(QStringLiteral("Green running"));
    clock->mnuTitle->trigger();
    clock->WFNTBColor = 0x0000FF;
    clock->resize(300, 120);
    clock->SaveSettings(nullptr, {});
    clock->tmrDisplayTimer();
    test::SaveArtifact(clock->grab().toImage(), "Clock_0");
  }
  const IniFile ini(SettingsFileToRead());
  // The default of -1 is no colour, so a missing key cannot pass for the expected value.
  EXPECT_EQ(ini.ReadInteger("Clock_1", "WFNTB", -1), 0x0000FF);
  EXPECT_FALSE(ini.ValueExists("Clock_1", "CFNTB")) << "equal to the clock colour: not written";
  const auto clock = Open(1);
  EXPECT_EQ(clock->CheckedType(), TClockType::GreenTime);
  EXPECT_EQ(clock->windowTitle(), "Green running");
  EXPECT_EQ(clock->AlphaValue, 13);
  EXPECT_EQ(clock->size(), QSize(300, 120));
  EXPECT_EQ(clock->Face().background, kLimeColor);
}

TEST_F(CustomWindowTest, APenaltyClockKeepsOnlyItsStages) {
  const auto clock = Open(2);
  // The prompts take the answers in order: first the number of stages, then one time per stage.
  dialogs_.QueueInput(QStringLiteral("2"));
  dialogs_.QueueInput(QStringLiteral("10"));
  dialogs_.QueueInput(QStringLiteral("20"));
  clock->mnuSetNumberofStages->trigger();
  ASSERT_EQ(clock->Targets.Stages.size(), 2);
  EXPECT_EQ(clock->Targets.Stages[1].Time, 20);
  dialogs_.QueueInput(QStringLiteral("4:00"));
  clock->SetPenaltyClock();
  EXPECT_EQ(clock->windowTitle(), "Penalty Clock - WAITING FOR GREEN");
  clock->SaveSettings(nullptr, {});
  const IniFile ini(SettingsFileToRead());
  // Title and clock type of the running penalty are absent from the section, which is why the
  // clock opened next falls back to TimeOfDay but still has both stages.
  EXPECT_EQ(ini.ReadSection("Clock_2"),
            QStringList({"Stages", "Stage_0_Time", "Stage_0_Color", "Stage_1_Time", "Stage_1_Color"}));
  const auto again = Open(2);
  EXPECT_EQ(again->CheckedType(), TClockType::TimeOfDay);
  EXPECT_EQ(again->Targets.Stages.size(), 2);

  // Input that is not a number is reported and leaves the two existing stages as they were.
  dialogs_.QueueInput(QStringLiteral("abc"));
  again->mnuSetNumberofStages->trigger();
  EXPECT_EQ(dialogs_.Calls().last().text, "\"abc\" is not a valid number of stages. Please try again.");
  EXPECT_EQ(again->Targets.Stages.size(), 2);
}

TEST_F(CustomWindowTest, HidingTheBordersKeepsTheLabelInPlace) {
  const auto clock = Open(3);
  // Measured in screen coordinates: removing the frame changes the room around the client area, so
  // the window has to make up for it in both directions for the label to stay put.
  const QPoint label = clock->labClock->mapToGlobal(QPoint(0, 0));
  clock->mnuHideBorders->trigger();
  EXPECT_TRUE(clock->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(clock->labClock->mapToGlobal(QPoint(0, 0)), label);
  clock->mnuHideBorders->trigger();
  EXPECT_FALSE(clock->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(clock->labClock->mapToGlobal(QPoint(0, 0)), label);
}

}  // namespace
}  // namespace tarvik
