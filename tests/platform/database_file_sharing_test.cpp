// A database the program writes while other code of the process opens and closes its files (a file
// dialog reading the first bytes of each file it lists) and other programs read it (a viewer, a
// backup): the writer keeps its file, the other programs find it in use and read it, and no row is lost.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "folder_look.h"
#include "platform/database.h"
#include "platform/widgets/qt_dialogs.h"

namespace tarvik {
namespace {

const char* const kDatabaseFiles[] = {"", "-wal", "-shm"};

// Opens each of the database's files, reads its first bytes and closes it, as code that knows nothing
// of SQLite does.
void ReadFirstBytes(const QString& database) {
  for (const char* suffix : kDatabaseFiles) {
    QFile file(database + suffix);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
    file.read(16);
  }
}

struct OutsideRead {
  bool finished = false;
  QString output;
};

class DatabaseFileSharingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.Open(file_);
    db_.ExecuteScript("CREATE TABLE Laps (Lap INTEGER, Payload BLOB)");
  }

  // One lap a commit, as the feed's drains come.
  void WriteLap() {
    db_.Begin();
    db_.Execute("INSERT INTO Laps VALUES (?1, randomblob(900))", {qint64(++laps_)});
    db_.Commit();
  }

  // Another program reads the file while this one goes on writing.
  OutsideRead ReadFromOutsideWhileWriting() {
    QProcess reader;
    reader.start(QCoreApplication::applicationDirPath() + "/outside_reader",
                 {file_, "SELECT COUNT(*) FROM Laps"});
    OutsideRead read;
    if (!reader.waitForStarted()) return read;
    while (!reader.waitForFinished(0)) WriteLap();
    read.finished = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    read.output = QString::fromLocal8Bit(reader.readAllStandardOutput() + reader.readAllStandardError());
    return read;
  }

  QTemporaryDir dir_;
  const QString file_ = dir_.filePath("live.abs");
  Database db_;
  int64_t laps_ = 0;
};

TEST_F(DatabaseFileSharingTest, TheWriterKeepsItsFileWhenItsDescriptorsCloseAndOtherProgramsReadIt) {
  // A log longer than the first region of its index (4,062 frames).
  while (laps_ < 3000) WriteLap();
  ReadFirstBytes(file_);
  for (int read = 0; read < 6; ++read) {
    SCOPED_TRACE(read);
    const OutsideRead outside = ReadFromOutsideWhileWriting();
    ASSERT_TRUE(outside.finished) << outside.output.toStdString();
    EXPECT_TRUE(outside.output.contains("index in use: 1")) << outside.output.toStdString();
    ReadFirstBytes(file_);
  }
  const int64_t written = laps_;
  EXPECT_EQ(db_.QueryValue("SELECT COUNT(*) FROM Laps").toLongLong(), written);
  EXPECT_EQ(db_.QueryValue("PRAGMA integrity_check").toString(), "ok");
  // The writer's close still folds the log into the file and removes it.
  db_.Close();
  EXPECT_FALSE(QFile::exists(file_ + "-wal"));
  db_.Open(file_, Database::OpenMode::kReadOnly);
  EXPECT_EQ(db_.QueryValue("SELECT COUNT(*) FROM Laps").toLongLong(), written);
}

// The files opened in a folder while a file dialog of the program shows it.
class FolderOpens {
 public:
  explicit FolderOpens(const QString& folder) : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(inotify_, QFile::encodeName(folder).constData(), IN_OPEN);
  }
  ~FolderOpens() { close(inotify_); }
  QStringList Names() const {
    QStringList names;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t size; (size = read(inotify_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0) names << QString::fromLocal8Bit(event->name);
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int inotify_;
};

TEST_F(DatabaseFileSharingTest, TheFileDialogsListTheFolderWithoutOpeningItsFiles) {
  WriteLap();
  const QString folder = dir_.path();
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    const FolderOpens opens(folder);
    // The user looks at the folder, then cancels.
    const test::FolderLook look(folder, 3);
    QtDialogs dialogs("Test");
    const FileDialogOptions options{"Session", "Database|*.abs|All Files|*.*", folder, {}, ".abs"};
    EXPECT_TRUE((save ? dialogs.SaveFileName(options) : dialogs.OpenFileName(options)).isEmpty());
    EXPECT_TRUE(look.Listed());
    EXPECT_EQ(opens.Names(), QStringList());
  }
}

}  // namespace
}  // namespace tarvik
