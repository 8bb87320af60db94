#pragma once
// The steps with which the qualifying "$Q" and overall "$O" messages apply one car's standing: its
// qualifying status, gap texts, names, off-track flag and its places in the running and qualifying
// orders. Each handler decides which fields feed which step.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>

#include "model/competitor_records.h"

namespace tarvik {

class TKastrow;

// A number of the series messages: hexadecimal below series version "1.5.3" (and while the version
// is unknown), decimal from it. SeriesNumber throws FeedNumberError on a text that is no number.
int32_t SeriesNumber(const TKastrow& decoder, QByteArrayView text);
std::optional<int32_t> TrySeriesNumber(const TKastrow& decoder, QByteArrayView text);

// The warm-up lap and the four timed laps of a qualifying run: the car's list of them, made at least
// that long.
constexpr int kQualifyingLapsKept = 5;
TLapTimesArray& QualifyingLapTimes(TCompetitorInfo& car);

// Status step. A text of 1 to 4 characters that is a series number is a status code: it sets the
// car's QStatus from the code table, the session's qualifying run length (2 laps for codes 100 to
// 199, 202 and 204, else 1) and the code's further effect (the qualifying car, or "DQ" for a retired
// attempt). Any other text, or every text when asText, is stored as it is. Returns the code, if any.
std::optional<int32_t> ApplyQualifyingStatus(const TKastrow& decoder, int32_t slot, const QByteArray& text,
                                             bool asText);

// Gap step: the leader and car-ahead gap texts, rewritten with the decimals of the results grid when
// those differ from the session's time decimals; stored as received when they agree, when the leader
// gap is "--.---" or when keepAsReceived.
void ApplyGapTexts(TCompetitorInfo& car, const QByteArray& leader, const QByteArray& ahead,
                   bool keepAsReceived = false);

// Names step: only a car without a name takes these names and the driver made of them.
void ApplyFeedNames(TCompetitorInfo& car, const QByteArray& first, const QByteArray& last);

// Off-track step: the feed's off-track flag is "1"; an "Active" car that is off track gets the status
// "Off-Track".
void ApplyOffTrack(TCompetitorInfo& car, const QByteArray& flag);

// Order step: the car takes its Rank place in the running order and its QRank place (with its
// qualifying laps) in the rolling-average and fast-lap orders. A place below 0 or beyond any field is
// not filed.
void PlaceInQualifyingOrders(int32_t slot);

}  // namespace tarvik
