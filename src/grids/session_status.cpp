/*
 * Works out what the session status grid and its flag banner show, and applies the corrections
 * typed into the grid's columns. A refresh copies the live or replay session to ViewSessionInfo,
 * brings the clock up to date, fills the columns and banner from that copy and writes the copy
 * back to its source. The clock step has to come first, because the laps-to-go and flag texts read
 * the elapsed time and time to go that it may set. The edit prompts work apart from the refresh:
 * they write straight into the session record passed to them, not into the display.
 */
#include "grids/session_status.h"

#include <cmath>

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// LapsToGo at or above this is a placeholder, not a count.
constexpr int32_t kNoLapCount = 65536;

// The text before the first decimal separator.
QString Cut(const QString& text) {
  const qsizetype at = text.indexOf(DecimalSeparator());
  return at < 0 ? text : text.left(at);
}

QString Clock(double seconds) { return FormatSeconds(seconds, true, 0); }
// The fraction goes before formatting: 59.9 is passed on as 59, so rounding in the formatter
// cannot show the next second early.
QString ClockTrunc(double seconds) { return Clock(std::trunc(seconds)); }

// A flag time in whole seconds in its shortest form: 83 s gives "1:23".
QString ShortClock(double seconds) {
  // Rounding to whole seconds first leaves nothing but zeros in the three decimals, so cutting
  // ".000" below loses no time.
  QString text = NormalizeTimeText(FormatSeconds(double(Round(seconds)), false, 3));
  if (const qsizetype at = text.indexOf(QStringLiteral(".000")); at >= 0) text.remove(at, 4);
  return text;
}

// The stars are more than decoration: SessionStatusColor looks for them in column 2 and turns the
// cell blue.
QString Starred(const QString& text) { return u'*' + text + u'*'; }

QString LapsText(int64_t toGo, int64_t total) {
  return QString::number(toGo) + QStringLiteral(" / ") + QString::number(total);
}

// Track states are told apart by their first letter; an empty status matches none.
bool StartsWith(const QString& status, QChar letter) { return status.startsWith(letter); }

