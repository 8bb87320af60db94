#pragma once
// The lap and crossing tests start from the start-up model with a decoder of default switches and an
// empty session database. Messages are written with "|" for the feed's field separator (byte 0xA6).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

class LapFeedTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TheSessionDatabaseFolders;
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    decoder_.LoadSettings(dir_.filePath("tarvik.ini"));
    // Every file of the session, the weather file too, goes into the test's own folder.
    TheSessionDatabaseFolders.DataFolder = dir_.path() + "/";
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath("tarvik");
    DatabasePath = dir_.path() + "/";
    OpenSessionDatabase(dir_.filePath("session.abs"), true);
    LiveSessionInfo.SessionCode = "R1";
    LiveSessionInfo.TrackStatus = "G";
  }

  void TearDown() override {
    CloseSessionDatabase();
    ResetModelGlobals();
    TheSessionDatabaseFolders = folders_;
  }

  // Timing lines in track order; each name gets distance 100 m times its index.
  static void SetTimeLines(const QStringList& names) {
    TrackData.TimeLines.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
      TTimeLine line;
      line.Name = line.TrackTimeLine = names[i];
      line.Distance = 100.0 * i;
      TrackData.TimeLines.append(line);
    }
  }

  // A message with "|" for the field separator and the CR LF the framing needs.
  static QByteArray Feed(QByteArray text) {
    text.replace('|', '\xA6');
    return text + "\r\n";
  }

  int32_t Process(const QByteArray& text) {
    QByteArray buffer = Feed(text);
    return decoder_.ProcessMessage(buffer);
  }

  // Feeds every line of a fixture in tests/data/feed/laps; returns the results in order.
  QList<int32_t> ProcessFile(const QString& name) {
    QFile file(QStringLiteral(TARVIK_TEST_DATA "/feed/laps/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray buffer = file.readAll();
    QList<int32_t> results;
    while (buffer.contains("\r\n")) results.append(decoder_.ProcessMessage(buffer));
    return results;
  }

  int64_t Rows(const QString& table, const QString& where = "1") {
    return SessionDatabase.QueryValue("SELECT COUNT(*) FROM " + table + " WHERE " + where).toLongLong();
  }
  QVariant Value(const QString& sql) { return SessionDatabase.QueryValue(sql); }

  QTemporaryDir dir_;
  TKastrow decoder_;
  SessionDatabaseFolders folders_;
};

}  // namespace tarvik
