// The files a session leaves behind: the session's own database and the rule that never empties an
// existing one, the snapshot's automatic name, and the log upload's configuration, archive and
// announcements.
#include "shell/session_files.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/ini_file.h"
#include "shell/session_log_upload.h"

namespace tarvik {
namespace {

// Every test runs in its own temporary folder, with the model's globals pointing into it and a
// known session, "Harlow 200" with code "Q.I", from which the expected file names are built.
class SessionFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the assignments below, so it cannot undo them.
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    // Paths here are made by plain concatenation, so the folder has to end in a slash.
    DataFolder = dir_.path() + "/";
    DatabasePath = DataFolder;
    TheSessionDatabaseFolders = {DataFolder, DataFolder + "tarvik", DataFolder + "tarvik"};
    LiveSessionInfo.EventName = "Harlow 200";
    LiveSessionInfo.SessionCode = "Q.I";
  }
  void TearDown() override {
    // The database is closed while its folder still exists: dir_ deletes the folder when the
    // fixture is destroyed, which is after TearDown.
    CloseSessionDatabase();
    ResetModelGlobals();
  }

  // Opens the default file and writes one lap row into it.
  QString DefaultWithOneRow() {
    // The default database stays open on return, and its single row serves as a marker: the count
    // after a move shows whether that row came along.
    const QString defaultFile = DefaultSessionDatabaseName(DataFolder + "tarvik");
    OpenSessionDatabase(defaultFile, true);
    SessionDatabase.Execute("INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('Q.I', '7', 1)");
    return defaultFile;
  }

  // Counts in whichever database is open at the moment, so after a move it describes the file the
  // session has moved to.
  int64_t LapRows() { return SessionDatabase.QueryValue("SELECT COUNT(*) FROM SessionLog").toLongLong(); }

  QTemporaryDir dir_;
};

TEST_F(SessionFilesTest, TheSessionDatabaseIsNamedAfterEventAndCodeAndNeverAfterAnUnknownSession) {
  EXPECT_EQ(SessionDatabaseName(LiveSessionInfo), DataFolder + "Harlow 200_Q.I.abs");
  // Separators and ".." in an event name must not lead out of the data folder; taken literally,
  // this name would land in a sibling folder "Harlow".
  LiveSessionInfo.EventName = "../Harlow/200";
  EXPECT_EQ(QFileInfo(SessionDatabaseName(LiveSessionInfo)).absolutePath() + "/", DataFolder);
  for (const char* code : {"", "new"}) {
    LiveSessionInfo.SessionCode = code;
    EXPECT_TRUE(SessionDatabaseName(LiveSessionInfo).isEmpty()) << code;
  }
}

TEST_F(SessionFilesTest, MovingToTheSessionFileKeepsTheRowsWrittenSinceTheClear) {
  const QString defaultFile = DefaultWithOneRow();
  SessionRunFiles runs;
  // No file has the session's name yet, so the default file's row arrives under the new name and
  // the default file is gone.
  EXPECT_EQ(MoveSessionDatabase(defaultFile, false, true, runs), DataFolder + "Harlow 200_Q.I.abs");
  EXPECT_EQ(LapRows(), 1);
  EXPECT_FALSE(QFileInfo::exists(defaultFile));
  // Once moved, a later definition leaves it alone.
  LiveSessionInfo.SessionCode = "R.I";
  // The open database is no longer the default one, so the new code R.I does not lead to a "Harlow
  // 200_R.I.abs".
  EXPECT_EQ(MoveSessionDatabase(defaultFile, false, false, runs), DataFolder + "Harlow 200_Q.I.abs");
}

