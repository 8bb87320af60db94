// The telemetry message "$P": a summary of a car's on-board telemetry, many times a second per car.
// Of its values the decoder keeps the tyre text, the overtake (push-to-pass) event value, the
// push-to-pass remaining and the overtake-active flag; it passes them on to the car's push-to-pass,
// overtake and tyre fields and marks the section the car is in as a push-to-pass section. Where the
// four values stand depends on the number of fields only. The dispatcher drops runs of these
// messages while the input backs up (see message_dispatch.cpp).
#include <QLatin1String>

#include "common/rounding.h"
#include "common/text_tokens.h"
#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

// Fields of the longest layout that are read; later fields are only counted.
constexpr int kLastUsedField = 33;
// Value texts of this many characters or more are not read.
constexpr qsizetype kLongestValue = 4;
constexpr qsizetype kLongestTyreLap = 6;

struct TelemetryFields {
  QList<QByteArray> Kept{QByteArray()};  // numbered from 1 as the handlers number fields
  int Count = 0;                         // n: an empty field after a trailing separator counts too
  const QByteArray& operator[](int field) const {
    static const QByteArray none;
    return field < Kept.size() ? Kept[field] : none;
  }
};

TelemetryFields SplitTelemetry(QByteArray rest) {
  TelemetryFields fields;
  for (;;) {
    const bool endsWithSeparator = rest.endsWith(rest.startsWith('"') ? "\"\xA6" : "\xA6");
    QByteArray field = NextTokenAnsi(FeedFieldSeparator(), rest);
    if (fields.Kept.size() <= kLastUsedField) fields.Kept.append(std::move(field));
    ++fields.Count;
    if (!rest.isEmpty()) continue;
    if (endsWithSeparator) ++fields.Count;  // the last field found its separator: an empty one follows
    return fields;
  }
}

// The first field of the tyre text, overtake event, push-to-pass remaining and overtake active; 0
// when the message carries none of them.
int FirstValueField(int count) {
  if (count < 6) return 0;
  if (count < 22) return 3;
  if (count < 37) return 15;
  return 30;
}

void ReadShortValue(double& target, const QByteArray& text) {
  if (text.isEmpty() || text.size() > kLongestValue) return;
  if (const std::optional<double> value = ReadFeedFraction(text)) target = *value;
}

bool TyreChangesCount(const TCompetitorInfo& car, const QByteArray& tyreText) {
  const TSessionInfo& s = LiveSessionInfo;
  return s.Series == QLatin1String("VANTOR") && !s.TrackStatus.isEmpty() &&
         QStringView(u"GRUY").contains(s.TrackStatus.front()) && !tyreText.isEmpty() &&
         car.Status == QLatin1String("Active");
}

// "PX12", "PRX12": the compound before the "X", the lap after it; "P12": one letter and the lap.
// False when the lap is there but is no number (the compound is kept).
bool ApplyTyreChange(TCompetitorInfo& car, const QByteArray& tyreText) {
  const qsizetype x = tyreText.indexOf('X');
  const QByteArray compound = x >= 0 ? tyreText.left(x) : tyreText.left(1);
  const QByteArray lap =
      TrimFeedText(x >= 0 ? tyreText.mid(x + 1, kLongestTyreLap) : tyreText.mid(1, kLongestTyreLap));
  car.TireType = QString::fromLatin1(compound);
  if (lap.isEmpty()) return true;
  try {
    car.TireChangeLap = TKastrow::ParseNumber(lap, false);
    return true;
  } catch (const FeedNumberError&) {
    return false;
  }
}

// The section the car is in, of its lap in progress, is a push-to-pass section while the overtake is
// active or was used. The mark is written only when it changes, so a lap list shared with a view copy
// is not copied for nothing.
void MarkPushToPassSection(TCompetitorInfo& car) {
  if (!car.OT_Status && car.OT_Event <= 0) return;
  const int32_t section = car.Telemetry.SectionIndex;
  const int32_t lap = car.CurrentLap;
  if (section < 0 || lap < 0 || lap >= car.LapTimes.size()) return;
  const QList<TSectionTimes>& sections = std::as_const(car.LapTimes)[lap].Sections;
  if (section >= sections.size() || sections[section].P2PActive) return;
  car.LapTimes[lap].Sections[section].P2PActive = true;
}

}  // namespace

int32_t TKastrow::ProcessTelemetry(const QByteArray& message) {
  const TelemetryFields f = SplitTelemetry(message);
  if (f.Count < 4) return pmTelemetry;
  // The message never adds a car.
  const int32_t slot = FindOrAddFeedCar(*this, QString::fromLatin1(f[2]), -1, false);
  if (slot < 0) return pmTelemetry;
  TCompetitorInfo& car = Competitors[slot];
  TTelemetryData& telemetry = car.Telemetry;
  const int first = FirstValueField(f.Count);
  const QByteArray none;
  const QByteArray& tyreText = first > 0 ? f[first] : none;

  int32_t result = pmTelemetry;
  telemetry.TelemetryTime = Now();
  if (!tyreText.isEmpty() && telemetry.TireText != QLatin1StringView(tyreText))
    telemetry.TireText = QString::fromLatin1(tyreText);
  if (first > 0) {
    ReadShortValue(telemetry.P2PEvent, f[first + 1]);
    ReadShortValue(telemetry.P2PRemaining, f[first + 2]);
  }
  telemetry.P2PActive = first > 0 && f[first + 3] == "1";
  if (TyreChangesCount(car, tyreText) && !ApplyTyreChange(car, tyreText)) result = pmNoMessage;
  // A negative remainder keeps the car's values; the values of an earlier message apply otherwise.
  if (telemetry.P2PRemaining >= 0) {
    car.PushToPass = RoundToInt(telemetry.P2PRemaining);
    car.OT_Event = RoundToInt(telemetry.P2PEvent);
    car.OT_Status = telemetry.P2PActive;
  }
  MarkPushToPassSection(car);
  return result;
}

}  // namespace tarvik
