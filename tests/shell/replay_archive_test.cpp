// Zipped replay logs: only the log comes out, into the fresh folder given, and nothing is replaced.
#include "shell/replay_archive.h"

#include <QDir>

#include "replay_fixture.h"

namespace tarvik::test {
namespace {

// Packs small zip archives and checks which entry ExtractReplayLog writes to the output folder,
// and what it reports when it writes none. Each test builds an archive in one temporary folder,
// extracts into a second, then compares the returned entry with the files really there. A success
// gives a file name; a refusal gives an empty name and an error text. Both folders belong to the
// fixture, so every test starts with them empty.
class ReplayArchiveTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid() && out_.isValid()); }
  QString Archive(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    const QString path = dir_.filePath(QStringLiteral("replay.zip"));
    // Every archive has the same path, so a second call within a test replaces the first archive.
    QFile::remove(path);
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
  }
  QStringList Extracted() const { return QDir(out_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot); }

  QTemporaryDir dir_;
  QTemporaryDir out_;
};

TEST_F(ReplayArchiveTest, ALogIsPreferredToATextFileAndIsTheOnlyEntryTakenOut) {
  const ReplayArchiveEntry entry =
      ExtractReplayLog(Archive({{"a.txt", "text"}, {"b.csv", "csv"}, {"logs/B.LOG", "$H\r\n"}}), out_.path());
  EXPECT_TRUE(entry.error.isEmpty());
  EXPECT_EQ(entry.fileName, QDir(out_.path()).filePath(QStringLiteral("B.LOG")));
  EXPECT_EQ(Extracted(), QStringList{QStringLiteral("B.LOG")});
}

TEST_F(ReplayArchiveTest, ATextFileServesWhenThereIsNoLog) {
  const ReplayArchiveEntry entry =
      ExtractReplayLog(Archive({{"a.csv", "x"}, {"feed.txt", "$H\r\n"}}), out_.path());
  EXPECT_EQ(QFileInfo(entry.fileName).fileName(), QStringLiteral("feed.txt"));
}

TEST_F(ReplayArchiveTest, NamesThatLeaveTheFolderAreNeverTaken) {
  // A parent step, an absolute path, backslashes and a drive-like colon: the last two matter on
  // Windows, where they act as path syntax.
  const QString archive =
      Archive({{"../escape.log", "x"}, {"/abs.log", "x"}, {"a\\..\\b.log", "x"}, {"c:d.log", "x"}});
  const ReplayArchiveEntry entry = ExtractReplayLog(archive, out_.path());
  EXPECT_TRUE(entry.fileName.isEmpty());
  EXPECT_TRUE(entry.error.contains(QStringLiteral("../escape.log (its name leads out of the folder)")))
      << entry.error.toStdString();
  EXPECT_TRUE(Extracted().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("escape.log"))));
  // The safe entry after the unsafe ones is found.
  const ReplayArchiveEntry safe =
      ExtractReplayLog(Archive({{"../escape.log", "x"}, {"race.log", "$H\r\n"}}), out_.path());
  EXPECT_EQ(QFileInfo(safe.fileName).fileName(), QStringLiteral("race.log"));
}

// Only the type bits of an entry's Unix mode make it a link: archivers that record the permissions
// alone (as Python's zipfile does) write ordinary logs.
TEST_F(ReplayArchiveTest, AnEntryIsALinkOnlyWhenItsTypeBitsSaySo) {
  struct Case {
    const char* name;
    zip_uint32_t mode;
    bool taken;
  };
  const Case cases[] = {{"permissions only", 0644, true},
                        {"regular file", 0100644, true},
                        {"symbolic link", 0120777, false},
                        {"fifo", 0010644, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Archive({{"race.log", "$H\r\n"}});
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, nullptr);
    ASSERT_NE(archive, nullptr);
    // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift. Masked
    // with 0170000, 0120777 leaves 0120000, a symbolic link, while 0644 leaves 0, no type at all.
    ASSERT_EQ(zip_file_set_external_attributes(archive, 0, 0, ZIP_OPSYS_UNIX, c.mode << 16), 0);
    ASSERT_EQ(zip_close(archive), 0);
    // A race.log taken out in the previous case would block this one, since existing files are not
    // replaced.
    QDir(out_.path()).removeRecursively();
    QDir().mkpath(out_.path());
    const ReplayArchiveEntry entry = ExtractReplayLog(path, out_.path());
    EXPECT_EQ(!entry.fileName.isEmpty(), c.taken);
    EXPECT_EQ(entry.error.contains(QStringLiteral("race.log (a link or special file)")), !c.taken)
        << entry.error.toStdString();
  }
}

TEST_F(ReplayArchiveTest, AnExistingFileIsNotOverwritten) {
  ASSERT_TRUE(WriteFile(QDir(out_.path()).filePath(QStringLiteral("race.log")), "kept"));
  const ReplayArchiveEntry entry = ExtractReplayLog(Archive({{"race.log", "new"}}), out_.path());
  EXPECT_TRUE(entry.fileName.isEmpty());
  EXPECT_FALSE(entry.error.isEmpty());
  QFile kept(QDir(out_.path()).filePath(QStringLiteral("race.log")));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "kept");
}

TEST_F(ReplayArchiveTest, ABrokenArchiveIsAnError) {
  const QString path = dir_.filePath(QStringLiteral("broken.zip"));
  // The bytes open like a zip entry's header, but no central directory follows.
  ASSERT_TRUE(WriteFile(path, "PK\x03\x04 not really"));
  const ReplayArchiveEntry entry = ExtractReplayLog(path, out_.path());
  EXPECT_TRUE(entry.fileName.isEmpty());
  EXPECT_FALSE(entry.error.isEmpty());
}

}  // namespace
}  // namespace tarvik::test
