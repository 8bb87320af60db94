#pragma once
// The four CSV reports that the outside timing-and-results system gives of a session (Session-Detail,
// Passings-Detail, Sections-Detail and Results-Detail), written from what the simulated server sent,
// so that an import of them can be compared with a decode of the same session's feed.
//
// Times are seconds with "." and as many decimals as the time unit has (four at 0.1 ms); times of day
// count from midnight. The Sections report uses its long line form (the session, the car and the
// section's length in front), with one "L1" line per completed lap. A passing's Lap is the number of
// laps the car has completed, that passing included; a section's Lap is the laps completed before it.
// Pit is "True" for the passings of an in-lap on the way into the pit lane, before the lap ends.
#include <QByteArray>
#include <QString>

#include "feed_simulator.h"

namespace tarvik {

struct TavrelReports {
  QByteArray sessionDetail;
  QByteArray passings;
  QByteArray sections;
  QByteArray results;
};

TavrelReports WriteTavrelReports(const FeedSimSession& session);

// Writes the reports into `folder` as "Session-Detail.csv", "Passings-Detail.csv", "Sections-Detail.csv"
// and "Results-Detail.csv"; false, with the reason in `error`, when one cannot be written.
bool WriteTavrelReportFiles(const FeedSimSession& session, const QString& folder, QString* error);

}  // namespace tarvik
