#pragma once
// What a report run or Apply changes, held so that a run that is stopped or fails leaves nothing
// behind: a checkpoint of the model and a transaction on the session database (when one is open).
#include "model/model_checkpoint.h"

namespace tarvik {

// The user stopped the import: thrown where progress is offered, caught where the run began.
struct ImportStopped {};

class ImportTransaction {
 public:
  ImportTransaction();
  // Puts the model back and rolls the database back unless committed.
  ~ImportTransaction();
  ImportTransaction(const ImportTransaction&) = delete;
  ImportTransaction& operator=(const ImportTransaction&) = delete;

  void Commit();

 private:
  ModelCheckpoint checkpoint_;
  bool database_ = false;
  bool done_ = false;
};

}  // namespace tarvik
