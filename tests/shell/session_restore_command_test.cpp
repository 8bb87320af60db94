// File > Restore Session during a live race: a file that is no session database (empty, text, cut
// short, random bytes) is refused with a message naming it and why, and the live race goes on as it
// was, in its own session database.
#include <QDir>
#include <QFile>

#include "completed_laps.h"
#include "main_window_fixture.h"
#include "random_bytes.h"
#include "shell/input_buffer.h"
#include "shell/last_session.h"
#include "wait_for.h"

namespace tarvik::test {
namespace {

class SessionRestoreCommandTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    FeedSimOptions options;
    options.seed = 7;
    options.cars = 6;
    options.laps = 10;
    race_ = FeedSimulator(options).Generate();
    ClearInput();
  }

  // Lines `from` to `to` of the race through the main window's own processing tick, as the live feed
  // arrives.
  void Feed(qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) AppendInput(race_.events[i].line);
    for (int tick = 0; tick < 2000 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  }

  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  static QMap<QString, int32_t> LapsPerCar() {
    QMap<QString, int32_t> laps;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) laps[car.Number] = car.Laps;
    return laps;
  }

  static int64_t LapsOf(const QMap<QString, int32_t>& perCar) {
    int64_t laps = 0;
    for (const int32_t n : perCar) laps += n;
    return laps;
  }

  FeedSimSession race_;
};

TEST_F(SessionRestoreCommandTest, ADamagedFileIsRefusedAndTheLiveRaceGoesOnInItsOwnDatabase) {
  const qsizetype half = race_.events.size() / 2;
  Feed(0, half);
  const QString live = SessionDatabaseFileName();
  const QMap<QString, int32_t> laps = LapsPerCar();
  ASSERT_GT(LapsOf(laps), 0);
  SessionDatabase.Settle();
  const QByteArray image = SessionDatabase.Serialize();
  const QByteArray random = RandomBytes(64 * 1024, 3);
  // A database of another program in WAL mode, copied without its log: reading it makes a "-wal" and a
  // "-shm" beside it.
  QByteArray walMode;
  {
    Database other;
    other.Open(dir_.filePath("notes.db"));
    other.ExecuteScript("CREATE TABLE Notes (Text TEXT); INSERT INTO Notes VALUES ('pit board')");
    other.Close();
    QFile file(dir_.filePath("notes.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    walMode = file.readAll();
    ASSERT_EQ(walMode.at(18), 2) << "a database in WAL mode";
  }
  const struct {
    const char* name;
    QByteArray bytes;
  } kFiles[] = {
      {"empty.abs", {}},
      {"notes.abs", "Lap times, car 12: 1:32.4, 1:31.9\r\n"},
      {"cut_short.abs", image.left(image.size() / 3)},
      {"random.abs", random},
      {"wal_mode.abs", walMode},
  };

  for (const auto& [name, bytes] : kFiles) {
    SCOPED_TRACE(name);
    const QString file = WriteFile(name, bytes);
    dialogs_.Clear();
    dialogs_.QueueFileName(file);
    form_->Item("mnuRestoreSession")->trigger();
    const QStringList messages = dialogs_.Texts().filter("Session NOT restored");
    ASSERT_EQ(messages.size(), 1) << dialogs_.Texts().join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains(file)) << messages[0].toStdString();
    EXPECT_EQ(SessionDatabaseFileName(), live);
    EXPECT_EQ(LapsPerCar(), laps);
    for (int row = 0; row < form_->lstAnnouncements->count(); ++row)
      EXPECT_FALSE(form_->lstAnnouncements->item(row)->text().contains("Session restored from"));
  }
  // No file beside the damaged ones was made to hold the race.
  EXPECT_EQ(QDir(dir_.path()).entryList({"*_*.abs"}, QDir::Files),
            (QStringList{"cut_short.abs", "wal_mode.abs"}));
  // Nor anything beside them to read them.
  EXPECT_EQ(QDir(dir_.path()).entryList({"*-wal", "*-shm", "*-journal"}, QDir::Files), QStringList());

  Feed(half, race_.events.size());
  EXPECT_EQ(SessionDatabaseFileName(), live);
  SessionDatabase.Settle();
  EXPECT_EQ(StoredLaps(live), test::CompletedLaps(race_.events))
      << "every lap of the race is in its own file";
  EXPECT_GT(LapsOf(LapsPerCar()), LapsOf(laps));
}

// A restore returns at once and runs while the window goes on: the feed that arrives meanwhile waits
// in the input buffer and is decoded, once the session is back, into the restored file.
TEST_F(SessionRestoreCommandTest, TheFeedWaitsForARunningRestoreAndGoesOnInTheRestoredFile) {
  const qsizetype half = race_.events.size() / 2;
  Feed(0, half);
  const QMap<QString, int32_t> laps = LapsPerCar();
  SessionDatabase.Settle();
  const QString copy = WriteFile("copy_of_the_race.abs", SessionDatabase.Serialize());

  dialogs_.QueueFileName(copy);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(form_->RestoreRunning());
  EXPECT_TRUE(form_->windowTitle().startsWith("Restoring Session " + copy))
      << form_->windowTitle().toStdString();
  Feed(half, race_.events.size());
  EXPECT_GT(InputLength(), 5) << "nothing is decoded into the tables while they are rebuilt";
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(LapsPerCar(), laps);
  EXPECT_EQ(SessionDatabaseFileName(), copy);

  Feed(race_.events.size(), race_.events.size());
  EXPECT_LE(InputLength(), 5);
  SessionDatabase.Settle();
  EXPECT_EQ(StoredLaps(copy), test::CompletedLaps(race_.events));
}

}  // namespace
}  // namespace tarvik::test
