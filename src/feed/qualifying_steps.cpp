/*
 * Turns already split message fields into changes of one car's record and of the state shared by
 * the session. Steps that touch only the car take a reference to it; the status and order steps
 * take its slot, because they also store that slot in shared globals. Status text is parsed as a
 * series number first, and the resulting code then drives the car's text, the session's run length
 * and the current qualifying car. The order step takes no values from the message but reads Rank,
 * QRank and QLaps back from the car, so these must be updated before it runs.
 */
#include "feed/qualifying_steps.h"

#include <QLatin1String>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "feed/feed_orders.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// Status texts of 5 characters or more are never codes.
constexpr qsizetype kLongestStatusCode = 4;
constexpr int32_t kQualifyingAttempt = 100;
constexpr int32_t kQualifyingAttemptTwo = 200;
constexpr int32_t kRetiredAttempt = 115;

QString QualifyingStatusText(int32_t code) {
  switch (code) {
    case 100:
    case 200:
      return QStringLiteral("Qualifying");
    case 101:
      return QStringLiteral("Qualified - Fast 6");
    case 102:
      return QStringLiteral("Qualified - Top 12");
    case 103:
      return QStringLiteral("Qualified - Opening Day");
    case 104:
      return QStringLiteral("Qualified - Last Chance Qualifier");
    case 105:
      return QStringLiteral("Qualified - Special Session;//Qualifying");
    case 106:
      return QStringLiteral("Bumped");
    case 107:
      return QStringLiteral("Withdrawn - Top 6");
    case 108:
      return QStringLiteral("Failed - Opening Day");
    case 109:
      return QStringLiteral("Failed - Bump attempt Last Chance");
    case 110:
      return QStringLiteral("Withdrawn");
    case 111:
      return QStringLiteral("Waived Off");
    case 112:
      return QStringLiteral("No Attempt");
    case 113:
      return QStringLiteral("Withdrawn - Top 12");
    case 114:
      return QStringLiteral("Incomplete");
    case 115:
      return QStringLiteral("Retired Attempt");
    case 201:
      return QStringLiteral("Single Lap");
    case 202:
      return QStringLiteral("Two Lap");
    case 204:
      return QStringLiteral("Four Lap");
    case 300:
      return QStringLiteral("Round 1 / Group 1");
    case 301:
      return QStringLiteral("Round 1 / Group 2");
    case 302:
      return QStringLiteral("Round 2");
    case 303:
      return QStringLiteral("Round 3");
    // An unlisted code stays visible to the user: 116 gives "UNKNOWN (116)".
    default:
      return QStringLiteral("UNKNOWN (") + QString::number(code) + u')';
  }
}

// The qualifying run length a status code stands for.
int32_t QualifyingRunLaps(int32_t code) {
  return (code >= 100 && code <= 199) || code == 202 || code == 204 ? 2 : 1;
}

// A gap text in seconds. The feed writes its fractions with ".", the time reader expects the
// program's decimal separator.
double GapSeconds(const QByteArray& text) {
  return TimeTextToSeconds(ShownNumberText(QString::fromLatin1(text)));
}

}  // namespace

// The list only ever grows here, so laps already stored are kept and callers can index 0 to 4
// without a check.
TLapTimesArray& QualifyingLapTimes(TCompetitorInfo& car) {
  if (car.QLapTimes.size() < kQualifyingLapsKept) car.QLapTimes.resize(kQualifyingLapsKept);
  return car.QLapTimes;
}

int32_t SeriesNumber(const TKastrow& decoder, QByteArrayView text) {
  return TKastrow::ParseNumber(text, decoder.SeriesNumbersAreHex());
}

// Turns the parse failure into an empty result, so a caller can keep the old value instead of
// abandoning the rest of the message.
std::optional<int32_t> TrySeriesNumber(const TKastrow& decoder, QByteArrayView text) {
  try {
    return SeriesNumber(decoder, text);
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
}

std::optional<int32_t> ApplyQualifyingStatus(const TKastrow& decoder, int32_t slot, const QByteArray& text,
                                             bool asText) {
  TCompetitorInfo& car = Competitors[slot];
  // The number base matters here: while series numbers are hexadecimal, "64" is code 100, and once
  // they are decimal the same code arrives as "100".
  const std::optional<int32_t> code = asText || text.isEmpty() || text.size() > kLongestStatusCode
                                          ? std::nullopt
                                          : TrySeriesNumber(decoder, text);
  // Without a code the session's run length and the qualifying car stay as they were; an empty
  // text clears the car's QStatus.
  if (!code) {
    car.QStatus = QString::fromLatin1(text);
    return std::nullopt;
  }
  LiveSessionInfo.QLaps = QualifyingRunLaps(*code);
  car.QStatus = QualifyingStatusText(*code);
  // Other codes leave QualifyingCarSlot alone, so the last car that reported 100 or 200 remains
  // the qualifying car.
  if (*code == kQualifyingAttempt || *code == kQualifyingAttemptTwo) QualifyingCarSlot = slot;
  if (*code == kRetiredAttempt) car.Status = QStringLiteral("DQ");
  return code;
}

void ApplyGapTexts(TCompetitorInfo& car, const QByteArray& leader, const QByteArray& ahead,
                   bool keepAsReceived) {
  const int32_t timeDigits = LiveSessionInfo.TimeDigits;
  if (!keepAsReceived && ResultsDigits != timeDigits && leader != "--.---") {
    // The smaller digit count wins, and never below 0: results digits 2 with session digits 4 give
    // 2, while 4 with 3 give 3.
    const int decimals = std::max(0, std::min(ResultsDigits, timeDigits));
    const QString leaderText = FormatFixed(GapSeconds(leader), 6, decimals);
    const QString aheadText = FormatFixed(GapSeconds(ahead), 6, decimals);
    // Both gaps are replaced together or not at all; if either text comes out empty, the pair
    // falls through to the received texts.
    if (!leaderText.isEmpty() && !aheadText.isEmpty()) {
      car.TimeBLeader = leaderText;
      car.TimeBPrec = aheadText;
      return;
    }
  }
  car.TimeBLeader = ShownNumberText(QString::fromLatin1(leader));
  car.TimeBPrec = ShownNumberText(QString::fromLatin1(ahead));
}

void ApplyFeedNames(TCompetitorInfo& car, const QByteArray& first, const QByteArray& last) {
  // Either name alone counts as having a name, so a car with just a last name keeps its empty
  // first name.
  if (!(car.FirstName + car.LastName).isEmpty()) return;
  car.FirstName = QString::fromLatin1(first);
  car.LastName = QString::fromLatin1(last);
  car.Driver = (car.FirstName + u' ' + car.LastName).trimmed();
}

void ApplyOffTrack(TCompetitorInfo& car, const QByteArray& flag) {
  car.OnTrack = flag == "1";
  if (car.OnTrack && car.Status == QLatin1String("Active")) car.Status = QStringLiteral("Off-Track");
}

void PlaceInQualifyingOrders(int32_t slot) {
  const TCompetitorInfo& car = Competitors.at(slot);
  // Rank 0 takes no place in the running order, whereas the loop below has no such lower check of
  // its own and relies on GrowOrderTo alone.
  if (GrowOrderTo(LiveRunningOrder, car.Rank) && car.Rank >= 1) TakeRunningOrderPlace(slot, car.Rank);
  for (TArrayOfScoreboard* order : {&RollingLapAverageOrder, &FastLapOrder}) {
    if (GrowOrderTo(*order, car.QRank)) (*order)[car.QRank] = TScoreboard{slot, car.QLaps};
  }
}

}  // namespace tarvik
