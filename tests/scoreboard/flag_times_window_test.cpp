// The flag times window's "Save layout" keeps the whole window as the engineer left it (its place, its
// font and its columns), and so does "Reset Columns": both are there after a restart even when "Save
// Settings" is answered no at exit.
#include <QApplication>

#include "artifacts.h"
#include "common/widgets/string_grid.h"
#include "scoreboard/flag_times_form.h"
#include "shell/program_window_fixture.h"

namespace tarvik {
namespace {

class FlagTimesWindowTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    Start();
  }
  TfrmFlagTimes& Open() {
    Item("mnuFlagTimes")->trigger();
    QApplication::processEvents();
    return *Forms.frmFlagTimes;
  }
};

TEST_F(FlagTimesWindowTest, SaveLayoutKeepsThePlaceTheFontAndTheColumns) {
  TfrmFlagTimes& window = Open();
  ASSERT_TRUE(window.isVisible());
  window.move(window.pos() + QPoint(37, 23));
  window.resize(530, 260);
  QApplication::processEvents();
  const QRect place(window.pos(), window.size());
  QFont font = window.dbgResults->font();
  font.setPointSize(font.pointSize() + 3);
  dialogs_.QueueFont(font);
  window.mnuSetFont->trigger();
  ASSERT_GT(window.dbgResults->ColCount(), 3);
  window.dbgResults->SetColWidth(2, 77);
  window.mnuSavelayout->trigger();
  test::SaveArtifact(window.grab().toImage(), "frmFlagTimes");

  ExitWithoutSavingSettings();
  Start();
  TfrmFlagTimes& again = *Forms.frmFlagTimes;
  ASSERT_TRUE(again.isVisible()) << "open when the layout was saved";
  EXPECT_EQ(QRect(again.pos(), again.size()), place);
  EXPECT_EQ(again.dbgResults->font().pointSize(), font.pointSize());
  EXPECT_EQ(again.dbgResults->ColWidth(2), 77);

  // Reset Columns is kept at once as well.
  again.mnuResetColumns->trigger();
  const int reset = again.dbgResults->ColWidth(2);
  ASSERT_NE(reset, 77);
  ExitWithoutSavingSettings();
  Start();
  EXPECT_EQ(Forms.frmFlagTimes->dbgResults->ColWidth(2), reset);
}

}  // namespace
}  // namespace tarvik