// The live car in position 1, when the live order has one.
const TCompetitorInfo* LiveLeader() {
  // Position 1 sits at index 1, so an order with fewer than two entries has no leader.
  if (LiveRunningOrder.size() < 2) return nullptr;
  const int32_t slot = LiveRunningOrder[1].Slot;
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

// The same lookup in the view's tables, which are reached through pointers and may not be set.
const TCompetitorInfo* ViewLeader() {
  if (!ViewRunningOrder || !ViewCompetitors || ViewRunningOrder->size() < 2) return nullptr;
  const int32_t slot = (*ViewRunningOrder)[1].Slot;
  return slot >= 0 && slot < ViewCompetitors->size() ? &(*ViewCompetitors)[slot] : nullptr;
}

void UpdateClock(TSessionInfo& session, const SessionStatusOptions& options) {
  const auto recomputeTexts = [&session] {
    session.ElapsedText = FormatSeconds(session.ElapsedTime, true, session.TimeDigits);
    // Held at zero once the session has run past its length, so the column does not show a
    // negative time.
    session.TimeToGo = std::max(session.SessionLength - session.ElapsedTime, 0.0);
    session.TimeToGoText = FormatSeconds(session.TimeToGo, true, session.TimeDigits);
  };
  // These times count days, so the limit is 30 days: a session that began longer ago no longer
  // follows the system clock.
  if (options.UseSystemClock && !options.ReplayFileOpen && options.Now < session.StartDateTime + 30) {
    session.TODText = FromTDateTime(options.Now).time().toString(QStringLiteral("H:mm:ss"));
    // The whole part is the date. A start such as 0.5, noon without a date, gives no usable
    // elapsed time.
    if (session.StartDateTime > 0 && std::floor(session.StartDateTime) > 0) {
      session.ElapsedTime =
          options.Now <= session.StartDateTime ? 0 : (options.Now - session.StartDateTime) * kSecondsPerDay;
      recomputeTexts();
    }
  } else if (session.StartDateTime > 0 && !options.ReplayFileOpen && !options.FeedLive) {
    // ElapsedTime stays as the record has it; just the texts and the time to go are derived from
    // it again.
    recomputeTexts();
  }
}

// Column 2 of a race: laps to go, the scheduled distance plain, a projection or a finished count
// between stars. Returns nothing when the column keeps its text.
std::optional<QString> LapsToGoText(TSessionInfo& s, const SessionStatusOptions& options,
                                    SessionStatusEffects& effects) {
  const TCompetitorInfo* leader = LiveLeader();
  const QString& flag = s.TrackStatus;
  // White means one lap left: a leader with 49 laps gives "*1 / 50*".
  if (StartsWith(flag, u'W') && leader) {
    s.LapsToGo = 1;
    s.TotalLaps = leader->Laps + 1;
    return Starred(LapsText(s.LapsToGo, s.TotalLaps));
  }
  // Cold or checkered ends the count at the leader's completed laps: 50 laps give "*0 / 50*".
  if ((StartsWith(flag, u'C') || StartsWith(flag, u'K')) && leader) {
    s.LapsToGo = 0;
    s.TotalLaps = leader->Laps;
    return Starred(LapsText(s.LapsToGo, s.TotalLaps));
  }
  // Unflagged counts as finished once time has elapsed. Without a live leader the total keeps its
  // value.
  if (StartsWith(flag, u'U') && s.ElapsedTime > 0) {
    s.LapsToGo = 0;
    if (leader) s.TotalLaps = leader->Laps;
    return Starred(LapsText(s.LapsToGo, s.TotalLaps));
  }
  if (options.Race == RaceType::Timed) {
    if (s.TimeToGo > 0 || s.LapsToGo < 2) {
      return Starred(LapsText(s.ProjectedLapsToGo, int64_t(s.LeaderLap) + s.ProjectedLapsToGo));
    }
    // Time is up with at least two laps still to go. The options are read-only here, so the change
    // of race type is reported to the caller, and column 2 keeps its last text for this refresh.
    effects.BecomesTimeDistanceRace = true;
    return std::nullopt;
  }
  // Car times are held in units of 1/1000 s divided by TimeFactor: factor 1 gives 1000 units per
  // second, factor 10 gives 10000. The session length is in seconds and must be converted before
  // it is compared with them.
  const double unitsPerSecond = 1000.0 * std::max(s.TimeFactor, 1);
  const TCompetitorInfo* viewLeader = ViewLeader();
  const double sessionUnits = s.SessionLength * unitsPerSecond;
  const double leaderUnits = viewLeader ? double(viewLeader->ElapsedTime) : 0;
  // Time decides when the laps left would take at least as long as the time left for the leader.
  // With 200000 units left and a projected lap of 90000, 3 laps need 270000, so time runs out
  // first; 2 laps need 180000, so the distance decides. A lap count of 0 or a placeholder also
  // leaves it to time.
  const bool timeDecides = options.Race == RaceType::TimeDistance && viewLeader && ProjectedLapTime > 0 &&
                           leaderUnits > 0 && sessionUnits > leaderUnits &&
                           (s.LapsToGo == 0 || s.LapsToGo >= kNoLapCount ||
                            double(s.LapsToGo) * ProjectedLapTime >= sessionUnits - leaderUnits);
  if (!timeDecides) {
    // A replay keeps the laps to go of its own record, since the leader used here comes from the
    // live order.
    if (!ReplayState.Active) s.LapsToGo = leader ? std::max(s.TotalLaps - leader->Laps, 0) : s.TotalLaps;
    return LapsText(s.LapsToGo, s.TotalLaps);
  }
  int64_t toGo = s.LapsToGo;
  int64_t last = s.TotalLaps;
  if (StartsWith(flag, u'G') || StartsWith(flag, u'U') || StartsWith(flag, u'Y')) {
    toGo = s.ProjectedLapsToGo;
    // The lap numbered LeaderLap is itself the first of the laps to go, hence the minus 1:
    // LeaderLap 31 with 10 to go ends at lap 40.
    last = s.LeaderLap + toGo - 1;
  } else if (StartsWith(flag, u'R')) {
    // Under red the laps come from the time left on the session clock, with a started lap counted
    // whole: 200 s at 1000 units per second and laps of 90000 give 2.2, so 3. The division is
    // valid because timeDecides requires a projected lap time above zero.
    toGo = int64_t(std::ceil((s.SessionLength - s.ElapsedTime) * unitsPerSecond / ProjectedLapTime));
    last = s.LeaderLap + toGo - 1;
  }
  if (sessionUnits - leaderUnits <= 0 && s.TimeToGo <= 0) return QStringLiteral("*0*");
  // The plain schedule is shown if it ends no later than the projection, or before any time has
  // elapsed. With 200 scheduled laps, a projected last lap of 205 shows the schedule and 190 shows
  // the projection.
  const bool scheduled = (s.TotalLaps != 0 && s.LapsToGo != 0 && s.TotalLaps <= last) || s.ElapsedTime <= 0;
  return scheduled ? LapsText(s.LapsToGo, s.TotalLaps) : Starred(LapsText(toGo, last));
}

// The flag columns and the banner for the current flag.
void ShowFlag(TSessionInfo& s, SessionStatusDisplay& display, const SessionStatusOptions& options) {
  std::array<QString, 6>& v = display.Values;
  const double sessionTime = (s.TOD - s.StartDateTime) * kSecondsPerDay;
  // In this mode red is what remains of the session time after green and yellow. It ends as soon
  // as a red time has been recorded.
  const bool sessionTimeMode = options.SessionTime && s.StartDateTime > 0 && s.RedTime == 0;
  const bool race = s.RunType == u"R";
  const QString yellowLaps = QString::number(s.YellowLaps) + QStringLiteral(" L");
  // GreenTime holds the finished stretches and the current one is added: 600 s stored, flag out at
  // 900 and 930 elapsed give 630. Yellow works the same way.
  const double greenRunning = s.GreenTime + s.ElapsedTime - s.FlagStartTime;
  const double yellowRunning = s.YellowTime + s.ElapsedTime - s.FlagStartTime;
  FlagBanner& banner = display.Banner;
  // The text is cleared but the colour is not, so a case below that sets no colour keeps the one
  // from the previous refresh.
  banner.Text.clear();
  const auto flagColumns = [&](const QString& green, const QString& yellow, const QString& red) {
    v[3] = green;
    v[4] = yellow;
    v[5] = red;
  };
  // front() needs a non-empty status; UpdateSessionStatus checks that before it calls.
  switch (s.TrackStatus.front().unicode()) {
    case u'G':
      banner = {QStringLiteral("GREEN"), kLimeColor};
      // In a race the yellow column counts laps, in other sessions it shows time.
      flagColumns(
          ClockTrunc(greenRunning), race ? yellowLaps : Clock(s.YellowTime),
          Clock(sessionTimeMode ? std::max(sessionTime - greenRunning - s.YellowTime, 0.0) : s.RedTime));
      break;
    case u'R':
      banner = {QStringLiteral("RED"), kRedColor};
      flagColumns(Clock(s.GreenTime), race ? yellowLaps : Clock(s.YellowTime),
                  sessionTimeMode ? Clock(std::max(sessionTime - s.GreenTime - s.YellowTime, 0.0))
                                  : ClockTrunc(s.RedTime + sessionTime - s.FlagStartTime));
      break;
    case u'Y':
      banner = {QStringLiteral("YELLOW"), kYellowColor};
      flagColumns(
          Clock(s.GreenTime), race ? yellowLaps : Clock(yellowRunning - 1),
          Clock(sessionTimeMode ? std::max(sessionTime - yellowRunning - s.GreenTime, 0.0) : s.RedTime));
      break;
    case u'W': {
      // White lies over another flag, whose banner and times go on. Without a previous status the
      // white one is stored, which keeps front() valid and ends in the default case: no banner
      // text and unchanged columns.
      if (s.PreviousTrackStatus.isEmpty()) s.PreviousTrackStatus = s.TrackStatus;
      switch (s.PreviousTrackStatus.front().unicode()) {
        case u'G':
          banner = {QStringLiteral("GREEN"), kLimeColor};
          flagColumns(Clock(greenRunning - 1), race ? yellowLaps : Clock(s.YellowTime), Clock(s.RedTime));
          break;
        case u'K':
          banner.Text = QStringLiteral("CHECKERED");
          break;
        case u'R':
          banner = {QStringLiteral("RED"), kRedColor};
          flagColumns(Clock(s.GreenTime), race ? yellowLaps : Clock(s.YellowTime),
                      ClockTrunc(s.RedTime + s.ElapsedTime - s.FlagStartTime));
          break;
        case u'Y':
          banner = {QStringLiteral("YELLOW"), kYellowColor};
          flagColumns(Clock(s.GreenTime), race ? yellowLaps : Clock(yellowRunning - 1), Clock(s.RedTime));
          break;
        default:
          break;
      }
      break;
    }
    default: {
      const QChar letter = s.TrackStatus.front();
      banner.Text = letter == u'C'   ? QStringLiteral("COLD")
                    : letter == u'K' ? QStringLiteral("CHECKERED")
                    : letter == u'U' ? QStringLiteral("UNFLAGGED")
                                     : s.TrackStatus;
      banner.Color = letter == u'C'   ? kBlueColor
                     : letter == u'K' ? kBlack
                     : letter == u'U' ? kAquaColor
                                      : kWhite;
      // No running stretch is added here; the stored totals are shown as they stand.
      flagColumns(Clock(s.GreenTime), ShortClock(s.YellowTime), ShortClock(s.RedTime));
      break;
    }
  }
  // The live session's status is used even during a replay. It replaces the flag's name but not
  // its colour, and must come before the replay prefix so that the prefix is kept.
  if (LiveSessionInfo.SessionStatus != u"In Progress") banner.Text = LiveSessionInfo.SessionStatus;
  if (ReplayState.Active) banner.Text.prepend(QStringLiteral("[REPLAY] "));
}

}  // namespace

