/*
 * Checks lengths and distances before the track model takes them, giving an empty string for an
 * accepted value and otherwise a text with the reason. TrackProblem runs the two basic checks over
 * a whole track and stops at the first refusal, so its text names one section or line at most.
 */
#include "model/track_bounds.h"

#include <cmath>

#include "platform/number_conversion.h"

namespace tarvik {

QString TrackLengthProblem(double miles) {
  // Tested first because NaN fails every range comparison and would otherwise be reported as
  // merely out of range.
  if (!std::isfinite(miles)) return QStringLiteral("the track length %1 is no finite number").arg(miles);
  if (miles == 0 || (miles >= kShortestTrackLength && miles <= kLongestTrackLength)) return {};
  return QStringLiteral("the track length %1 miles is out of range (%2 to %3 miles, or 0 when not known)")
      .arg(FloatToStrLocale(miles), FloatToStrLocale(kShortestTrackLength),
           FloatToStrLocale(kLongestTrackLength));
}

QString TrackDistanceProblem(double metres) {
  if (!std::isfinite(metres)) return QStringLiteral("the distance %1 is no finite number").arg(metres);
  if (std::abs(metres) <= kFarthestTrackDistance) return {};
  return QStringLiteral("the distance %1 m is out of range (%2 m either way)")
      .arg(FloatToStrLocale(metres), FloatToStrLocale(kFarthestTrackDistance));
}

namespace {

constexpr double kMetresPerMile = 1609.344;

QString SectionProblem(const TSectionData& section) {
  // Length is in miles and the two distances in metres, so the length is converted to pass the
  // same check: 0.5 miles is tested as 804.672 m.
  for (const double metres : {section.Length * kMetresPerMile, section.StartDistance, section.EndDistance}) {
    const QString problem = TrackDistanceProblem(metres);
    if (!problem.isEmpty()) return QStringLiteral("section \"%1\": %2").arg(section.Name, problem);
  }
  return {};
}

}  // namespace

QString TrackProblem(const TTrackData& track) {
  QString problem = TrackLengthProblem(track.TrackLength);
  for (const QList<TSectionData>* sections : {&track.SectionList, &track.TimedSections}) {
    // The test on problem ends both section loops, so a later section cannot replace the first
    // reason.
    for (qsizetype i = 0; problem.isEmpty() && i < sections->size(); ++i)
      problem = SectionProblem(sections->at(i));
  }
  for (qsizetype i = 0; problem.isEmpty() && i < track.TimeLines.size(); ++i) {
    const TTimeLine& line = track.TimeLines.at(i);
    const QString lineProblem = TrackDistanceProblem(line.Distance);
    if (!lineProblem.isEmpty()) problem = QStringLiteral("line \"%1\": %2").arg(line.Name, lineProblem);
  }
  return problem;
}

}  // namespace tarvik
