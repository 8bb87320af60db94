/*
 * Turns the text typed for a stop point into one armed field of ReplayStopPoints, and later tests
 * the armed fields against the session. ReadStopPoint arms, StopPointPrefill gives the text back
 * for a prompt, and TakeReachedStopPoint reports and disarms one reached point per call, so a
 * caller that wants them all calls it until it returns nothing.
 */
#include "shell/replay_stop_points.h"

#include "common/rounding.h"
#include "common/time_format.h"

namespace tarvik {

namespace {

// Whole seconds of a time text, a half rounded to the even neighbour; an unreadable text is 0.
int32_t TimeTextSeconds(const QString& text) { return RoundToInt(ParseTimeText(text.trimmed()) / 1000.0); }

bool IsFlagLetter(QChar c) { return c == u'C' || c == u'G' || c == u'K' || c == u'R' || c == u'Y'; }

QString StopTime(int32_t seconds) { return FormatSeconds(seconds, true, 0); }

}  // namespace

StopPointKind ReadStopPoint(const QString& text, ReplayStopPoints& stops) {
  // This test comes before the one for a colon, which a time of day also contains: "TOD=14:05:00"
  // loses its four leading characters and becomes 50700 s.
  if (const qsizetype at = text.indexOf(QLatin1String("TOD=")); at >= 0) {
    stops.TOD = TimeTextSeconds(QString(text).remove(at, 4));
    return StopPointKind::TimeOfDay;
  }
  if (text.contains(u':')) {
    stops.Elapsed = TimeTextSeconds(text);
    return StopPointKind::Elapsed;
  }
  if (!text.isEmpty() && IsFlagLetter(text.front())) {
    stops.Flag = text;
    return StopPointKind::Flag;
  }
  bool ok = false;
  const int32_t lap = text.trimmed().toInt(&ok);
  stops.Lap = ok ? lap : -1;
  return StopPointKind::Lap;
}

QString StopPointPrefill(const ReplayStopPoints& stops) {
  QString text;
  if (stops.Lap != -1) text = QString::number(stops.Lap);
  if (stops.Elapsed != -1) text = StopTime(stops.Elapsed);
  if (stops.TOD != -1) text = StopTime(stops.TOD);
  if (!stops.Flag.isEmpty()) text = stops.Flag;
  return text;
}

bool FlagStopMatches(const QString& stop, const QString& trackStatus) {
  if (stop.isEmpty() || trackStatus.isEmpty()) return false;
  // "y" matches a status of "Yellow" by its first letter, while "Yel" does not, as longer texts
  // must equal the whole status.
  if (stop.size() == 1 && stop.front().toUpper() == trackStatus.front().toUpper()) return true;
  return stop.compare(trackStatus, Qt::CaseInsensitive) == 0;
}

std::optional<QString> TakeReachedStopPoint(ReplayStopPoints& stops, const TSessionInfo& session) {
  if (stops.Lap >= 0 && stops.Lap == session.LeaderLap) {
    const QString message = QStringLiteral("Replay paused on Lap %1").arg(stops.Lap);
    stops.Lap = -1;
    return message;
  }
  // Elapsed time can jump past the exact second between two messages, so reaching or passing it
  // counts, unlike the lap, which must be equal.
  if (stops.Elapsed >= 0 && session.ElapsedTime >= stops.Elapsed) {
    const QString message = QStringLiteral("Replay paused at ") + StopTime(stops.Elapsed);
    stops.Elapsed = -1;
    return message;
  }
  if (FlagStopMatches(stops.Flag, session.TrackStatus)) {
    const QString message = QStringLiteral("Replay paused at Flag=") + stops.Flag;
    stops.Flag.clear();
    return message;
  }
  // The stop's seconds are scaled to the units of TODTime in 64 bits: 50700 s with a TimeFactor of
  // 100 is 5070000000, too large for 32.
  if (stops.TOD >= 0 && session.TODTime >= int64_t(stops.TOD) * 1000 * session.TimeFactor) {
    const QString message = QStringLiteral("Replay paused at ") + StopTime(stops.TOD);
    stops.TOD = -1;
    return message;
  }
  return std::nullopt;
}

}  // namespace tarvik
