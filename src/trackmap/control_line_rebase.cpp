#include "trackmap/control_line_rebase.h"

#include <exception>

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_definition_text.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "trackmap/track_outline.h"

namespace tarvik {

std::function<void()> RefitMapWindows = [] {};

namespace {

// The outline from point `shift` on; past the end it goes on from point 1 (the last point lies on
// the first).
TTrackPoints Rotated(const TTrackPoints& points, int64_t shift) {
  const int64_t n = points.size();
  TTrackPoints rotated(n);
  for (int64_t i = 0; i < n; ++i) {
    int64_t j = i + shift;
    if (j > n - 1) j -= n - 1;
    if (j > n - 1) j -= n - 1;
    if (j >= 0 && j <= n - 1) rotated[i] = points.at(j);
  }
  return rotated;
}

// The index of a line the outline can be turned to: a known line with a known distance.
int32_t UsableLine(const QString& name, bool reportMissing) {
  const int32_t line = FindTimeLine(name);
  if (line >= 0 && TrackData.TimeLines.at(line).Distance >= 0) return line;
  if (reportMissing) ShowError("Track Control Line (" + name + ") not found.");
  return -1;
}

}  // namespace

void SetTrackControlLines(const QString& controlLine, const QString& pitControlLine) {
  if (TrackData.MapLapLength <= 0 && !TrackPoints.isEmpty())
    TrackData.MapLapLength = TrackPoints.last().LapDistance;
  const double lap = TrackData.MapLapLength;
  bool changed = false;
  if (controlLine != TrackData.ControlLine) {
    const int32_t line = UsableLine(controlLine, true);
    if (line >= 0) {
      TrackData.ControlLine = controlLine;
      TrackData.StartLine = controlLine;
      changed = true;
      const double distance = TrackData.TimeLines.at(line).Distance;
      TrackPoints = Rotated(TrackPoints, Trunc(distance));
      for (TTrackArray& point : TrackPoints) {
        point.LapDistance -= distance;
        if (point.LapDistance < 0) point.LapDistance += lap;
      }
    }
  }
  if (pitControlLine != TrackData.PitControlLine) {
    const int32_t line = UsableLine(pitControlLine, false);
    if (line >= 0) {
      TrackData.PitControlLine = pitControlLine;
      changed = true;
      PitPoints = Rotated(PitPoints, Trunc(TrackData.TimeLines.at(line).Distance));
      for (qsizetype i = 0; i < PitPoints.size() && !TrackPoints.isEmpty(); ++i) {
        double distance = TrackPoints.at(std::min(i, TrackPoints.size() - 1)).LapDistance;
        if (distance < 0) distance += lap;
        PitPoints[i].LapDistance = distance;
      }
    }
  }
  if (changed) TrackData.TimeLines.clear();
  try {
    BuildSections(true);
  } catch (const std::exception&) {
    // the sections stay as they were; the feed's next definition rebuilds them
  }
  TrackData.TrackDefinitionText = kTrackDefinitionPending;
  RefitMapWindows();
}

}  // namespace tarvik
