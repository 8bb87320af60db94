#pragma once
// The pseudo-section that holds each car's pit stop (stationary) times by lap, filled only by the pit
// stop time message. It names the blend line "PO" as its start and end for the track model's files,
// but no line crossing ever times it: IsStopTimeSection tells crossing code to leave it alone, since
// every car crosses "PO" on track once a lap.
#include <QString>

#include "model/session_records.h"

namespace tarvik {

inline const QString& StopTimeSectionName() {
  static const QString name = QStringLiteral("STOPTIME");
  return name;
}

bool IsStopTimeSection(const TSectionData& section);

}  // namespace tarvik
