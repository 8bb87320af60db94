/*
 * Defines the model's shared state and resets it from the same macro lists, so that start and
 * reset values cannot drift apart. The view starts on the live tables, and a reset leads it back
 * there.
 */
#include "model/model_globals.h"

#include "model/crossing_places.h"
#include "model/deleted_pit_stops.h"
#include "model/model_hooks.h"
#include "model/struck_laps.h"

namespace tarvik {

// The extra macro arguments are the initial value; without any, the empty braces give the type's
// default.
#define TARVIK_DEFINE_MODEL_GLOBAL(Type, Name, ...) Type Name{__VA_ARGS__};
TARVIK_MODEL_LIVE_TABLES(TARVIK_DEFINE_MODEL_GLOBAL)
TARVIK_MODEL_SETTINGS(TARVIK_DEFINE_MODEL_GLOBAL)
#undef TARVIK_DEFINE_MODEL_GLOBAL

ArrayOfCompetitors* ViewCompetitors = &Competitors;
TArrayOfScoreboard* ViewRunningOrder = &LiveRunningOrder;
TSessionInfo ViewSessionInfo;

void ResetModelGlobals() {
// Assigns to the existing objects, so pointers to the tables themselves stay valid, while
// references to their elements do not.
#define TARVIK_RESET_MODEL_GLOBAL(Type, Name, ...) Name = Type{__VA_ARGS__};
  TARVIK_MODEL_LIVE_TABLES(TARVIK_RESET_MODEL_GLOBAL)
  TARVIK_MODEL_SETTINGS(TARVIK_RESET_MODEL_GLOBAL)
#undef TARVIK_RESET_MODEL_GLOBAL
  ViewCompetitors = &Competitors;
  ViewRunningOrder = &LiveRunningOrder;
  ViewSessionInfo = TSessionInfo{};
  // State outside the two lists has to be reset by name, so a new one of that kind needs its own
  // line here.
  TheModelHooks = ModelHooks{};
  ClearDeletedPitStops();
  CrossingRowsWrittenUntil = 0;
  FastLapRanksFromTimes = false;
  // The caches of frozen lists hold the lists of the records just cleared.
  DropFrozenListCaches();
}

}  // namespace tarvik
