// The session summary rows of a one-car time card: the best theoretical lap, P1's theoretical and
// best laps, and the card's car against each. A difference is written only where both of its times
// exist, and a speed only where every time it divides by is above 0.
#include <functional>

#include "model/model_globals.h"
#include "reports/time_card_sources.h"
#include "reports/time_card_units.h"

namespace tarvik {
namespace {

// The section time of position `position` of the section list in a lap record, 0 when it has none.
int64_t SectionTimeOf(const TLapTimes& lap, int32_t position) {
  return position < lap.Sections.size() ? lap.Sections[position].SectionTime : 0;
}

// A summary row: its position text, driver text, lap time, speed and per-section time (each nothing
// when it cannot be computed).
struct SummaryValues {
  int32_t Rank = 0;
  QString Driver;
  std::optional<double> LapTime;
  double Speed = 0;
  std::function<std::optional<double>(int32_t section)> Section;
};

void WriteSummary(TimeCardTable& card, const QString& name, const SummaryValues& values) {
  const TimeCardFields& f = card.Fields();
  const int row = card.SummaryRow(name);
  card.SetText(row, f.P, QString::number(values.Rank));
  card.SetText(row, f.Driver, values.Driver);
  card.SetValue(row, f.Lap, 0);
  card.SetValue(row, f.LapTime, values.LapTime ? QVariant(*values.LapTime) : QVariant());
  card.SetValue(row, f.Speed, values.Speed);
  const QList<TimeCardSection>& sections = card.Sections();
  for (int position = 0; position < sections.size(); ++position) {
    const std::optional<double> value = values.Section(sections[position].Index);
    card.SetValue(row, card.SectionField(position), value ? QVariant(*value) : QVariant());
  }
}

// A lap record as a summary row: its time, the speed at that time and its section times.
SummaryValues LapValues(const TLapTimes& lap, int32_t rank, const QString& driver) {
  const TimeCardUnits units(LiveSessionInfo);
  SummaryValues values{rank, driver, units.Seconds(lap.LapTime), units.LapSpeed(lap.LapTime), {}};
  values.Section = [&lap, units](int32_t section) -> std::optional<double> {
    const int64_t time = SectionTimeOf(lap, section);
    return time > 0 ? std::optional<double>(units.Seconds(time)) : std::nullopt;
  };
  return values;
}

// The card's car against a reference lap: time and section differences and the speed difference.
SummaryValues DifferenceValues(const TLapTimes& own, const TLapTimes& reference, const QString& driver) {
  const TimeCardUnits units(LiveSessionInfo);
  SummaryValues values{0, driver, std::nullopt, 0, {}};
  if (own.LapTime > 0 && reference.LapTime > 0) {
    values.LapTime = units.Seconds(own.LapTime - reference.LapTime);
    values.Speed = units.LapSpeed(reference.LapTime) - units.LapSpeed(own.LapTime);
  }
  values.Section = [&own, &reference, units](int32_t section) -> std::optional<double> {
    const int64_t mine = SectionTimeOf(own, section);
    const int64_t theirs = SectionTimeOf(reference, section);
    return mine > 0 && theirs > 0 ? std::optional<double>(units.Seconds(mine - theirs)) : std::nullopt;
  };
  return values;
}

// P1: the team car's class leader when other classes are excluded, else the race leader; -1 for none.
int32_t P1Slot() {
  const int32_t teamClass = TeamCar.ClassNr;
  if (ExcludeOtherClasses && teamClass >= 0 && teamClass < ClassLeaders.size())
    return ClassLeaders[teamClass].LeaderSlot;
  return LiveRunningOrder.size() >= 2 ? LiveRunningOrder[1].Slot : -1;
}

QString TheoreticalDriver(const TCompetitorInfo& car) {
  if (!car.OptimalLap.Driver.isEmpty()) return car.OptimalLap.Driver;
  if (!car.TeamName.isEmpty()) return u'#' + car.Number + QStringLiteral(" - ") + car.TeamName;
  return QStringLiteral("Car #") + car.Number;
}

void WriteP1BestLapDetails(TimeCardTable& card, const TLapTimes& best) {
  const TimeCardFields& f = card.Fields();
  const TimeCardUnits units(LiveSessionInfo);
  const int row = card.SummaryRow(QStringLiteral("P1BL"));
  card.SetValue(row, f.Lap, best.Lap);
  card.SetText(row, f.Flag, best.TrackStatus);
  card.SetValue(row, f.ElapsedTime, units.Seconds(best.ElapsedTime));
  card.SetValue(row, f.GapOnTrack, units.Seconds(best.GapOnTrack));
  card.SetValue(row, f.TOD, units.SecondsOfDay(best.TOD));
}

}  // namespace

void WriteTimeCardSummary(TimeCardTable& card, int32_t carSlot) {
  const bool hasCar = carSlot >= 0 && carSlot < Competitors.size();
  WriteSummary(card, QStringLiteral("BTL"),
               LapValues(SessionBestLap, SessionBestLap.Rank, QStringLiteral("Best Theoretical")));
  if (hasCar) {
    WriteSummary(card, QStringLiteral("VsTL"),
                 DifferenceValues(Competitors[carSlot].OptimalLap, SessionBestLap,
                                  QStringLiteral("Vs. Best Theoretical")));
  }
  const int32_t p1 = P1Slot();
  if (p1 < 0 || p1 >= Competitors.size()) return;
  const TCompetitorInfo& leader = Competitors[p1];
  const TCompetitorInfo* car = hasCar ? &Competitors[carSlot] : nullptr;
  WriteSummary(card, QStringLiteral("P1TL"),
               LapValues(leader.OptimalLap, leader.Rank, TheoreticalDriver(leader)));
  if (car != nullptr) {
    WriteSummary(card, QStringLiteral("VsP1TL"),
                 DifferenceValues(car->OptimalLap, leader.OptimalLap, QStringLiteral("Vs. P1 Theoretical")));
  }
  WriteSummary(card, QStringLiteral("P1BL"),
               LapValues(leader.FastLapData, leader.Rank, leader.FastLapData.Driver));
  WriteP1BestLapDetails(card, leader.FastLapData);
  if (car != nullptr) {
    WriteSummary(card, QStringLiteral("VsP1BL"),
                 DifferenceValues(car->FastLapData, leader.FastLapData, QStringLiteral("Vs. P1 Best Lap")));
  }
}

}  // namespace tarvik
