/*
 * Applies menu commands to the shared model: car statuses, the team car, crossing records and
 * colours, plus conversions between typed percentages and 0..255 values. Car commands look a
 * number up first and return false when it has no slot, leaving the message to the caller.
 * Questions to the user go through a callback, so nothing here opens a window.
 */
#include "trackmap/map_commands.h"

#include <QRegularExpression>
#include <algorithm>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/stints.h"

namespace tarvik {

QStringList TypedCarNumbers(const QString& answer) {
  static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
  return answer.split(separators, Qt::SkipEmptyParts);
}

QString CarNotValidText(const QString& number) { return "Car #" + number + " not valid"; }

bool HideCompetitor(const QString& number,
                    const std::function<std::optional<QString>(const QString&)>& askStatus) {
  const int32_t slot = FindCompetitor(number);
  if (slot < 0 || slot >= Competitors.size()) return false;
  TCompetitorInfo& car = Competitors[slot];
  const QString status = car.Status;
  if (status == QLatin1String("Active")) {
    // An end time of 0 or less marks a stint that is still running; a finished one is not closed
    // again.
    if (!car.Stints.isEmpty() && car.Stints.last().EndTime <= 0) {
      CompleteStint(car, static_cast<int32_t>(std::clamp<int64_t>(car.ElapsedTime, INT32_MIN, INT32_MAX)), -1,
                    -1, -1, static_cast<int32_t>(car.Stints.size() - 1));
    }
    car.Status = "(" + status + ")";
  } else if (status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0) {
    // The bracketed text matches neither status above, so hiding the same car again leads to
    // askStatus.
    car.Status = "(" + status + ")";
  } else if (const std::optional<QString> answer = askStatus(status)) {
    car.Status = *answer;
  }
  return true;
}

bool SetTeamCars(const QString& answer) {
  // Stored before the lookup, so the typed list stays even when its first number is not found.
  TeamCars = answer;
  if (answer.trimmed().isEmpty()) {
    TeamCar.Number.clear();
    return true;
  }
  const int32_t slot = FindCompetitor(answer.section(u',', 0, 0).trimmed());
  // The slot is checked against the view table as well, since that is the list it indexes next.
  if (slot < 0 || slot >= ViewCompetitors->size()) return false;
  TeamCar = ViewCompetitors->at(slot);
  return true;
}

void UnstickCars() {
  for (TCompetitorInfo& car : Competitors) car.Telemetry.LastLineTOD = 0;
  for (TTimeLine& line : TrackData.TimeLines) line.CrossingCount = 0;
}

void SetTeamCarColour(TMapSettings& settings, TColor colour) {
  // Must be compared before TeamCarColor is overwritten, or the link between the two colours is
  // lost.
  if (settings.PostPitCarColor == settings.TeamCarColor) settings.PostPitCarColor = colour;
  settings.TeamCarColor = colour;
}

void SetDefaultCarColour(TColor colour, bool everyCar) {
  if (everyCar) {
    for (TCompetitorInfo& car : Competitors) car.CarColor = colour;
  } else {
    // Needs the old default to recognise the cars showing it, so DefaultCarColor changes only
    // afterwards.
    RecolourDefaultCars(DefaultCarColor, colour);
  }
  DefaultCarColor = colour;
}

// For example 40 gives 102; 5 gives 13 and is raised to 25, so a car never becomes invisible.
int32_t CarAlphaOf(int32_t percent) {
  return static_cast<int32_t>(std::clamp<int64_t>(Round(percent * 255.0 / 100.0), 25, 255));
}

int32_t CarAlphaPercent(int32_t alpha) { return RoundToInt(alpha / 255.0 * 100.0); }

double WindowOpacityOf(int32_t percent) {
  const int64_t opacity = Round(std::clamp(percent, 0, 100) * 255.0 / 100.0);
  // 40 gives 102 / 255 = 0.4, while 0 and 100 both give 1.0.
  return opacity > 0 && opacity < 255 ? opacity / 255.0 : 1.0;
}

// The integer division rounds down: 0.4 gives 10200 / 255 = 40. An opaque window shows 100, even
// if 0 was typed.
int32_t TransparencyPercent(double opacity) { return RoundToInt(opacity * 255.0) * 100 / 255; }

}  // namespace tarvik
