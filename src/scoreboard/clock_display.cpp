/*
 * Works out one display tick of a clock: UpdateClock picks a helper by clock type, which reads the
 * global session, car and flag data and writes text, caption and colours into the face. The face
 * lives on between ticks, so a helper that returns early leaves the last reading standing, and
 * CurrentFlag even reads the old text back. Session times such as ElapsedTime and GreenTime are in
 * seconds, while car times and StartTime are in units of 1/(1000 * TimeFactor) second. UpdateClock
 * therefore makes a zero TimeFactor 1 before a helper divides by it.
 */
#include "scoreboard/clock_display.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/fixed_format.h"
#include "common/locale_time_text.h"
#include "common/rounding.h"
#include "common/text_tokens.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "scoreboard/clock_race_values.h"

namespace tarvik {
namespace {

// An empty status gives the null character, which matches no flag letter; front() must not be
// called on an empty string.
QChar FirstLetter(const QString& text) { return text.isEmpty() ? QChar() : text.front(); }

QString StartTimeCaption(const QString& type, const TSessionInfo& s) {
  return type + ": (StartTime:" + FormatSeconds(s.StartTime / 1000.0 / s.TimeFactor, true, s.TimeDigits) +
         ")";
}

// Green, yellow and red totals: running while their flag is out, whole seconds as "h:mm:ss".
QString FlagTotalText(double total, QChar letter, const TSessionInfo& s) {
  // The stored total lacks the period still running, so that is added while the flag is out: total
  // 100, flag start 200 and elapsed 250.9 give 150.9, cut to 150. A running total is cut so that a
  // second shows only once it is complete; a stopped one is rounded.
  const int64_t value =
      FirstLetter(s.TrackStatus) == letter ? Trunc(total + s.ElapsedTime - s.FlagStartTime) : Round(total);
  // The value is whole, so the three decimals hold nothing and are cut off again.
  QString text = NormalizeTimeText(FormatSeconds(double(value), false, 3));
  if (const qsizetype at = text.indexOf(QStringLiteral(".000")); at >= 0) text.remove(at, 4);
  return IntegerPart(text);
}

// An unknown or empty status leaves the face's colours as they were, since the result of
// FlagColors is not needed here.
void ApplyFlagColors(const QString& status, ClockFace& face) {
  FlagColors(status, face.background, face.font);
}

// Seconds between a target and now, of the time of day only, negative once now is past the target.
double SecondsToTarget(TDateTime target, TDateTime now, bool keepMilliseconds) {
  // Date-times count days, so the difference is turned into milliseconds and the remainder drops
  // whole days: a target 1.25 days ahead gives 21600 seconds. The sign still comes from comparing
  // the full values, dates included.
  const int64_t ms = Round(std::fabs(target - now) * kMillisecondsPerDay) % int64_t{86400000};
  // Without milliseconds the integer division drops the fraction, so 1999 ms counts as 1 second.
  const double seconds = keepMilliseconds ? ms / 1000.0 : double(ms / 1000);
  return now > target ? -seconds : seconds;
}

// The target is either a date-time or an offset from the live session's start, which can only be
// resolved once that start is known.
void Countdown(ClockTargets& t, const ClockOptions& options, ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  double value = 0;
  // Until the session starts the full offset stands still on the clock: 600000 ms shows as 600
  // seconds.
  if (t.TargetOffset >= 1 && t.TargetTime == 0 && LiveSessionInfo.StartDateTime <= 0) {
    value = t.TargetOffset / 1000.0;
  } else {
    // On the first tick with a known start, the offset becomes a fixed date-time; -1 marks it as
    // spent so that it is not converted again.
    if (t.TargetOffset >= 1 && t.TargetTime == 0) {
      t.TargetTime = LiveSessionInfo.StartDateTime + t.TargetOffset / kMillisecondsPerDay;
      t.TargetOffset = -1;
    }
    if (t.TargetTime <= 0) return;
    std::optional<TDateTime> now = SessionTimeOfDay(s.TODText);
    if (!now) return;
    // A target above 1 carries a date, but the session's clock text gives only a time of day, so
    // the current day of the session is added before comparing. If the session start has no date
    // either, the target's own day is used.
    if (t.TargetTime > 1) {
      *now += double(Trunc(s.StartDateTime + s.ElapsedTime / kSecondsPerDay));
      if (*now < 1) *now += double(Trunc(t.TargetTime));
    }
    value = SecondsToTarget(t.TargetTime, *now, true);
  }
  face.text = FormatSeconds(value, true, 0);
  // Without stages there is no stage colour and the background stays. A value below zero, past the
  // target, takes the first stage's colour when the stage times are positive and ascending.
  if (const auto color = StageColor(t.Stages, value, options.clockColor)) face.background = *color;
}

// Runs in two phases: while PenaltyWait is set, it waits for the live session to go green, then
// fixes the target and counts down to it. Until then the face is left alone.
void Penalty(ClockTargets& t, ClockFace& face) {
  if (t.PenaltyWait > 0) {
    const TSessionInfo& live = LiveSessionInfo;
    if (!live.TrackStatus.startsWith(u'G')) return;
    const std::optional<TDateTime> now = SessionTimeOfDay(live.TODText);
    if (!now) return;
    // Clearing the wait makes this happen once; otherwise each green tick would push the target
    // further away. The caption is written only here and stays for the whole penalty.
    t.TargetTime = *now + t.PenaltyWait;
    t.PenaltyWait = 0;
    face.caption = "Penalty Clock - started at: " + QString(live.TODText).remove(u'*');
  }
  const std::optional<TDateTime> now = SessionTimeOfDay(ViewSessionInfo.TODText);
  if (!now || t.TargetTime <= 0) return;
  const double seconds = SecondsToTarget(t.TargetTime, *now, false);
  QString text = FormatSeconds(std::fabs(seconds), true, 3);
  // The sign is added by hand from the clock comparison, because in the first second past the
  // target the whole seconds are still 0 and would carry no visible minus.
  if (*now > t.TargetTime) text.prepend(u'-');
  face.background = *now > t.TargetTime ? kLimeColor : kRedColor;
  face.text = IntegerPart(text);
}

// TargetOffset holds the green total at the start here, in time units, not the milliseconds of a
// countdown. Both it and the owed time are turned into seconds first.
void GuaranteedGreen(const ClockTargets& t, ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  const double units = 1000.0 * s.TimeFactor;
  const double owed = t.GuaranteedGreenTime / units;
  const double start = t.TargetOffset / units;
  const bool green = FirstLetter(s.TrackStatus) == u'G';
  // GreenTime does not yet include a green period that is still running, so its length so far is
  // added.
  const double greenNow = green ? s.GreenTime + s.ElapsedTime - s.FlagStartTime : s.GreenTime;
  // With 600 seconds owed, a start at 100 and 400 green now, 300 remain. At 750 the result is -50,
  // and its minus is shown as a plus to mark green time beyond what was owed.
  if (owed != 0) {
    QString text = FormatSeconds(owed - (greenNow - start), true, 0);
    if (const qsizetype minus = text.indexOf(u'-'); minus >= 0) text[minus] = u'+';
    face.text = text;
  } else {
    face.text = FormatSeconds(green ? greenNow - start : double(Round(s.GreenTime - start)), true, 0);
  }
}

void CurrentFlag(ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  // The old text is kept before it is overwritten: if the flag has just changed, it is the last
  // reading of the flag that ended.
  const QString before = face.text;
  const TColor background = face.background;
  face.text = FormatSeconds(s.ElapsedTime - s.FlagStartTime, true, 0);
  ApplyFlagColors(s.TrackStatus, face);
  // A change is detected by colour, not by letter, so going from C to K, both white, or to an
  // unknown status leaves the caption alone.
  if (face.background != background) face.caption = "Previous Flag Time: " + before;
}

void PreviousFlag(ClockFace& face) {
  face.caption = QStringLiteral("Previous Flag Time");
  // The last period is the current one, so a previous flag exists only from the second period on.
  if (FlagPeriods.size() < 2) {
    face.text = QStringLiteral("N/A");
    return;
  }
  const TFlagInfo& last = FlagPeriods.last();
  const TFlagInfo& before = FlagPeriods.at(FlagPeriods.size() - 2);
  // UpdateClock corrects only the view session's TimeFactor, so the live one needs its own guard
  // against zero.
  const int32_t factor = LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1;
  // The period lasted from its own start to the start of the next, with one second added: starts
  // at 60000 and 90000 with factor 1 give 31.
  face.text = FormatSeconds((last.StartElapsed - before.StartElapsed) / 1000.0 / factor + 1, true, 0);
  // An unknown status gets black on white, so that the colours of an earlier flag do not remain.
  if (!FlagColors(before.TrackStatus, face.background, face.font)) {
    face.background = kWhite;
    face.font = kBlack;
  }
}

// The lap timers of the team car: "N/A" without one.
void LapTimer(TClockType type, ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  const double units = 1000.0 * s.TimeFactor;
  const TCompetitorInfo& team = TeamCar;
  if (type == TClockType::LapCountDownTimer) {
    // The fastest car is read from index 1, so the list needs at least two entries and a valid
    // slot; otherwise the face stays as it was, even without a team car.
    if (FastLapOrder.size() <= 1 || FastLapOrder[1].Slot < 0 ||
        FastLapOrder[1].Slot >= ViewCompetitors->size())
      return;
    if (team.Number.isEmpty()) {
      face.text = QStringLiteral("N/A");
      return;
    }
    const TCompetitorInfo& fastest = ViewCompetitors->at(FastLapOrder[1].Slot);
    // Counts down to the moment the team car would finish a lap as fast as the field's best: last
    // crossing at 600 seconds, best lap 90 and session at 640 leave 50. It goes negative once that
    // moment has passed.
    face.text = FormatSeconds((fastest.FastTime + team.ElapsedTime) / units - s.ElapsedTime, true, 0);
    return;
  }
  if (team.Number.isEmpty()) {
    face.text = QStringLiteral("N/A");
    return;
  }
  // The plain lap timer counts up from the team car's last crossing; the other counts down to it
  // plus the car's own best lap.
  const int64_t start = type == TClockType::LapTimer ? team.ElapsedTime : team.FastTime + team.ElapsedTime;
  face.text = type == TClockType::LapTimer ? FormatSeconds(s.ElapsedTime - start / units, true, 0)
                                           : FormatSeconds(start / units - s.ElapsedTime, true, 0);
}

// The hidden biometric clock shows three telemetry values of car "37"; the car is looked up, never
// added to the field.
void BioMetric(ClockFace& face) {
  for (const TCompetitorInfo& car : *ViewCompetitors) {
    if (car.Number != u"37") continue;
    const TTelemetryData& t = car.Telemetry;
    face.text = "HR:" + FormatFixed(t.Biometric1, 4, 1) + " RR:" + FormatFixed(t.Biometric2, 4, 1) +
                " SkinTemp:" + FormatFixed(t.Biometric3, 4, 1);
    return;
  }
  face.text = QStringLiteral("N/A");
}

void ManufacturerPoints(ClockFace& face) {
  QString text;
  for (const TValuePair& pair : ViewSessionInfo.ValuePairs)
    text += pair.Name + ": " + pair.Value.toString() + "\r\n";
  // Trimming removes the line break left after the last pair.
  face.text = text.trimmed();
}

void TrackCar(ClockFace& face) {
  const TCompetitorInfo& team = TeamCar;
  // The number comes from TeamCar but the telemetry from the competitor list, so both the number
  // and the slot must be valid.
  if (team.Number.isEmpty() || TeamCarSlot < 0 || TeamCarSlot >= ViewCompetitors->size()) {
    face.text = QStringLiteral("N/A");
    face.caption = QStringLiteral("Team Car Not Selected.");
    return;
  }
  const TTelemetryData& t = ViewCompetitors->at(TeamCarSlot).Telemetry;
  face.text = FormatFixed(t.LastLineDistance, 6, 1);
  const QList<TSectionData>& sections = TrackData.SectionList;
  // A section index outside the track's list gives an empty name instead of a read past its end.
  const QString section =
      t.SectionIndex >= 0 && t.SectionIndex < sections.size() ? sections[t.SectionIndex].Name : "";
  face.caption = "Car #" + team.Number + " Current Section:" + section + " LastLine:" + t.LastLine;
}

void SessionTexts(TClockType type, ClockFace& face) {
  const TSessionInfo& live = LiveSessionInfo;
  switch (type) {
    case TClockType::EventName:
      face.text = live.EventName;
      break;
    case TClockType::TrackName:
      face.text = live.TrackName;
      break;
    case TClockType::SessionName:
      face.text = live.SessionTitle;
      break;
    default:
      // The date is that of the start plus the elapsed time, so a session begun at 23:00 shows the
      // next day after two hours.
      face.text =
          QLocale().toString(FromTDateTime(live.StartDateTime + live.ElapsedTime / kSecondsPerDay).date(),
                             QStringLiteral("MMM d yyyy"));
  }
}

void TimeTexts(TClockType type, ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  switch (type) {
    case TClockType::TimeOfDay:
      face.text = IntegerPart(s.TODText);
      face.caption = StartTimeCaption(QStringLiteral("Time Of Day"), s);
      break;
    case TClockType::ElapsedTime:
      face.text = IntegerPart(s.ElapsedText);
      face.caption = StartTimeCaption(QStringLiteral("Elapsed Time"), s);
      if (!s.TrackStatus.isEmpty()) ApplyFlagColors(s.TrackStatus, face);
      break;
    default:
      // Both values are date-times in days, hence the factor; without a known start the difference
      // would mean nothing and "0" is shown.
      face.text =
          s.StartDateTime > 0 ? FormatSeconds((s.TOD - s.StartDateTime) * kSecondsPerDay, true, 0) : "0";
      face.caption = StartTimeCaption(QStringLiteral("Session Time"), s);
      ApplyFlagColors(s.TrackStatus, face);
  }
}

void TimeToGoAtLine(ClockFace& face) {
  const TCompetitorInfo* leader = ViewLeader();
  if (!leader) return;
  const TSessionInfo& s = ViewSessionInfo;
  // Measured from the leader's own elapsed time, not the session's, so it moves only when that
  // changes: 3600 seconds less 1000000 units at factor 1 leaves 2600.
  face.text = FormatSeconds(s.SessionLength - leader->ElapsedTime / 1000.0 / s.TimeFactor, true, 3);
}

void FlagTotal(TClockType type, ClockFace& face) {
  const TSessionInfo& s = ViewSessionInfo;
  if (type == TClockType::GreenTime) face.text = FlagTotalText(s.GreenTime, u'G', s);
  if (type == TClockType::RedTime) face.text = FlagTotalText(s.RedTime, u'R', s);
  if (type == TClockType::YellowTime) {
    face.text = FlagTotalText(s.YellowTime, u'Y', s);
    // The yellow lap count is added only for run type "R".
    if (s.RunType == u"R") face.text += " / " + QString::number(s.YellowLaps) + " L";
  }
}

}  // namespace

// On false both colours are untouched, which callers rely on: ApplyFlagColors keeps the old ones
// and PreviousFlag sets its own.
bool FlagColors(const QString& trackStatus, TColor& background, TColor& font) {
  switch (FirstLetter(trackStatus).unicode()) {
    case 'G':
      background = kLimeColor, font = kBlack;
      return true;
    case 'Y':
      background = kYellowColor, font = kBlack;
      return true;
    case 'R':
      background = kRedColor, font = kWhite;
      return true;
    case 'C':
    case 'K':
      background = kWhite, font = kBlack;
      return true;
    case 'U':
      background = kAquaColor, font = kBlack;
      return true;
    default:
      return false;
  }
}

std::optional<TColor> StageColor(const QList<TStages>& stages, double value, TColor clockColor) {
  if (stages.isEmpty()) return std::nullopt;
  // Searches from the end for the last stage already reached and takes the one after it. With
  // times 10, 30 and 60, a value of 20 stops at 10 and takes the colour of 30; 60 reaches the last
  // stage and gives the clock colour. The times must ascend for this to be the first stage above
  // the value.
  qsizetype stop = stages.size() - 1;
  while (stop >= 0 && stages[stop].Time > value) --stop;
  const qsizetype chosen = stop + 1;
  if (chosen < stages.size()) return stages[chosen].Color;
  return clockColor;
}

std::optional<TDateTime> SessionTimeOfDay(const QString& todText) {
  return TryStrToDateTime(QString(todText).remove(u'*'));
}

// The floor of 10 keeps the window from vanishing at 0 percent; the prompt then reads 4 back, not
// 0.
int TransparencyToAlpha(int percent) { return std::max(10, RoundToInt(percent * 255 / 100.0)); }

int AlphaToTransparency(int alpha) { return RoundToInt(alpha * 100 / 255.0); }

void UpdateClock(TClockType type, ClockTargets& targets, const ClockOptions& options, ClockFace& face) {
  TSessionInfo& s = ViewSessionInfo;
  // Must come before the switch, since the helpers divide by this factor.
  if (s.TimeFactor == 0) s.TimeFactor = 1;
  switch (type) {
    case TClockType::None:
      return;
    case TClockType::TimeOfDay:
    case TClockType::ElapsedTime:
    case TClockType::SessionTime:
      return TimeTexts(type, face);
    case TClockType::TimeToGo:
      // A session with a length, or without a lap count, shows time; one run over laps shows the
      // laps left instead.
      if (s.SessionLength > 0 || LiveSessionInfo.TotalLaps == 0) {
        face.text = IntegerPart(s.TimeToGoText);
        face.caption = QStringLiteral("Time To Go");
      } else if (s.SessionLength == 0) {
        LapsToGo(options, face);
      }
      return;
    case TClockType::TTGatSF:
      return TimeToGoAtLine(face);
    case TClockType::GreenTime:
    case TClockType::YellowTime:
    case TClockType::RedTime:
      return FlagTotal(type, face);
    case TClockType::CountdownTo:
    case TClockType::CountDownFrom:
      return Countdown(targets, options, face);
    case TClockType::LapsToGo:
      return LapsToGo(options, face);
    case TClockType::TeamLapsToGo:
      return TeamLapsToGo(options, face);
    case TClockType::PenaltyClock:
      return Penalty(targets, face);
    case TClockType::Weather:
      face.text = WeatherText(face.text);
      return;
    case TClockType::CurrentTotalLaps:
      face.text = CurrentTotalLapsText();
      return;
    case TClockType::TeamCurrentTotalLaps:
      // Without a valid team slot the last text stays.
      if (TeamCarSlot >= 0 && TeamCarSlot < ViewCompetitors->size()) face.text = TeamCurrentTotalLapsText();
      return;
    case TClockType::BioMetric:
      return BioMetric(face);
    case TClockType::CurrentFlagTime:
      return CurrentFlag(face);
    case TClockType::PreviousFlagTime:
      return PreviousFlag(face);
    case TClockType::LapTimer:
    case TClockType::LapCountDownTimer:
    case TClockType::BestLapCountdownTimer:
      return LapTimer(type, face);
    case TClockType::TotalPasses:
      face.text = QString::number(s.TotalPasses);
      return;
    case TClockType::ManufacturerPoints:
      return ManufacturerPoints(face);
    case TClockType::GuaranteedGreenTime:
      return GuaranteedGreen(targets, face);
    case TClockType::MostImproved:
      return MostImproved(face);
    case TClockType::Fueling:
      if (!TeamCar.Number.isEmpty()) Fueling(face);
      return;
    case TClockType::PitTimer:
      return PitTimer(face);
    case TClockType::PitLaunchTimer:
      return PitLaunchTimer(targets, options, face);
    case TClockType::EventName:
    case TClockType::SessionName:
    case TClockType::TrackName:
    case TClockType::Date:
      return SessionTexts(type, face);
    case TClockType::TrackCar:
      return TrackCar(face);
  }
}

}  // namespace tarvik