TEST_F(SessionFilesTest, AnExistingSessionFileIsNeverEmptied) {
  const QString existing = DataFolder + "Harlow 200_Q.I.abs";
  // Two rows here against one in the default file make the outcomes distinguishable: 2 means the
  // existing file went on without taking the default's row, 1 a new file that received that row,
  // and 0 a replay copy that starts without it.
  OpenSessionDatabase(existing, true);
  SessionDatabase.Execute("INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('Q.I', '3', 1)");
  SessionDatabase.Execute("INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('Q.I', '3', 2)");
  CloseSessionDatabase();
  struct Case {
    const char* name;
    bool replay;
    bool sessionStarted;
    int32_t runHeld;  // the run this program opened the file for; 0: it did not
    QString file;
    int64_t rows;
  };
  // Run 7 is the live run in every case: a held run of 7 matches it, 6 does not, and 0 leaves the
  // map of runs empty.
  LiveSessionInfo.RunID = 7;
  for (const Case& c :
       {Case{"same session goes on: appended", false, false, 0, existing, 2},
        Case{"new run of the session: next free name", false, true, 0, DataFolder + "Harlow 200_Q.I_2.abs",
             1},
        Case{"another run than the file's: next free name", false, true, 6,
             DataFolder + "Harlow 200_Q.I_2.abs", 1},
        Case{"the file's run sent again from its start: appended", false, true, 7, existing, 2},
        Case{"replay: the replay copy", true, true, 0, DataFolder + "Harlow 200_Q.I_replay.abs", 0}}) {
    // Made afresh for each case, because the previous move has left the default database behind.
    const QString defaultFile = DefaultWithOneRow();
    SessionRunFiles runs;
    if (c.runHeld != 0)
      runs.insert(existing, {LiveSessionInfo.EventName, LiveSessionInfo.SessionCode, c.runHeld});
    EXPECT_EQ(MoveSessionDatabase(defaultFile, c.replay, c.sessionStarted, runs), c.file) << c.name;
    // Whatever file was chosen, the map must now tie it to the live run, as a later start of the
    // same run is recognised by that entry.
    EXPECT_EQ(runs.value(c.file), RunOf(LiveSessionInfo)) << c.name;
    EXPECT_EQ(LapRows(), c.rows) << c.name;
    CloseSessionDatabase();
    // Reopened by name to check the original two rows even when the move went to another file.
    OpenSessionDatabase(existing, false);
    EXPECT_EQ(LapRows(), 2) << c.name;
    CloseSessionDatabase();
    if (c.file != existing) QFile::remove(c.file);  // each case finds the same free name
  }
}

TEST_F(SessionFilesTest, TheSnapshotNameJoinsWhatTheSessionHasAndKeepsTheSessionCode) {
  TTrackData track;
  track.Venue = "R";
  LiveSessionInfo.RunName = "Practice 1";
  const QString database = DataFolder + "db/x.abs";
  // The parts are joined as event, venue, run name and code, in the database's folder. The
  // database name "x" is not the session's own, so it adds no run suffix.
  EXPECT_EQ(SessionSnapshotFileName(track, LiveSessionInfo, database),
            DataFolder + "db/Harlow 200_R_Practice 1_Q.I.bin");
  // Missing parts vanish together with their underscores, and with no part at all there is no
  // name.
  TSessionInfo onlyCode;
  onlyCode.SessionCode = "R.I";
  EXPECT_EQ(SessionSnapshotFileName(TTrackData{}, onlyCode, database), DataFolder + "db/R.I.bin");
  EXPECT_TRUE(SessionSnapshotFileName(TTrackData{}, TSessionInfo{}, database).isEmpty());

  // A further run of the session, or its replay, has a database of its own and a snapshot to match,
  // and its snapshot names that database again.
  const QString stem = DataFolder + "Harlow 200_R_Practice 1_Q.I";
  // The suffix must survive both directions: "Harlow 200_Q.I_12.abs" gives a snapshot ending in
  // "_Q.I_12.bin", which leads back to the same database.
  for (const char* run : {"", "_2", "_12", "_replay"}) {
    const QString runDatabase = DataFolder + "Harlow 200_Q.I" + run + ".abs";
    EXPECT_EQ(SessionSnapshotFileName(track, LiveSessionInfo, runDatabase), stem + run + ".bin") << run;
    EXPECT_EQ(SnapshotDatabaseName(stem + run + ".bin", track, LiveSessionInfo), runDatabase) << run;
  }
  // Numbered runs start at 2 and have no leading zero, so these endings are not run suffixes and
  // the session's plain database name is returned.
  for (const char* other : {"_1", "_02", "_x", "_2_3"})
    EXPECT_EQ(SnapshotDatabaseName(stem + other + ".bin", track, LiveSessionInfo),
              SessionDatabaseName(LiveSessionInfo))
        << other;
}

TEST_F(SessionFilesTest, ASnapshotFileIsKnownByItsExtensionInAnyCase) {
  // Only the last extension of the file name counts: the dot in "dir.x" is ignored, and
  // "a.bin.zip" below is no snapshot.
  for (const char* name : {"a.bin", "a.BIN", "dir.x/a.Bin"}) EXPECT_TRUE(IsSessionSnapshotFile(name)) << name;
  for (const char* name : {"a.abs", "a.bin.zip", "bin"}) EXPECT_FALSE(IsSessionSnapshotFile(name)) << name;
}

TEST_F(SessionFilesTest, ADamagedSnapshotFileLeavesTheLiveSessionAsItWas) {
  // Two cars, one with a number, reveal a load that clears or partly replaces the model before it
  // fails.
  Competitors.resize(2);
  Competitors[0].CarNo = "12";
  QFile file(DataFolder + "broken.bin");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("\x78\xDA not a snapshot");
  file.close();
  QString error;
  EXPECT_FALSE(LoadSessionSnapshotFile(file.fileName(), &error));
  EXPECT_FALSE(error.isEmpty());
  // Stops the test on a wrong size, since the next line indexes the list.
  ASSERT_EQ(Competitors.size(), 2);
  EXPECT_EQ(Competitors[0].CarNo, "12");
}

