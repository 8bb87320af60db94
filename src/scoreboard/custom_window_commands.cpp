// The clock window's commands: choosing a type, the target prompts (countdowns, penalty, guaranteed
// green, pit launch, session duration), title, font, colour, transparency, stages and defaults.
#include <QFontMetrics>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>

#include "common/install_location.h"
#include "common/locale_time_text.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "model/model_globals.h"
#include "model/session_time_prompt.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "scoreboard/clock_race_values.h"
#include "scoreboard/clock_targets.h"
#include "scoreboard/custom_window_form.h"

namespace tarvik {
namespace {

std::optional<QString> Ask(const QString& caption, const QString& prompt, const QString& value) {
  return AppDialogs().InputQuery(caption, prompt, value);
}

// The time of day now as the live session tells it, or nothing.
std::optional<TDateTime> LiveTimeOfDay() { return SessionTimeOfDay(LiveSessionInfo.TODText); }

// Both times are in days, so a target 0.0625 day ahead gives 5400 s. Without a live time of day,
// now counts as 0 and the target's whole value is written out.
QString RemainingText(TDateTime target) {
  const std::optional<TDateTime> now = LiveTimeOfDay();
  return FormatSeconds((target - now.value_or(0)) * kSecondsPerDay, false, 3);
}

}  // namespace

// Makes the checked type take effect. The sender is the menu item that was chosen; with a null
// sender the item already checked and the present caption are used, and no prompt opens.
void TfrmCustomWindow::SetClockType(QAction* sender) {
  labClock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labClock->setWordWrap(false);
  if (sender) {
    sender->setChecked(true);
    // The ampersand marks the menu's shortcut letter and has no place in a title.
    face_.caption = sender->text().remove(u'&');
  }
  // The type is read after the check above, since the action group clears the former item at that
  // moment.
  const TClockType type = CheckedType();
  switch (type) {
    case TClockType::GreenTime:
      face_.background = kLimeColor, face_.font = kBlack;
      break;
    case TClockType::RedTime:
      face_.background = kRedColor, face_.font = kWhite;
      break;
    case TClockType::YellowTime:
      face_.background = kYellowColor, face_.font = kBlack;
      break;
    case TClockType::TeamLapsToGo:
    case TClockType::TeamCurrentTotalLaps:
      // The background alone is set here; ApplyFace paints a font colour that can be read on it.
      face_.background = TeamCarColor;
      break;
    case TClockType::ManufacturerPoints:
      labClock->setWordWrap(true);
      labClock->setAlignment(Qt::AlignCenter);
      break;
    case TClockType::Weather:
      // A long reading is shown in lines rather than cut off at the clock's edge.
      labClock->setWordWrap(true);
      break;
    case TClockType::MostImproved:
      face_.caption = QStringLiteral("Most Improved");
      break;
    case TClockType::Fueling:
      face_.caption = QStringLiteral("Fueling");
      break;
    case TClockType::PitTimer:
      face_.caption = "Pit Lane Timer for Car #" + TeamCar.Number;
      break;
    default:
      break;
  }
  ApplyFace(face_);
  if (type == TClockType::PitLaunchTimer) {
    face_.caption = "Leave Pit Box Timer for Car #" + TeamCar.Number;
    ApplyFace(face_);
    // Only a click on the type asks: the loader brings the times back with the clock.
    if (sender == TypeItem(type)) {
      // This may replace the short caption set above, but only when both times are entered; after
      // a cancelled prompt the short caption stays.
      AskPitLaunchTimes();
    } else {
      face_.caption = PitLaunchCaption(Targets);
      ApplyFace(face_);
    }
  } else if (LiveSessionInfo.SessionLength == 0 && sender &&
             (sender == TypeItem(TClockType::TimeToGo) || sender == TypeItem(TClockType::LapsToGo) ||
              sender == TypeItem(TClockType::TTGatSF))) {
    // These three types count down from the session length, so choosing one while the length is
    // still 0 asks for it at once.
    SetDuration();
  }
  // The average lap time override matters to the team's projection alone, so its command is hidden
  // for the other types.
  mnuSetAverageLaptime->setVisible(type == TClockType::TeamLapsToGo);
  SaveNow();
}

// Each accepted time is stored at once through the reference. Cancelling the second prompt
// therefore keeps the new first time but leaves the caption alone.
void TfrmCustomWindow::AskPitLaunchTimes() {
  const auto askTime = [](const QString& caption, const QString& prompt, int32_t& value) {
    const std::optional<int32_t> answer = AskSessionTime(caption, prompt, value);
    if (answer) value = *answer;
    return answer.has_value();
  };
  if (!askTime("Minimum REQUIRED Pit Stop Time", "Enter Minimum Required Pit Stop Time",
               Targets.RequiredPitTime))
    return;
  if (!askTime("Pit Box To Pit Out Time", "Pit Box To Pit Out Time", Targets.BoxToOutTime)) return;
  face_.caption = PitLaunchCaption(Targets);
  ApplyFace(face_);
}

void TfrmCustomWindow::SetDuration() {
  const std::optional<QString> answer = Ask("Session Duration", "Enter Session Duration (h:mm:ss)",
                                            FormatSeconds(LiveSessionInfo.SessionLength, true, 3));
  // An answer without a digit is dropped, since it would otherwise be read as a time.
  if (!answer || !answer->contains(QRegularExpression(QStringLiteral("\\d")))) return;
  // The length belongs to the live session, so the change reaches everything that reads it, not
  // just this clock.
  LiveSessionInfo.SessionLength = TimeTextToSeconds(*answer);
}

void TfrmCustomWindow::SetCountdownToClock() {
  // setChecked does not emit triggered, so checking the item here cannot start this command again.
  TypeItem(TClockType::CountdownTo)->setChecked(true);
  // With no target yet the prompt offers the present time of day. This is stored in the targets
  // even if the prompt is then cancelled.
  if (Targets.TargetTime == 0 && !LiveSessionInfo.TODText.isEmpty())
    Targets.TargetTime = LiveTimeOfDay().value_or(Targets.TargetTime);
  const std::optional<QString> answer =
      Ask("Countdown to..", "Set Target time. Include AM/PM for TOD versus ElapsedTime.",
          TimeToStr(Targets.TargetTime));
  if (!answer) return;
  // The caption is set before SetTitle runs because that prompt offers the current window title as
  // its default.
  face_.caption = "Countdown to " + *answer;
  ApplyFace(face_);
  if (SetCountdownTarget(*answer, Targets))
    SetTitle();
  else
    ShowMessage(QStringLiteral("Error setting Target Time, please re-enter"));
  SaveNow();
}

void TfrmCustomWindow::SetCountDownFromClock() {
  TypeItem(TClockType::CountDownFrom)->setChecked(true);
  // A target of 0 is replaced by the present time, so the first prompt starts from no time
  // remaining.
  if (Targets.TargetTime == 0) Targets.TargetTime = LiveTimeOfDay().value_or(0);
  const std::optional<QString> answer = Ask("Countdown from..", "h:mm:ss", RemainingText(Targets.TargetTime));
  if (!answer) return;
  const std::optional<TDateTime> duration = ReadClockDuration(*answer);
  const std::optional<TDateTime> now = LiveTimeOfDay();
  if (!duration || !now) {
    ShowMessage(QStringLiteral("Error setting Countdown Clock, please re-enter"));
  } else {
    // The duration is stored as a moment, not as a running count: at 12:00 (0.5) a duration of
    // 1:30:00 (0.0625) gives 0.5625, which is 13:30.
    Targets.TargetTime = *now + *duration;
    SetTitle();
  }
  SaveNow();
}

// The penalty waits for green as a state of the clock (Targets.PenaltyWait), which the display tick
// checks: no loop runs inside the command, so nothing can free the window while it waits.
void TfrmCustomWindow::SetPenaltyClock() {
  TypeItem(TClockType::PenaltyClock)->setChecked(true);
  // The display tick is halted while the prompt is open, as it would otherwise go on refreshing
  // the text and caption set here. No path returns before the start at the end.
  tmrDisplay->stop();
  face_.caption = QStringLiteral("Penalty Clock - WAITING FOR GREEN");
  ApplyFace(face_);
  QString shown;
  // An existing target offers the time left on it; otherwise the default depends on the session
  // code, with "4:00" for codes of two or more characters starting with A.
  if (Targets.TargetTime != 0)
    shown = RemainingText(Targets.TargetTime);
  else
    shown = LiveSessionInfo.SessionCode.size() > 1 && LiveSessionInfo.SessionCode.startsWith(u'A') ? "4:00"
                                                                                                   : "8:00";
  const std::optional<QString> answer = Ask("Penalty Clock", "h:mm:ss", shown);
  if (answer) {
    face_.text = *answer;
    ApplyFace(face_);
    if (const std::optional<TDateTime> duration = ReadClockDuration(*answer)) {
      // The old target is cleared so that the new penalty is held as a waiting duration in days,
      // not as a moment.
      Targets.TargetTime = 0;
      Targets.PenaltyWait = *duration;
    } else {
      ShowMessage(QStringLiteral("Error setting Countdown Clock, please re-enter"));
    }
  }
  tmrDisplay->start();
}

// With fromMenu false nothing is asked: the stored amount is kept, the starting offset is reset to
// 0 and the caption is rebuilt.
void TfrmCustomWindow::setGuaranteedGreenTime(bool fromMenu) {
  TypeItem(TClockType::GuaranteedGreenTime)->setChecked(true);
  tmrDisplay->start();
  const TSessionInfo& live = LiveSessionInfo;
  // The factor is a divisor further down, so an unset one counts as 1.
  const int32_t factor = live.TimeFactor > 0 ? live.TimeFactor : 1;
  Targets.TargetOffset = 0;
  if (live.GreenTime != 0 && fromMenu) {
    // GreenTime does not yet hold the green period now running, so its length is added: 300 s
    // stored, 1000 s elapsed and a flag that began at 940 s give 360 s.
    const double green = live.TrackStatus.startsWith(u'G')
                             ? live.GreenTime + live.ElapsedTime - live.FlagStartTime
                             : live.GreenTime;
    const std::optional<QString> answer =
        Ask("Reset Green Time Start Point", "Enter the Current Green Time to calculate from.",
            FormatSeconds(green, false, 3));
    const bool readable = answer && answer->contains(QRegularExpression(QStringLiteral("\\d")));
    // A cancelled or digitless answer falls back on the stored GreenTime, without the running
    // period.
    const double seconds = readable ? ParseTimeText(*answer) / 1000.0 : live.GreenTime;
    // Seconds go back to time units: 360 s with a factor of 10 are stored as 3600000.
    Targets.TargetOffset = TruncToInt(seconds * 1000 * factor);
  }
  if (fromMenu) {
    const std::optional<QString> answer =
        Ask("Guaranteed Green Time", "Enter amount of Guaranteed Green Time",
            FormatSeconds(Targets.GuaranteedGreenTime / 1000.0 / factor, false, 3));
    // Cancelling this prompt sets the amount to 0, and the caption then names no amount.
    Targets.GuaranteedGreenTime = answer ? ParseTimeText(*answer) * factor : 0;
  }
  const double start = Targets.TargetOffset / 1000.0 / factor;
  const QString initial =
      start > 0 ? " (initial Green Time: " + FormatSeconds(start, true, 0) + ")" : QString();
  // The starting green time is added to the caption only when there is one, with or without a
  // guaranteed amount.
  face_.caption =
      Targets.GuaranteedGreenTime == 0
          ? (start > 0 ? "Guaranteed Green Time" + initial : QStringLiteral("Guaranteed Green Time"))
          : "Guaranteed Green Time " + FormatSeconds(Targets.GuaranteedGreenTime / 1000.0 / factor, true, 0) +
                initial;
  ApplyFace(face_);
}

void TfrmCustomWindow::SetTitle() {
  // The present title is the default, so a caption built by a calling command can be accepted as
  // it stands.
  const std::optional<QString> answer = Ask("Title", "Title", windowTitle());
  if (answer) {
    face_.caption = *answer;
    ApplyFace(face_);
  }
  SaveNow();
}

void TfrmCustomWindow::SetFont() {
  const std::optional<QFont> chosen = AppDialogs().ChooseFont(labClock->font());
  if (!chosen) return;
  labClock->setFont(*chosen);
  SetLabelColor(ReadableFontColor(face_.font, face_.background));
  ClockColor = face_.background;
  const QFontMetrics metrics(*chosen);
  // The window is resized by the difference between what the text needs and what the label has: a
  // text height of 60 in a label 40 high adds 20.
  const QSize client = labClock->contentsRect().size();
  const int textHeight = metrics.height();
  QSize grown = size();
  if (CheckedType() == TClockType::ManufacturerPoints) {
    // Manufacturer points take one line for each value pair, with room for at least one line when
    // there are none.
    grown.rheight() +=
        textHeight * std::max<qsizetype>(1, LiveSessionInfo.ValuePairs.size()) - client.height();
  } else {
    // A fixed sample keeps the width steady while the digits change; the weather line has no usual
    // length, so its present text is measured.
    const int sample = metrics.horizontalAdvance(
        CheckedType() == TClockType::Weather ? labClock->text() : QStringLiteral("00:00:00"));
    grown.rheight() += textHeight - client.height();
    // The 5 pixels match the margin in the display tick, which shrinks the font when the label is
    // narrower than the text plus 5.
    grown.rwidth() += sample - client.width() + 5;
  }
  resize(grown);
  if (const QScreen* screen = this->screen()) {
    const int right = screen->availableGeometry().right();
    // If growing pushed the right edge off the screen, the window moves left by just the excess.
    if (frameGeometry().right() > right) move(x() - (frameGeometry().right() - right), y());
  }
  SaveNow();
}

void TfrmCustomWindow::SetColor() {
  const std::optional<QColor> chosen =
      AppDialogs().ChooseColor(QStringLiteral("Color"), ColorToQColor(ClockColor));
  if (!chosen) return;
  face_.background = QColorToColor(*chosen);
  // The background is set first because the font colour is chosen against it.
  face_.font = ReadableFontColor(face_.background, face_.font);
  // ClockColor is what the clock values return to after a flag or launch colour, so it has to
  // follow the user's choice.
  ClockColor = face_.background;
  ApplyFace(face_);
  SaveNow();
}

void TfrmCustomWindow::SetTransparency() {
  const std::optional<QString> answer =
      Ask("Transparency", "Transparency (0-100%)", QString::number(AlphaToTransparency(AlphaValue)));
  bool ok = false;
  // On a cancelled prompt ok stays false, so cancelling and unreadable input leave by the same
  // return.
  const double percent = answer ? answer->trimmed().toDouble(&ok) : 0;
  if (!ok) return;
  AlphaValue = TransparencyToAlpha(RoundToInt(percent));
  // Opacity runs from 0 to 1 while AlphaValue has 255 as its opaque end, hence the division.
  setWindowOpacity(AlphaValue / 255.0);
  SaveNow();
}

void TfrmCustomWindow::SetNumberofStages() {
  const std::optional<QString> answer =
      Ask("Set Number of Color Stages", "Enter number of color stages to define.",
          QString::number(Targets.Stages.size()));
  if (!answer) return;
  const std::optional<int> count = ReadStageCount(*answer);
  if (!count) {
    ShowMessage("\"" + *answer + "\" is not a valid number of stages. Please try again.");
    return;
  }
  // Resizing keeps the stages that remain, and their times and colours become the defaults of the
  // prompts below.
  Targets.Stages.resize(*count);
  for (qsizetype i = 0; i < Targets.Stages.size(); ++i) {
    TStages& stage = Targets.Stages[i];
    const std::optional<QString> time =
        Ask("Stage " + QString::number(i + 1),
            "Enter time to change background color. Enter from lowest to hightest value.",
            FloatToStrLocale(stage.Time));
    const std::optional<double> value = time ? TryStrToFloatLocale(time->trimmed()) : std::nullopt;
    if (!value) {
      ShowError("\"" + time.value_or(QString()) + "\" is not a valid floating point value");
      // A cancelled time prompt ends here too. Stages already answered keep their new values in
      // memory, but this return comes before SaveNow.
      return;
    }
    stage.Time = *value;
    // Cancelling the colour dialog keeps the stage's colour and goes on to the next stage.
    if (const std::optional<QColor> color =
            AppDialogs().ChooseColor("Stage " + QString::number(i + 1), ColorToQColor(stage.Color)))
      stage.Color = QColorToColor(*color);
  }
  SaveNow();
}

void TfrmCustomWindow::SetDefaultClock() {
  IniFile ini(SettingsFileToWrite());
  // The look goes to the section "Clock", apart from the "Clock_" sections with a number that
  // belong to single windows.
  const QString section = QStringLiteral("Clock");
  WriteLook(ini, section);
  SaveMenuStates(*ppmMenu, ini, section);
  ini.WriteBool(section, "HideBorder", mnuHideBorders->isChecked());
  if (!ini.UpdateFile()) ShowError("Could not save the default clock: " + ini.ErrorString());
}

}  // namespace tarvik
