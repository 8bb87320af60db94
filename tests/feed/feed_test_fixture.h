#pragma once
// Feed tests start from the model's start-up state and a decoder with its default settings (no
// settings file), feed it text and drain it as the input dispatcher does.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <initializer_list>

#include "feed/kastrow.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/number_conversion.h"

namespace tarvik {

// One feed line: the fields joined by the broken bar, ended by CR LF.
inline QByteArray FeedLine(std::initializer_list<QByteArray> fields) {
  QByteArray line;
  for (const QByteArray& field : fields) {
    if (!line.isEmpty()) line += '\xA6';
    line += field;
  }
  return line + "\r\n";
}

// A recorded feed fragment from tests/data/feed.
inline QByteArray FeedFixture(const char* name) {
  QFile file(QStringLiteral(TARVIK_TEST_DATA "/feed/") + QString::fromLatin1(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

class FeedTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TheSessionDatabaseFolders;
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
  }
  void TearDown() override {
    CloseSessionDatabase();
    ResetModelGlobals();
    SetDecimalSeparator(u'.');             // tests that play a user's locale leave none behind
    TheSessionDatabaseFolders = folders_;  // later tests must not find this test's deleted folder
  }

  // A fresh session database in the test's folder.
  void OpenDatabase() {
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = dir_.path() + u'/';
    OpenSessionDatabase(QStringLiteral("session.abs"), true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }

  // A car known to the model, as the entry message leaves it.
  TCompetitorInfo& AddCar(const char* number, const char* status = "Active") {
    const int32_t slot = FindOrAddCompetitor(QString::fromLatin1(number), -1, true);
    Competitors[slot].Status = QString::fromLatin1(status);
    return Competitors[slot];
  }

  // Appends text to the buffer and decodes until no complete message is left (the dispatcher's loop,
  // without its stop on a failed message); returns every result but the final pmNoMessage.
  QList<int32_t> Feed(const QByteArray& text) {
    buffer_ += text;
    QList<int32_t> results;
    while (buffer_.size() > 4) {
      const qsizetype before = buffer_.size();
      const int32_t result = decoder_.ProcessMessage(buffer_);
      if (result == pmNoMessage && buffer_.size() == before) break;
      results.append(result);
    }
    return results;
  }
  int32_t FeedOne(const QByteArray& line) {
    const QList<int32_t> results = Feed(line);
    EXPECT_EQ(results.size(), 1);
    return results.isEmpty() ? pmNoMessage : results.first();
  }

  QTemporaryDir dir_;
  TKastrow decoder_;
  QByteArray buffer_;
  SessionDatabaseFolders folders_;
};

}  // namespace tarvik