TEST_F(SessionFilesTest, TheUploadPasswordIsUsedOnlyFromAFileNoOneElseCanRead) {
  const QString config = DataFolder + "logging.config";
  IniFile ini(config);
  ini.WriteString("FTP", "HostName", "files.example.org");
  ini.WriteString("FTP", "UserName", "team");
  ini.WriteString("FTP", "Password", "s3cret");
  ini.UpdateFile();
  AppFileName = DataFolder + "tarvik";
  EXPECT_EQ(UploadConfigurationFile(), config);
  // Read permission for others is enough to withhold the password; the message names the required
  // mode but must not repeat the password itself.
  QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  QString problem;
  EXPECT_TRUE(ReadUploadConfiguration(config, &problem).Password.isEmpty());
  EXPECT_FALSE(problem.contains("s3cret"));
  EXPECT_TRUE(problem.contains("0600"));
  QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The same string is reused, so it is cleared for the later check to speak of the second read
  // alone.
  problem.clear();
  const UploadConfiguration read = ReadUploadConfiguration(config, &problem);
  EXPECT_EQ(read.Password, "s3cret");
  EXPECT_TRUE(problem.isEmpty());
  // The file has no entry for passive mode, so this is the default.
  EXPECT_TRUE(read.Passive);
}

TEST_F(SessionFilesTest, UploadAddressesAndAnnouncements) {
  UploadConfiguration config;
  config.HostName = "files.example.org";
  config.HostDirName = "/logs";
  // A bare host gets the ftp scheme, and only the file name of the local path is kept: "/x/a.zip"
  // becomes "a.zip" under the remote folder.
  EXPECT_EQ(UploadUrl(config, "/x/a.zip"), "ftp://files.example.org/logs/a.zip");
  // A scheme given with the host is kept, and its trailing slash is not doubled when the folder is
  // empty.
  config.HostName = "sftp://files.example.org/";
  config.HostDirName.clear();
  EXPECT_EQ(UploadUrl(config, "/x/a.zip"), "sftp://files.example.org/a.zip");
  config.HostName = "files.example.org";
  config.HostDirName = "logs";
  const QString stamp = "2026-05-01 9:05:00";
  using R = UploadResult;
  struct Case {
    R first, second;
    QString text;
  };
  // The second result matters only if the first attempt was not sent. The host and folder are
  // joined by a colon after a first success and by a slash after a second, and a first
  // NotConnected adds the reason although the second attempt merely failed.
  for (const Case& c : {
           Case{R::Sent, R::Failed, "File /x/a.zip Sent to files.example.org:logs/a.zip @ " + stamp},
           Case{R::Failed, R::Sent,
                "File /x/a.zip Sent to files.example.org/logs/a.zip on 2nd attempt. @ " + stamp},
           Case{R::Failed, R::Failed, "File /x/a.zip NOT Sent."},
           Case{R::NotConnected, R::Failed,
                "File /x/a.zip NOT Sent. Could not connect to server: files.example.org"},
       })
    EXPECT_EQ(UploadAnnouncement(config, "/x/a.zip", c.first, c.second, stamp), c.text);
}

TEST_F(SessionFilesTest, TheLogIsZippedBesideItselfWithTheCsvAndAnUnreachableServerGetsNothing) {
  // The dots and brackets in the name show that just the final ".log" gives way to ".zip".
  const QString log = DataFolder + "Harlow(R)-Race_(R.I)_2026-05-01.log";
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("$H\xA6line\r\n").repeated(1000));
  // Closing flushes the buffered bytes, so the archive is made from the complete log.
  file.close();
  QFile csv(DataFolder + "results.csv");
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("Pos,Car\r\n");
  csv.close();
  const QString archive = ZipSessionLog(log, "results.csv");
  ASSERT_EQ(archive, DataFolder + "Harlow(R)-Race_(R.I)_2026-05-01.zip");
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  ASSERT_NE(zip, nullptr);
  EXPECT_EQ(zip_get_num_entries(zip, 0), 2);
  // Entries carry bare file names without the folder, the log first and the CSV second.
  EXPECT_STREQ(zip_get_name(zip, 0, 0), "Harlow(R)-Race_(R.I)_2026-05-01.log");
  EXPECT_STREQ(zip_get_name(zip, 1, 0), "results.csv");
  // The names returned by libzip belong to the open archive, so they are compared before it is
  // closed.
  zip_close(zip);

  // No server listens there: the upload reports that it could not connect.
  UploadConfiguration config;
  config.HostName = "127.0.0.1:1";
  QString reason;
  // A refused connection must be told apart from a failed transfer, because the announcement words
  // the two differently.
  EXPECT_EQ(SendUploadFile(config, archive, &reason), UploadResult::NotConnected);
  EXPECT_FALSE(reason.isEmpty());
}

}  // namespace
}  // namespace tarvik
