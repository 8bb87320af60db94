#pragma once
// Model tests that need the session database: a fresh folder per test with the program's files in
// it, the session file opened empty, and everything closed afterwards.
#include <QTemporaryDir>

#include "model/session_database.h"
#include "model_test_fixture.h"

namespace tarvik {

class SessionDbTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    savedFolders_ = TheSessionDatabaseFolders;
    TheSessionDatabaseFolders = {Folder(), Folder() + "tarvik", Folder() + "tarvik"};
    DatabasePath = Folder() + "db/";
    OpenSessionDatabase("session.abs", true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }
  void TearDown() override {
    CloseSessionDatabase();
    TheSessionDatabaseFolders = savedFolders_;
    ModelTest::TearDown();
  }
  QString Folder() const { return dir_.path() + '/'; }
  int64_t Count(const QString& sql, const QVariantList& params = {}) {
    return SessionDatabase.QueryValue(sql, params).toLongLong();
  }

  QTemporaryDir dir_;
  SessionDatabaseFolders savedFolders_;
};

}  // namespace tarvik
