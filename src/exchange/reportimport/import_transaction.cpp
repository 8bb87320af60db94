#include "exchange/reportimport/import_transaction.h"

#include "model/session_database.h"

namespace tarvik {

ImportTransaction::ImportTransaction() : database_(SessionDatabase.IsOpen()) {
  if (database_) SessionDatabase.Begin();
}

ImportTransaction::~ImportTransaction() {
  if (done_) return;
  if (database_ && SessionDatabase.IsOpen()) {
    try {
      SessionDatabase.Rollback();
    } catch (const DatabaseError&) {
      // The connection failed; the model is put back all the same.
    }
  }
  checkpoint_.Restore();
}

void ImportTransaction::Commit() {
  if (database_) SessionDatabase.Commit();
  done_ = true;
}

}  // namespace tarvik
