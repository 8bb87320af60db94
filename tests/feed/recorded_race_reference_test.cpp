// Recorded sessions from the synthetic timing server decoded as the input dispatcher drains them (one
// transaction per drain, the completed laps' lists frozen between drains), compared field by field and row by row with the model and database the
// decoder left before any speed-up: a faster decoder must leave exactly the same session. The decoded
// session then goes through a snapshot and back, and is restored from its session database: a faster
// snapshot or restore must bring back the same fields.
// TARVIK_WRITE_REFERENCE=1 writes the pictures again (only for a change meant to change a result).
#include <QBuffer>
#include <QFile>

#include "common/stream_compression.h"
#include "feed_test_fixture.h"
#include "model/lap_list_settling.h"
#include "model/record_compare.h"
#include "model/session_restore.h"
#include "model/session_snapshot.h"
#include "model/track_configuration.h"
#include "model_dump.h"
#include "platform/date_time.h"
#include "platform/now_clock.h"
#include "restored_session_lines.h"

namespace tarvik {
namespace {

constexpr int kMessagesPerDrain = 50;

class RecordedRaceReference : public FeedTest, public testing::WithParamInterface<const char*> {
 protected:
  void TearDown() override {
    SetNowClock(nullptr);
    FeedTest::TearDown();
  }

  void DecodeRecording() {
    // The clock stands still, so the arrival times stamped while decoding match the stored ones.
    SetNowClock([] { return EncodeDate(2026, 6, 13) + EncodeTime(14, 30, 0, 0); });
    OpenDatabase();
    DecodeRecording(QString::fromLatin1(GetParam()));
  }

  void DecodeRecording(const QString& name) {
    QFile file(QStringLiteral(TARVIK_TEST_DATA "/feedsim/") + name + QStringLiteral(".log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (qsizetype at = 0; at < lines.size(); at += kMessagesPerDrain) {
      SettleLapLists();
      SessionDatabase.Begin();
      for (qsizetype i = at; i < std::min(lines.size(), at + kMessagesPerDrain); ++i) {
        if (!lines.at(i).isEmpty()) Feed(lines.at(i) + '\n');
      }
      SessionDatabase.Commit();
    }
  }

  // The picture with this test's temporary folder named the same in every run.
  QStringList Picture() {
    QStringList lines = ModelDump::Take();
    lines.replaceInStrings(dir_.path(), QStringLiteral("<folder>"));
    return lines;
  }
};

// The pictures are stored compressed (one zlib stream) to keep the fixtures small.
void WritePicture(QFile& file, const QStringList& picture) {
  QBuffer text;
  text.setData((picture.join(u'\n') + u'\n').toUtf8());
  text.open(QIODevice::ReadOnly);
  CompressStream(text, file);
}

QStringList ReadPicture(QFile& file) {
  QBuffer text;
  text.open(QIODevice::ReadWrite);
  DecompressStream(file, text);
  QStringList lines = QString::fromUtf8(text.data()).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Every packed field of the value, named by its path: read without the stream's encoding of whole lists,
// so a list written wrongly by the snapshot writer cannot hide in the comparison.
template <typename T>
QStringList Leaves(const T& value) {
  LeafFields leaves;
  leaves(value);
  QStringList lines;
  for (const LeafFields::Leaf& leaf : leaves.leaves) lines.append(leaf.path + u'=' + leaf.bytes.toHex());
  return lines;
}

TEST_P(RecordedRaceReference, DecodesToTheStoredModelAndDatabase) {
  const QString name = QString::fromLatin1(GetParam());
  DecodeRecording();
  const QStringList picture = Picture();

  QFile reference(QStringLiteral(TARVIK_TEST_DATA "/feedsim/") + name + QStringLiteral(".reference.zlib"));
  if (qEnvironmentVariableIsSet("TARVIK_WRITE_REFERENCE")) {
    ASSERT_TRUE(reference.open(QIODevice::WriteOnly));
    WritePicture(reference, picture);
    return;
  }
  ASSERT_TRUE(reference.open(QIODevice::ReadOnly)) << reference.fileName().toStdString();
  const QStringList expected = ReadPicture(reference);
  int reported = 0;
  for (qsizetype i = 0; i < std::max(expected.size(), picture.size()) && reported < 20; ++i) {
    const QString want = i < expected.size() ? expected.at(i) : QStringLiteral("(nothing)");
    const QString got = i < picture.size() ? picture.at(i) : QStringLiteral("(nothing)");
    if (want != got) {
      ADD_FAILURE() << "line " << i + 1 << "\n  reference: " << want.toStdString()
                    << "\n  decoded:   " << got.toStdString();
      ++reported;
    }
  }
}

TEST_P(RecordedRaceReference, GoesThroughASnapshotAndBackFieldByField) {
  DecodeRecording();
  QString error;
  const QByteArray compressed = CompressedSessionSnapshot(&error);
  ASSERT_FALSE(compressed.isEmpty()) << error.toStdString();
  SessionSnapshot read;
  ASSERT_TRUE(ReadCompressedSessionSnapshot(compressed, read, &error)) << error.toStdString();
  ExpectSameLines(Leaves(read.Track), Leaves(TrackData));
  ExpectSameLines(Leaves(read.Session), Leaves(LiveSessionInfo));
  ExpectSameLines(Leaves(read.Competitors), Leaves(Competitors));
  ExpectSameLines(Leaves(read.FlagPeriods), Leaves(FlagPeriods));
}

TEST_P(RecordedRaceReference, ComesBackFromItsDatabaseFieldByField) {
  DecodeRecording();
  SaveTrackConfiguration();  // as the main window stores the track once its definition is applied
  const RestoredSession expected = RememberLiveSession();
  const QString file = SessionDatabaseFileName();
  CloseSessionDatabase();
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = expected.timeFactor;
  OpenSessionDatabase(file, false);
  const RestoreResult result = RestoreSessionFromDatabase({}, 0);
  ASSERT_TRUE(result.Completed) << result.Error.toStdString();
  ExpectRestored(expected);
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordedRaceReference,
                         testing::Values("oval_3cars_8laps_seed6", "qualifying_oval_3cars_5laps_seed7"));

}  // namespace
}  // namespace tarvik