SessionStatusEffects UpdateSessionStatus(SessionStatusDisplay& display, const SessionStatusOptions& options,
                                         int32_t& lastTotalLaps) {
  SessionStatusEffects effects;
  if (LiveSessionInfo.TimeFactor < 1) LiveSessionInfo.TimeFactor = 1;
  TSessionInfo& source = ReplayState.Active ? ReplayState.Session : LiveSessionInfo;
  // The work is done on this copy, and the assignment at the end replaces the whole source record.
  // Anything written to the source in between would be lost.
  ViewSessionInfo = source;
  TSessionInfo& s = ViewSessionInfo;
  UpdateClock(s, options);
  std::array<QString, 6>& v = display.Values;
  v[0] = s.TODText;
  v[1] = options.SessionTime && s.TOD > 0 && s.StartDateTime > 0
             ? Clock((s.TOD - s.StartDateTime) * kSecondsPerDay)
             : Cut(s.ElapsedText);
  // The header text doubles as the column's mode, which ClickSessionStatus switches.
  if (s.RunType != u"R" || display.Headers[2] == u"TimeToGo") {
    v[2] = Cut(s.TimeToGoText);
  } else if (const std::optional<QString> laps = LapsToGoText(s, options, effects)) {
    v[2] = *laps;
  }
  // Whatever column 2 shows: a race length typed while it shows the time to go moves the pit windows too.
  effects.RaceLengthChanged = lastTotalLaps != s.TotalLaps;
  if (!s.TrackStatus.isEmpty()) ShowFlag(s, display, options);
  // Set after ShowFlag so that the alarm replaces whatever flag it put in the banner.
  if (!options.FeedAlarm.isEmpty()) display.Banner = {options.FeedAlarm, kRedColor};
  // Also after ShowFlag, which would otherwise overwrite the dashes with flag times.
  if (TrackData.Oval && s.RunType == u"Q") v[3] = v[4] = v[5] = QStringLiteral("--.---");
  // Updated after the comparison above, so a change of race length is reported by one refresh and
  // not again by the next.
  lastTotalLaps = s.TotalLaps;
  source = s;
  return effects;
}

