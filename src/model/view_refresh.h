#pragma once
// The view copy and the laps-to-go projection.
#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// Points ViewCompetitors and ViewRunningOrder at the replay state's tables while a replay snapshot is
// shown, else at the live ones, and copies the matching session record into ViewSessionInfo. The one
// place that chooses the view's sources: the display tick and RefreshView both call it.
void PointViewAtSources();

// The session record the view copy is taken from: the replay state's while a replay snapshot is shown,
// else LiveSessionInfo.
TSessionInfo& ViewSourceSession();

// While one lives the view copy shows the live tables even when a replay snapshot is shown, so that
// the routines that work on the view (the orders, RefreshView) write the live model while the feed is
// decoded during a replay; the view returns to the snapshot when it ends.
class LiveViewScope {
 public:
  LiveViewScope();
  ~LiveViewScope();
  LiveViewScope(const LiveViewScope&) = delete;
  LiveViewScope& operator=(const LiveViewScope&) = delete;

 private:
  bool replay_;
};

// Points ViewCompetitors and ViewRunningOrder at the live tables (or at the replay state's while a
// replay is shown) and copies the session record into ViewSessionInfo; then projects `car`'s average
// green lap (RollAvg) and laps to go and, when `car` leads, the session's laps to go, the finish time
// and the laps to go of the cars behind. The view session is finally copied back to its source.
// `car` must be a record of the table the view is pointed at.
void RefreshView(TCompetitorInfo& car);

}  // namespace tarvik
