#pragma once
// A recorded feedsim race, decoded live (through the input dispatcher in drains, as the processing
// timer takes the feed) or replayed from its log through a ReplayPlayer, each into a fresh model and a
// session database of its own; and what the two left behind, to compare.
#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "common/install_location.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_schema.h"
#include "model/session_snapshot.h"
#include "platform/database.h"
#include "platform/now_clock.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/replay_player.h"

namespace tarvik::test {

// What a decoded session left: the model as its snapshot stream, every session table's rows as text.
struct DecodedSession {
  QByteArray model;
  QMap<QString, QStringList> rows;
};

inline QByteArray RaceLog(int cars = 6, int laps = 15) {
  FeedSimOptions options;
  options.seed = 16;
  options.cars = cars;
  options.laps = laps;
  options.track = TrackKind::Oval;
  QByteArray log;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) log += event.line;
  return log;
}

inline bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(data) == data.size();
}

// A zip archive holding the given entries (name, contents), in order.
inline bool WriteZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const auto& [name, data] : entries) {
    zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

// Every table of `expected` holds the same rows in `actual`; reports the first row that differs.
inline void ExpectSameRows(const DecodedSession& actual, const DecodedSession& expected) {
  for (auto table = expected.rows.begin(); table != expected.rows.end(); ++table) {
    const QStringList& want = table.value();
    const QStringList got = actual.rows.value(table.key());
    EXPECT_EQ(got.size(), want.size()) << table.key().toStdString();
    for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i) {
      if (got[i] == want[i]) continue;
      ADD_FAILURE() << table.key().toStdString() << " row " << i << "\n got:  " << got[i].toStdString()
                    << "\n want: " << want[i].toStdString();
      break;
    }
  }
}

class ReplayRaceTest : public testing::Test {
 protected:
  // Arrival times are stamped from Now(): frozen, so both decodes stamp the same ones.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetNowClock([] { return TDateTime(46000.5); });
  }
  void TearDown() override {
    EndSession();
    SetNowClock(nullptr);
  }

  // A fresh model, decoder, dispatcher and session database named `name`.
  void StartSession(const QString& name) {
    EndSession();
    ResetModelGlobals();
    ClearInput();
    DataFolder = dir_.path() + "/";
    DatabasePath = DataFolder;
    TheSessionDatabaseFolders = {DataFolder, DataFolder + "tarvik", DataFolder + "tarvik"};
    decoder_ = std::make_unique<TKastrow>();
    decoder_->LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
    dispatcher_ = std::make_unique<TInputDispatcher>(*decoder_);
    OpenSessionDatabase(DataFolder + name, true);
  }

  void EndSession() {
    CloseSessionDatabase();
    ClearInput();
    dispatcher_.reset();
    decoder_.reset();
    ResetModelGlobals();
  }

  // The live road: the feed arrives in pieces of `perDrain` lines, each drained as the timer would.
  void DecodeLive(const QByteArray& log, int perDrain = 50) {
    const QList<QByteArray> lines = log.split('\n');
    QByteArray piece;
    int count = 0;
    for (const QByteArray& line : lines) {
      if (line.isEmpty()) continue;
      piece += line + '\n';
      if (++count % perDrain == 0) {
        AppendInput(piece);
        piece.clear();
        dispatcher_->ProcessInput();
      }
    }
    AppendInput(piece);
    dispatcher_->ProcessInput();
  }

  // A player on the session's dispatcher whose clock moves only when the test moves it.
  void WirePlayer(ReplayPlayer& player) {
    player.Hooks.NowMs = [this] { return now_ms_; };
    player.Hooks.Decode = [this] { dispatcher_->ProcessInput(); };
    player.Hooks.ScheduleStep = [this](int32_t delay) { scheduled_.append(delay); };
    player.Hooks.ShowMessage = [this](const QString& text) { messages_.append(text); };
  }

  // Steps the player until it stops playing; each scheduled delay passes on the test clock.
  void RunToPause(ReplayPlayer& player) {
    while (player.Playing()) {
      const qsizetype before = scheduled_.size();
      player.Step();
      if (scheduled_.size() > before) now_ms_ += scheduled_.last();
    }
  }

  DecodedSession Decoded() {
    DecodedSession s;
    EXPECT_TRUE(SaveSessionSnapshot(s.model));
    for (const TableDef& table : SessionTableDefs()) {
      QStringList& rows = s.rows[table.Name];
      Query query(SessionDatabase);
      query.SetSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.Name));
      for (query.Open(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int c = 0; c < query.FieldCount(); ++c) values << query.Field(c).toString();
        rows << values.join(u'|');
      }
    }
    return s;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TKastrow> decoder_;
  std::unique_ptr<TInputDispatcher> dispatcher_;
  int64_t now_ms_ = 1000;
  QList<int32_t> scheduled_;
  QStringList messages_;
};

}  // namespace tarvik::test
