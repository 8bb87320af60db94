// "Compare 2 Laps": two cars' laps around one moment of the session on one card.
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/time_card.h"
#include "reports/time_card_units.h"

namespace tarvik {
namespace {

const QString kCompareTitle = QStringLiteral("Compare 2 Cars");

// The text before the first comma (trimmed) and the rest after it; no comma: all of it and nothing.
std::pair<QString, QString> SplitFirst(const QString& text) {
  const qsizetype comma = text.indexOf(u',');
  if (comma < 0) return {text.trimmed(), QString()};
  return {text.left(comma).trimmed(), text.mid(comma + 1)};
}

}  // namespace

int32_t TimeCard::ComparableCar(const QString& car) {
  const int32_t slot = FindCompetitor(car);
  if (slot < 0) {
    ShowMessage(QStringLiteral("Could not find Car ") + car);
    return -1;
  }
  if (Competitors[slot].LapTimes.isEmpty()) {
    ShowMessage(QStringLiteral("Car ") + car + QStringLiteral(" has no lap data."));
    return -1;
  }
  return slot;
}

bool TimeCard::CompareTwoLaps(const TimeCardOptions& options) {
  QString offered;
  for (const QString& car : std::as_const(CarList)) {
    if (car == QLatin1String("X")) continue;
    offered += car + u',';
    if (offered.count(u',') == 2) break;
  }
  // Cancel ends the command: before the cars are known nothing is touched.
  const std::optional<QString> cars =
      AppDialogs().InputQuery(kCompareTitle, QStringLiteral("Car 1[,Car 2[,ElapsedTime]]:"), offered);
  if (!cars) return false;
  const auto [car1, rest] = SplitFirst(*cars);
  const int32_t slot1 = ComparableCar(car1);
  if (slot1 < 0) return false;
  QString car2 = rest.trimmed();
  std::optional<QString> elapsedText;
  if (rest.isEmpty()) {
    const std::optional<QString> second =
        AppDialogs().InputQuery(kCompareTitle, QStringLiteral("Car 2:"), QString());
    if (!second) return false;
    car2 = second->trimmed();
  } else if (rest.contains(u',')) {
    std::tie(car2, elapsedText) = SplitFirst(rest);
  }
  const int32_t slot2 = ComparableCar(car2);
  if (slot2 < 0) return false;

  if (table_) table_->Empty();
  CarList.clear();
  Refresh(car1 + u',' + car2, options);
  // Cancelled here, the card shows both cars' laps, unfiltered.
  if (!elapsedText)
    elapsedText = AppDialogs().InputQuery(kCompareTitle, QStringLiteral("ElapsedTime"), QString());
  if (!elapsedText) return true;
  const TimeCardUnits units(LiveSessionInfo);
  const int64_t target = units.TimeUnits(TimeTextToSeconds(elapsedText->trimmed()));
  const int64_t t1 = CompareLapElapsed(Competitors[slot1], target);
  const int64_t t2 = CompareLapElapsed(Competitors[slot2], target);
  FilterElapsed(units.Seconds(std::min(t1, t2)), units.Seconds(std::max(t1, t2)));
  return true;
}

}  // namespace tarvik
