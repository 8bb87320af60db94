// The overall message "$O" of the series: one car's overall standing (positions, qualifying results,
// laps and times, status, gaps, pit stops, names, class, engine maker, points, push-to-pass, tyre,
// overtake state, speeds, passes and driver index). In an oval qualifying session it carries the
// car's laps and lap times, in every other session its qualifying results. It updates the car, files
// it in the orders, totals the passes of all cars and checks its on-track field against the car's
// status. It writes no database rows.
#include <QLatin1String>

#include "feed/completed_lap_steps.h"
#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "feed/maker_codes.h"
#include "feed/qualifying_steps.h"
#include "model/deleted_pit_stops.h"
#include "model/model_globals.h"
#include "model/struck_laps.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr int kFieldCount = 51;
// Telemetry younger than this (2 minutes, in days) keeps the push-to-pass and tyre of "$P".
constexpr double kFreshTelemetryAge = 0.001388889;
constexpr qsizetype kShortestMakerWithEngine = 5;

// The fields moved into the standard layout, with what the layout adds.
struct OverallFields {
  QList<QByteArray> F;
  bool StatusAsText = false;
  QByteArray Passes;  // the passes of the short and compact layouts
  QByteArray Extra;   // the extra value of the compact layout
};

bool IsCompactTyreCode(const QByteArray& text) {
  return text.size() == 1 &&
         (QByteArrayView("0123456789").contains(text[0]) || QByteArrayView("APUW").contains(text[0]));
}

// Four layouts, told apart by fields 49, 50 and 51, moved into the places of the standard one.
OverallFields StandardLayout(QList<QByteArray> f) {
  OverallFields layout;
  if (f[49].isEmpty()) {  // short
    layout.Passes = f[46];
    f[43] = f[47];
    f[45] = f[48];
    f[46].clear();
    f[47].clear();
  } else if (IsCompactTyreCode(f[49]) && f[51].contains('.')) {  // compact
    layout.Passes = f[46];
    layout.Extra = f[47];
    f[43] = f[48];
    f[45] = f[49];
    f[44] = "0";
    f[51] = f[50];
    f[46].clear();
    f[47].clear();
  } else if (f[51].isEmpty() && !f[50].isEmpty()) {  // text status: fields 42 to 50 one place up
    for (int i = 51; i > 42; --i) f[i] = f[i - 1];
    f[42].clear();
    layout.StatusAsText = true;
  }
  layout.F = std::move(f);
  return layout;
}

bool IsOvalQualifying() {
  return LiveSessionInfo.RunType == QLatin1String("Q") && TrackData.Venue == QLatin1String("I");
}

bool TelemetryIsStale(const TCompetitorInfo& car) {
  return car.Telemetry.TelemetryTime < Now() - kFreshTelemetryAge;
}

QString TyreOfCode(const QByteArray& code) {
  switch (code[0]) {
    case '0':
      return QStringLiteral("Po");
    case '1':
      return QStringLiteral("Ao");
    case '2':
      return QStringLiteral("Wo");
    case '3':
      return QStringLiteral("Uo");
    default:
      return QString::fromLatin1(code);
  }
}

class OverallUpdate {
 public:
  OverallUpdate(const TKastrow& decoder, int32_t slot, const OverallFields& layout)
      : decoder_(decoder), slot_(slot), car_(Competitors[slot]), layout_(layout), f_(layout.F) {}

  // Steps 4 to 14 of the message; throws FeedNumberError at the first bad number.
  void Apply() {
    ApplySessionPart();
    if (LiveSessionInfo.RunType != QLatin1String("R"))
      ApplyGapTexts(car_, f_[23], f_[24],
                    QString::fromLatin1(f_[23]).contains(QLatin1String("LAP"), Qt::CaseInsensitive));
    ApplyPositionAndPits();
    ApplyEntrant();
    ApplyOffTrack(car_, f_[42]);
    const bool hasDriverIndex = !f_[51].isEmpty();
    if (!hasDriverIndex && f_[50].isEmpty()) {
      ApplyPushToPass();
      ApplyTyreCode();
    }
    if (hasDriverIndex) Ignoring([&] { car_.DriverIndex = TKastrow::ParseNumber(f_[51], false); });
    if (!layout_.Passes.isEmpty()) Ignoring([&] { car_.Passes = Series(layout_.Passes); });
    if (!layout_.Extra.isEmpty()) Ignoring([&] { car_.QExtra = Series(layout_.Extra); });
    if (hasDriverIndex) ApplyTelemetryAndSpeeds();
    PlaceInQualifyingOrders(slot_);
    if (FastLapRanksFromTimes) PlaceCarsByBestLapTimes();
  }

 private:
  int32_t Series(const QByteArray& text) const { return SeriesNumber(decoder_, text); }
  template <typename Step>
  static void Ignoring(Step step) {
    try {
      step();
    } catch (const FeedNumberError&) {
    }
  }

  void ApplySessionPart() {
    if (IsOvalQualifying()) {
      const int32_t laps = Series(f_[14]);
      if (laps <= car_.Laps) return;
      car_.Laps = laps;
      car_.Status = QString::fromLatin1(f_[22]);
      car_.LapTime = Series(f_[13]);
      const int32_t heldLap = car_.FastLap;
      const int64_t heldTime = car_.FastTime;
      car_.FastTime = Series(f_[11]);
      car_.FastLap = Series(f_[12]);
      KeepStruckLapOutOfBest(car_, heldLap, heldTime);
      return;
    }
    car_.QRank = Series(f_[9]);
    car_.StartPosition = Series(f_[10]);
    car_.QLaps = Series(f_[14]);
    TLapTimesArray& laps = QualifyingLapTimes(car_);
    for (int lap = 0; lap < kQualifyingLapsKept; ++lap) laps[lap].LapTime = Series(f_[16 + lap]);
    car_.QTime = Series(f_[21]);
    ApplyQualifyingStatus(decoder_, slot_, f_[22], layout_.StatusAsText);
  }

