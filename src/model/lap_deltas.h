#pragma once
// Lap comparisons of the analysis windows: the difference of two laps section by section with the
// sections ranked by time lost, each car's best, optimal and rolling laps against a reference car and
// against the session-best lap, and the ranks of all cars per section of those three laps.
#include <QList>
#include <QString>

#include "model/competitor_records.h"

namespace tarvik {

// result becomes a minus b: the track's sections (a's and b's section lists are sized to the track
// too) and, when both lap times are above 0, the lap time; the sections are then ranked by loss.
void LapDifference(TLapTimes& result, TLapTimes& a, TLapTimes& b, bool byPercent);

// Writes the Rank of each delta section, 1 = most time lost: split sections by loss ahead of the rest,
// then the custom sections ranked again among themselves. The loss is the delta's time or, byPercent,
// the delta over the base time.
void RankSectionDeltas(QList<TSectionTimes>& delta, const QList<TSectionTimes>& base, bool byPercent);

// Ranks all cars of the table (the live one, or a replay's) by the lap time of their FastLapData (its
// Rank), as RankSectionTimes does, and changes no time: a lap that changes a car's best moves the
// others' places too.
void RankFastLaps(ArrayOfCompetitors& cars);

// Ranks all cars of the live table per section and by lap time for FastLapData, OptimalLap and
// RollingLap; a missing time (0) is stored as one hour so that it ranks last.
void RankSectionTimes();

// The car's FastLapDelta, OptimalLapDelta and RollingLapDelta against the reference car (the
// running-order leader, in a race the fastest car) and its OptimalVsSessionBest.
void UpdateLapDeltas(TCompetitorInfo& car);

// RankSectionTimes, then UpdateLapDeltas for every car of the live table.
void UpdateBestSections();

// The classification text of a car's driver (licence column, driver report): there is none.
QString GetDriverClassification(const TCompetitorInfo& car, const QString& driver);

}  // namespace tarvik