bool ClickSessionStatus(SessionStatusDisplay& display, int col, bool sessionTime) {
  if (col == 1) {
    sessionTime = !sessionTime;
    display.Headers[1] = sessionTime ? QStringLiteral("Session") : QStringLiteral("Elapsed");
  } else if (col == 2) {
    if (LiveSessionInfo.RunType != u"R") {
      display.Headers[2] = QStringLiteral("TimeToGo");
    } else {
      // Any header other than "LapsToGo", including the initial "To Go", changes to "LapsToGo" on
      // the first click in a race.
      display.Headers[2] =
          display.Headers[2] == u"LapsToGo" ? QStringLiteral("TimeToGo") : QStringLiteral("LapsToGo");
    }
  }
  return sessionTime;
}

TColor SessionStatusColor(int col, const QString& text) {
  switch (col) {
    case 1:
      return kWhite;
    case 2:
      return text.contains(u'*') ? kBlueColor : kSilverColor;
    case 3:
      return kLimeColor;
    case 4:
      return kYellowColor;
    case 5:
      return kRedColor;
    default:
      return kSilverColor;
  }
}

namespace {

// A prompt whose caption carries the column: "[n] " and the title.
std::optional<QString> Ask(int col, const QString& title, const QString& prompt, const QString& value) {
  const QString caption = col > 0 ? QStringLiteral("[%1] ").arg(col) + title : title;
  return AppDialogs().InputQuery(caption, prompt, value);
}

QString TimeDefault(double seconds, int decimals) { return FormatSeconds(seconds, true, decimals); }

void EditStartTime(TSessionInfo& s) {
  const double unitsPerSecond = 1000.0 * std::max(s.TimeFactor, 1);
  const auto answer =
      Ask(1, QStringLiteral("Session Start Time"), QStringLiteral("Enter Session Start Time (h:mm:ss)"),
          TimeDefault(s.StartTime / unitsPerSecond, 3));
  if (!answer) return;
  // StartTime counts from midnight in car time units: 14:30:00 at factor 1 is 52200000.
  // StartDateTime below puts the same time on today's date, as the prompt asks for no date.
  s.StartTime = RoundToInt(TimeTextToSeconds(*answer) * unitsPerSecond);
  s.StartDateTime = std::floor(Now()) + s.StartTime / unitsPerSecond / kSecondsPerDay;
}

void EditDuration(TSessionInfo& s) {
  const QString title = QStringLiteral("Session Duration");
  const auto duration =
      Ask(2, title, QStringLiteral("Enter Session Duration (h:mm:ss)"), TimeDefault(s.SessionLength, 3));
  if (!duration) return;
  // Stored before the laps are asked for, so cancelling the second prompt keeps the new duration.
  s.SessionLength = TimeTextToSeconds(*duration);
  if (s.RunType == u"R") {
    if (const auto laps =
            Ask(2, title, QStringLiteral("Enter Total Laps (Laps)"), QString::number(s.TotalLaps))) {
      // Text that is not a whole number leaves the race length as it was.
      if (const std::optional<int32_t> total = TryStrToInt(laps->trimmed())) s.TotalLaps = *total;
    }
  }
  // The laps-to-go projection of every car follows the new length.
  for (TCompetitorInfo& car : Competitors) {
    // A car that fails to refresh must not keep the remaining cars from following the new length.
    try {
      RefreshView(car);
    } catch (const std::exception&) {
    }
  }
}

// The two questions are independent. Flag times go to zero, while lap counts are rebuilt from the
// recorded laps, so they usually do not end at zero.
void ResetFlagCounts(TSessionInfo& s) {
  if (ConfirmYesNo(QStringLiteral("Reset Flag Times?"))) s.GreenTime = s.YellowTime = s.RedTime = 0;
  if (!ConfirmYesNo(QStringLiteral("Reset Lap Counts?"))) return;
  s.GreenLaps = s.YellowLaps = 0;
  for (qsizetype lap = 1; lap < LapPositions.size(); ++lap) {
    if (LapPositions[lap].size() < 2) continue;
    // Entry 1 is the row for first place, so each lap counts under the flag recorded with its
    // leader. Laps without that row are skipped.
    const QString& flag = LapPositions[lap][1].TrackStatus;
    if (flag.startsWith(u'Y')) ++s.YellowLaps;
    if (flag.startsWith(u'G')) ++s.GreenLaps;
  }
}

void EditYellowLaps(TSessionInfo& s) {
  const auto answer =
      Ask(0, QStringLiteral("Set Yellow Laps"), QStringLiteral("Enter Number of Yellow Laps in race."),
          QString::number(s.YellowLaps));
  const std::optional<int32_t> laps = answer ? TryStrToInt(answer->trimmed()) : std::nullopt;
  if (!laps) return;
  s.YellowLaps = *laps;
  // The laps that are not yellow become green, without the lap in progress: LeaderLap 31 with 6
  // yellow laps leaves 24 green.
  s.GreenLaps = s.LeaderLap - s.YellowLaps - 1;
}

void EditFlagTimes(TSessionInfo& s) {
  const auto askTime = [&s](const char* flag, double shown) -> std::optional<double> {
    const QString name = QString::fromLatin1(flag);
    const auto answer = Ask(0, QStringLiteral("Set %1 Time").arg(name),
                            QStringLiteral("Enter %1 Time in h:mm:ss.zzz format").arg(name),
                            TimeDefault(shown, s.TimeDigits));
    if (!answer) return std::nullopt;
    return TimeTextToSeconds(*answer);
  };
  // Each answer is stored before the next prompt, because the next default is the time still
  // unaccounted for: 3600 s elapsed and 3000 green offer 600 yellow; 400 yellow then offers 200
  // red. Cancelling later keeps the answers already given.
  const auto green = askTime("Green", s.GreenTime);
  if (!green) return;
  s.GreenTime = *green;
  const auto yellow = askTime("Yellow", s.ElapsedTime - s.GreenTime);
  if (!yellow) return;
  s.YellowTime = *yellow;
  const auto red = askTime("Red", s.ElapsedTime - s.GreenTime - s.YellowTime);
  if (!red) return;
  s.RedTime = *red;
  // Green is worked out again as the remainder, so the typed value serves just the defaults above.
  // With a flag start at 3500, 400 yellow and 200 red leave 2900; ShowFlag adds the stretch since
  // then. Without a flag start, one is set a second before the elapsed time.
  if (s.FlagStartTime == 0) {
    s.FlagStartTime = std::max(s.ElapsedTime - 1, 0.0);
    s.GreenTime = s.ElapsedTime - s.YellowTime - s.RedTime;
  } else {
    s.GreenTime = s.FlagStartTime - s.YellowTime - s.RedTime;
  }
}

}  // namespace

void EditSessionStatus(int col, TSessionInfo& session) {
  switch (col) {
    case 1:
      EditStartTime(session);
      break;
    case 2:
      EditDuration(session);
      break;
    case 3:
      ResetFlagCounts(session);
      break;
    case 4:
      EditYellowLaps(session);
      break;
    case 5:
      EditFlagTimes(session);
      break;
    default:
      break;
  }
}

}  // namespace tarvik
