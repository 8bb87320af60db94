/*
 * Builds the strings of the scoreboard's session panel from the session info and picks the flag
 * and its picture file. BuildScoreboardSessionTexts fills in a missing track status first, as the
 * flag and the flag times both read its first letter, and then sets times, counts and captions.
 * Races, oval qualifying and other runs each get their own form. The texts and the captions test
 * the same conditions, so the two must be changed together.
 */
#include "scoreboard/scoreboard_session_texts.h"

#include "common/rounding.h"
#include "common/time_format.h"

namespace tarvik {
namespace {

QString Compact(double seconds) { return FormatSeconds(seconds, true, 0); }

ScoreboardFlag FlagOf(QChar letter) {
  switch (letter.unicode()) {
    case 'G':
      return ScoreboardFlag::kGreen;
    case 'Y':
      return ScoreboardFlag::kYellow;
    case 'R':
      return ScoreboardFlag::kRed;
    case 'W':
      return ScoreboardFlag::kWhite;
    case 'C':
      return ScoreboardFlag::kCheckered;
    default:
      return ScoreboardFlag::kNone;
  }
}

void SetFlagTimes(const TSessionInfo& s, bool race, bool oval, ScoreboardSessionTexts& t) {
  // A running time includes the flag period now under way.
  const double running = s.ElapsedTime - s.FlagStartTime - 1;
  // front() needs a status that is not empty, which the caller ensures. With status G, elapsed
  // 100, flag start 40 and green 200, running is 59 and green 259; yellow stays as stored.
  const QChar flag = s.TrackStatus.front();
  const double green = s.GreenTime + (flag == u'G' ? running : 0);
  double yellow = s.YellowTime + (flag == u'Y' ? running : 0);
  if (race) {
    if (flag == u'Y') yellow = double(Round(yellow));
    t.GreenTime = QString::number(s.GreenLaps) + u'/' + Compact(green);
    t.YellowTime = QString::number(s.YellowLaps) + u'/' + Compact(yellow);
  } else if (!(s.RunType == QLatin1String("Q") && oval)) {
    // Oval qualifying skips this branch, so both times stay empty, as do their captions.
    t.GreenTime = Compact(green);
    t.YellowTime = Compact(yellow);
  }
}

void SetCaptions(const TSessionInfo& s, bool race, bool oval, ScoreboardSessionTexts& t) {
  t.TimeToGoCaption = QStringLiteral("Time To Go");
  t.GreenCaption = QStringLiteral("Green Time");
  t.YellowCaption = QStringLiteral("Yellow Time");
  if (race) {
    if (s.TimeToGoText == QLatin1String("0")) {
      t.TimeToGoCaption = QStringLiteral("Laps To Go");
    } else if (s.LapsToGo >= 1 && s.LapsToGo <= 89999) {
      t.TimeToGoCaption = QStringLiteral("Laps/Time To Go");
    }
    t.GreenCaption = QStringLiteral("Green Laps/Time");
    t.YellowCaption = QStringLiteral("Yellow Laps/Time");
  } else if (s.RunType == QLatin1String("Q") && oval) {
    t.GreenCaption.clear();
    t.YellowCaption.clear();
  }
}

}  // namespace

ScoreboardSessionTexts BuildScoreboardSessionTexts(TSessionInfo& s, bool oval) {
  ScoreboardSessionTexts t;
  const bool race = s.RunType == QLatin1String("R");
  t.Session = s.RunName;
  // Written into the caller's session, so the status is "U" there from now on; FlagOf gives kNone
  // for it.
  if (s.TrackStatus.isEmpty()) s.TrackStatus = QStringLiteral("U");
  t.Flag = FlagOf(s.TrackStatus.front());
  SetFlagTimes(s, race, oval, t);
  t.SessionTime = Compact(s.ElapsedTime);
  if (race) {
    // A time text of "0" leaves only the laps: 12 to go shows "12". With "30:00" it is "12/30:00",
    // and with LapsToGo 0 or above 89999 just "30:00".
    if (s.TimeToGoText == QLatin1String("0")) {
      t.TimeToGo = QString::number(s.LapsToGo);
    } else if (s.LapsToGo >= 1 && s.LapsToGo <= 89999) {
      t.TimeToGo = QString::number(s.LapsToGo) + u'/' + s.TimeToGoText;
    } else {
      t.TimeToGo = s.TimeToGoText;
    }
  } else {
    t.TimeToGo = s.TimeToGoText;
    t.TotalLaps = QString::number(s.TotalLaps);
  }
  t.ShowTotalLaps = !race;
  t.YellowPeriods = QString::number(s.NumYellows);
  t.TimeOfDay = s.TODText;
  SetCaptions(s, race, oval, t);
  return t;
}

QString ScoreboardFlagFileName(ScoreboardFlag flag) {
  switch (flag) {
    case ScoreboardFlag::kGreen:
      return QStringLiteral("flag_green.png");
    case ScoreboardFlag::kYellow:
      return QStringLiteral("flag_yellow.png");
    case ScoreboardFlag::kRed:
      return QStringLiteral("flag_red.png");
    case ScoreboardFlag::kWhite:
      return QStringLiteral("flag_white.png");
    case ScoreboardFlag::kCheckered:
      return QStringLiteral("flag_checker.png");
    case ScoreboardFlag::kNone:
      break;
  }
  return QStringLiteral("flag_unflagged.png");
}

}  // namespace tarvik