  void ApplyPositionAndPits() {
    const int32_t rank = Series(f_[8]);
    if (TrackData.Oval || LiveSessionInfo.TODText == QLatin1String("0:00:00")) car_.Rank = rank;
    car_.ElapsedTime = std::max<int64_t>(car_.ElapsedTime, Series(f_[15]));
    // Pit figures only rise, and stay when the series sends exactly "0"; stops the engineer deleted stay
    // deleted.
    if (f_[26] != "0") car_.PitStops = std::max(car_.PitStops, PitStopsLessDeleted(car_, Series(f_[26])));
    if (f_[27] == "0") return;
    const int64_t lastPitLap = Series(f_[27]);
    if (!IsDeletedPitStop(car_, lastPitLap)) car_.LastPitLap = std::max(car_.LastPitLap, lastPitLap);
  }

  void ApplyEntrant() {
    car_.Class = QString::fromLatin1(f_[33]);
    car_.Make = QString::fromLatin1(f_[34]);
    if (!f_[7].trimmed().isEmpty()) Ignoring([&] { car_.Marker = TKastrow::ParseNumber(f_[7], false); });
    if (f_[34].size() >= kShortestMakerWithEngine && car_.Engine.isEmpty())
      car_.Engine = EngineMaker(f_[34][2]);
    car_.Rookie = f_[35] == "Rookie";
    car_.TeamName = QString::fromLatin1(f_[36]);
    car_.Points = Series(f_[38]);
    ApplyFeedNames(car_, f_[31], f_[32]);
    Ignoring([&] { car_.UnshownPTS = Series(f_[38]); });
    Ignoring([&] { car_.EntrantPTS = Series(f_[37]); });
    Ignoring([&] { car_.ChassisPTS = Series(f_[40]); });
    Ignoring([&] { car_.EnginePTS = Series(f_[41]); });
  }

  // The feed's push-to-pass stands while the car's own telemetry is stale or has no value left.
  void ApplyPushToPass() {
    if (f_[43].isEmpty()) return;
    if (TelemetryIsStale(car_) || car_.Telemetry.P2PRemaining < 0) car_.PushToPass = Series(f_[43]);
  }

  void ApplyTyreCode() {
    if (!f_[45].isEmpty() && TelemetryIsStale(car_)) car_.TireType = TyreOfCode(f_[45]);
  }

  void ApplyTelemetryAndSpeeds() {
    ApplyPushToPass();
    if (!f_[44].isEmpty()) car_.OT_Status = f_[44] == "1";
    ApplyTyreCode();
    ApplySpeed(car_.LastSpeed, f_[47], car_.LapTime);
    ApplySpeed(car_.BestSpeed, f_[46], car_.FastTime);
  }

  // A speed from the feed, or else the track length over the lap time in miles per hour.
  static void ApplySpeed(double& speed, const QByteArray& text, int64_t lapTime) {
    if (!text.isEmpty()) {
      const std::optional<double> value = ReadFeedFraction(text);
      if (!value) throw FeedNumberError(text);
      speed = *value;
      return;
    }
    const double trackLength = LiveSessionInfo.TrackLength;
    if (trackLength > 0 && lapTime > 0)
      speed = trackLength / (static_cast<double>(lapTime) / 1000.0 / FeedTimeFactor()) * 3600.0;
  }

  const TKastrow& decoder_;
  int32_t slot_;
  TCompetitorInfo& car_;
  const OverallFields& layout_;
  const QList<QByteArray>& f_;
};

void TotalPasses() {
  int32_t total = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) total += car.Passes;
  LiveSessionInfo.TotalPasses = total;
}

// The message's on-track field against the car's status; a mismatch is reported in the result text.
QString OnTrackMismatch(const TCompetitorInfo& car, const QByteArray& onTrack) {
  const bool active = car.Status == QLatin1String("Active");
  if (!(onTrack == "0" && active) && !(onTrack == "1" && !active)) return {};
  return QStringLiteral("$O On-Track Field does not match. ") + car.Number + QStringLiteral(" Status=") +
         car.Status + QStringLiteral(" On-Track=") + QString::fromLatin1(onTrack) +
         QStringLiteral(" LastLine: ") + car.Telemetry.LastLine;
}

}  // namespace

int32_t TKastrow::ProcessOverall(const QByteArray& message) {
  const TSessionInfo& session = LiveSessionInfo;
  if (session.RunName == QLatin1String("Vantor Qualifying") ||
      (session.Series == QLatin1String("VANTOR") && IsOvalQualifying()))
    return pmHandled;
  const OverallFields layout = StandardLayout(NumberedFields(message, kFieldCount));
  const QList<QByteArray>& f = layout.F;
  const int32_t transponder = TrySeriesNumber(*this, f[5]).value_or(-1);
  const int32_t slot =
      FindOrAddFeedCar(*this, QString::fromLatin1(TrimFeedText(f[30])), -1, true, transponder);
  // A message without a car number names no car: nothing changes.
  if (slot < 0) return pmHandled;

  int32_t result = pmNoMessage;
  try {
    OverallUpdate(*this, slot, layout).Apply();
    result = CarChangedResult(slot);
  } catch (const FeedNumberError&) {
    // What was applied before the bad number stays; the totals and the check below still run.
  }
  TotalPasses();
  const QString mismatch = OnTrackMismatch(Competitors.at(slot), f[25]);
  if (!mismatch.isEmpty()) ResultText = mismatch;
  return result;
}

}  // namespace tarvik
