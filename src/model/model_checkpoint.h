#pragma once
// A copy of the whole model state (every live table, setting and the view), taken before a long change
// that may be stopped half-way (a report import) and put back when it is, so that a stopped change
// leaves the model exactly as it was. Taking one is cheap: the tables' lists are shared with the live
// ones until either side changes.
#include "model/model_globals.h"

namespace tarvik {

class ModelCheckpoint {
 public:
  // Copies the model as it stands now.
  ModelCheckpoint();
  // Puts the copied state back, the view's sources included.
  void Restore() const;

 private:
#define TARVIK_CHECKPOINT_FIELD(Type, Name, ...) Type Name;
  TARVIK_MODEL_LIVE_TABLES(TARVIK_CHECKPOINT_FIELD)
  TARVIK_MODEL_SETTINGS(TARVIK_CHECKPOINT_FIELD)
#undef TARVIK_CHECKPOINT_FIELD
  ArrayOfCompetitors* viewCompetitors_;
  TArrayOfScoreboard* viewRunningOrder_;
  TSessionInfo viewSessionInfo_;
};

}  // namespace tarvik
