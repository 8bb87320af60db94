/*
 * Tests the alert banner through its real widgets: where it opens, how its text colour is adjusted
 * and what hides it. The fixture shows a main window of fixed geometry and registers it in the
 * global docking state, and each test creates its own banner over it. The tests set text, colours
 * and handlers first and then look at the widgets after show().
 */
#include "common/widgets/alert_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "artifacts.h"
#include "common/widgets/docking.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class AlertFormTest : public testing::Test {
 protected:
  void SetUp() override {
    main_.setGeometry(100, 50, 900, 700);
    main_.show();
    Docking().MainForm = &main_;
  }
  // main_ is destroyed after this together with the fixture, so the global must stop pointing to
  // it first.
  void TearDown() override { Docking() = DockingPlaces(); }

  static QColor FontColor(const TfrmAlert& alert) {
    return alert.txtAlert->palette().color(QPalette::WindowText);
  }
  static void SetFontColor(TfrmAlert& alert, const QColor& color) {
    QPalette colours = alert.txtAlert->palette();
    colours.setColor(QPalette::WindowText, color);
    alert.txtAlert->setPalette(colours);
  }

  QWidget main_;
};

TEST_F(AlertFormTest, ShowsItsTextCentredOverTheMainWindow) {
  TfrmAlert alert(&main_);
  alert.AlertText = "Loading Session \r\n";
  alert.show();
  EXPECT_EQ(alert.txtAlert->text(), "Loading Session \r\n");
  const QRect over = main_.frameGeometry();
  // If the window has no frame and stays where it was put, this is (100 + 260 / 2, 50 + 60 / 2) =
  // (230, 80).
  EXPECT_EQ(alert.pos(),
            QPoint(over.left() + (over.width() - 640) / 2, over.top() + (over.height() - 640) / 2));
  EXPECT_FALSE(test::SaveArtifact(alert.grab().toImage(), "frmAlert").isEmpty());
}

TEST_F(AlertFormTest, TheTextStaysReadableOnTheLabelAndTheWindow) {
  struct Case {
    const char* name;
    QColor window;
    QColor font;
    QColor shown;
  };
  const Case cases[] = {
      {"white font on the white label", Qt::white, Qt::white, Qt::black},
      {"red font darkened until it reads on white", Qt::white, Qt::red, QColor(0xBF, 0, 0)},
      {"dark red font stays", Qt::white, QColor(0x99, 0, 0), QColor(0x99, 0, 0)},
      {"black font on a dark window", Qt::black, Qt::black, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmAlert alert(&main_);
    QPalette colours = alert.palette();
    colours.setColor(QPalette::Window, c.window);
    alert.setPalette(colours);
    SetFontColor(alert, c.font);
    alert.show();
    EXPECT_EQ(FontColor(alert), c.shown);
  }
}

TEST_F(AlertFormTest, HidesOnAClickOrItsTimerUnlessTakenAway) {
  TfrmAlert alert(&main_);
  const auto click = [&alert] {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the release before it returns, so the result can be checked on the next
    // line without running the event loop.
    QApplication::sendEvent(alert.txtAlert, &release);
  };
  alert.show();
  alert.ArmTimer();
  EXPECT_FALSE(alert.Timer->isActive()) << "interval 0: the banner stays until hidden";
  alert.OnTextClick = nullptr;
  click();
  EXPECT_TRUE(alert.isVisible());
  alert.OnTextClick = [&alert] { alert.HideAlert(); };
  click();
  EXPECT_FALSE(alert.isVisible());

  // The second half reuses the hidden banner, now with a picture and an interval, so that the
  // timer does the hiding.
  alert.imgAlert->show();
  alert.Timer->setInterval(20);
  alert.show();
  alert.ArmTimer();
  EXPECT_TRUE(alert.Timer->isActive());
  EXPECT_TRUE(test::WaitFor([&alert] { return !alert.isVisible(); }, 5000));
  // With the interval back at 0, a later ArmTimer does not start the timer unless the next caller
  // sets an interval again.
  EXPECT_EQ(alert.Timer->interval(), 0);
  EXPECT_TRUE(alert.imgAlert->isHidden()) << "each hide puts the picture away for the next caller";
  EXPECT_EQ(alert.txtAlert->font().pointSize(), 36);
}

}  // namespace
}  // namespace tarvik
