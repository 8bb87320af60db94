#pragma once
// What one chart refresh shares with the chart builder it runs: the window, the sender, the index of
// the next series to fill (which grows across the builder and the overlays drawn after it) and the
// builders' working values. It lives for one refresh.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/colours.h"
#include "graphs/chart_model.h"

namespace tarvik {

struct GraphAnalysis;

struct RefreshContext {
  GraphAnalysis* Window = nullptr;
  QString Sender;  // the clicked item's name; empty for a refresh with no sender
  // The chart was built before under the same settings: each car's series is continued from the laps
  // it was drawn to (see ChartProgress).
  bool Continues = false;
  int SeriesCount = 0;
  int CarIndex = -1;  // the slot of the car being drawn
  TColor PointColor = kSeriesColor;
  // The gap chart's working values.
  QList<int32_t> ReferenceLaps;  // caution offsets by lap number
  int32_t ReferenceSlot = 0;
  int32_t AverageLap = 0;
  int32_t CautionBase = 0;
  int64_t GreenLapSum = 0;
  int32_t GreenLapCount = 0;
  double GapMax = 0;
  double GapMin = 0;
  int32_t MaxLapsDown = 0;       // the most laps a drawn car was behind the leader, plus one
  bool VersusLapLeader = false;  // the reference by option, looked up once per refresh
  bool VersusAverageLap = false;
  // Each lap's leader in the lap chart table (LapLeaderSlot), found once per refresh when first asked.
  QList<std::optional<int32_t>> LapLeaders;
  bool LapLeadersFound = false;
};

}  // namespace tarvik
