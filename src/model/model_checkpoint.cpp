/*
 * Saves and restores the model through the same macro lists that define its globals, so a global
 * added there is covered without a change here. The view's tables are saved as pointers, not as
 * copies.
 */
#include "model/model_checkpoint.h"

namespace tarvik {

#define TARVIK_TAKE_GLOBAL(Type, Name, ...) Name(::tarvik::Name),
ModelCheckpoint::ModelCheckpoint()
    : TARVIK_MODEL_LIVE_TABLES(TARVIK_TAKE_GLOBAL) TARVIK_MODEL_SETTINGS(TARVIK_TAKE_GLOBAL)
          viewCompetitors_(ViewCompetitors),
      viewRunningOrder_(ViewRunningOrder),
      viewSessionInfo_(ViewSessionInfo) {}
#undef TARVIK_TAKE_GLOBAL

void ModelCheckpoint::Restore() const {
// Inside the class the bare Name is the saved member, which hides the global; the qualified one is
// the global.
#define TARVIK_RESTORE_GLOBAL(Type, Name, ...) ::tarvik::Name = Name;
  TARVIK_MODEL_LIVE_TABLES(TARVIK_RESTORE_GLOBAL)
  TARVIK_MODEL_SETTINGS(TARVIK_RESTORE_GLOBAL)
#undef TARVIK_RESTORE_GLOBAL
  ViewCompetitors = viewCompetitors_;
  ViewRunningOrder = viewRunningOrder_;
  ViewSessionInfo = viewSessionInfo_;
}

}  // namespace tarvik
