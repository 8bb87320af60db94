/*
 * Checks which folder a program keeps its data in, and how a new version deals with older copies
 * recorded in the registry. The first tests pass plain paths or parameters to single functions.
 * The others share a fixture with a registry file of its own, scripted dialog answers and a
 * launcher that only notes the path it is given. Such a test writes program files and registry
 * entries, queues the user's answer before the call that asks for it, and then compares files,
 * entries, dialog texts and started programs.
 */
#include "common/install_location.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dialogs.h"

namespace tarvik {
namespace {

// Opening a file does not create its folders, so they are made first. A failed ASSERT here leaves
// only this helper, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file reads as empty, so callers compare with contents that are not empty or test for
// existence separately.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(InstallLocationTest, DataFolderIsTheProgramFolderTheOverrideOrThePerUserFolder) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  // No folder can be created below a plain file. This makes a path unwritable even for an
  // administrator, whom permission bits might not stop.
  WriteFile(root + "blocker", "a file where a folder would be");
  struct Case {
    const char* name;
    QString program;
    QString overrideFolder;
    QString dataFolder;
    QString appFileName;
    bool message;
  };
  // appFileName is the data folder plus the program's own file name. An override works with or
  // without its closing slash. Only a program lying directly on the desktop gives a message; one
  // in a folder under the desktop keeps its data beside itself.
  const Case cases[] = {
      {"writable program folder", root + "opt/tarvik", {}, root + "opt/", root + "opt/tarvik", false},
      {"unwritable program folder",
       root + "blocker/bin/tarvik",
       {},
       root + "user/tarvik/",
       root + "user/tarvik/tarvik",
       false},
      {"override", root + "opt/tarvik", root + "data", root + "data/", root + "data/tarvik", false},
      {"override wins over the desktop", root + "Desktop/tarvik", root + "data/", root + "data/",
       root + "data/tarvik", false},
      {"desktop", root + "Desktop/tarvik", {}, root + "user/tarvik/", root + "user/tarvik/tarvik", true},
      {"folder under the desktop",
       root + "Desktop/Timing/tarvik",
       {},
       root + "Desktop/Timing/",
       root + "Desktop/Timing/tarvik",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This fails for the path under the blocker, and the result is ignored on purpose: that case
    // needs a program folder that cannot be written.
    QDir().mkpath(QFileInfo(c.program).absolutePath());
    const DataFolderChoice choice = SelectDataFolder(c.program, c.overrideFolder, root + "user");
    EXPECT_EQ(choice.dataFolder, c.dataFolder);
    EXPECT_EQ(choice.appFileName, c.appFileName);
    EXPECT_EQ(!choice.message.isEmpty(), c.message) << choice.message.toStdString();
    EXPECT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
    EXPECT_TRUE(QFileInfo(choice.dataFolder).isDir());
    EXPECT_FALSE(QFile::exists(choice.dataFolder + "testfile.tmp"));
  }
  EXPECT_TRUE(SelectDataFolder(root + "Desktop/tarvik", {}, root + "user")
                  .message.startsWith("Running " + root + "Desktop/tarvik from Desktop is not recommended."));
  // An override that cannot be created is an error, whereas an unwritable program folder falls
  // back to the user's folder without one.
  EXPECT_FALSE(SelectDataFolder(root + "opt/tarvik", root + "blocker/data", root + "user").error.isEmpty());
}

TEST(InstallLocationTest, CommandLineParamsMatchByContainedTextInAnyCase) {
  SetCommandLineParams({"/Updating=1", "detach"});
  // The name may be a part of the parameter: "updating" is found in "/Updating=1". The parameters
  // are kept between calls, so the empty list set further down also clears them for later tests.
  EXPECT_TRUE(HasCmdLineParam("updating"));
  EXPECT_TRUE(HasCmdLineParam("DETACH"));
  EXPECT_FALSE(HasCmdLineParam("INSTALLING"));
  SetCommandLineParams({});
  EXPECT_FALSE(HasCmdLineParam("detach"));
}

TEST(InstallLocationTest, ChangeFileExtReplacesOnlyTheFileNamesExtension) {
  // Only the last dot of the file name counts. A dot in a folder name is ignored, a name that
  // starts with its only dot has no extension to replace, and an empty extension removes the last
  // one, so a.b.c becomes a.b.
  EXPECT_EQ(ChangeFileExt("/opt/tarvik", ".ini"), "/opt/tarvik.ini");
  EXPECT_EQ(ChangeFileExt("/opt/Timing.exe", ".ini"), "/opt/Timing.ini");
  EXPECT_EQ(ChangeFileExt("/opt.d/tarvik", ".ini"), "/opt.d/tarvik.ini");
  EXPECT_EQ(ChangeFileExt("/opt/.hidden", ".ini"), "/opt/.hidden.ini");
  EXPECT_EQ(ChangeFileExt("/opt/a.b.c", ""), "/opt/a.b");
}

class InstallRegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The dialogs are installed for the whole process through a pointer to a member, so TearDown
    // must take them out before the fixture is destroyed.
    InstallDialogs(&dialogs_);
    WriteFile(program_, "new program");
  }
  void TearDown() override { InstallDialogs(nullptr); }

  // The context borrows the registry and the fixture, so it must not outlive the test. Its
  // launcher reports success without starting anything.
  InstallContext Context() {
    return {program_, "2.0.0.0", "Tarvik Test", &registry_, [this](const QString& path) {
              started_.append(path);
              return true;
            }};
  }
  // A missing entry reads as an empty text, which the tests take to mean that the version is not
  // registered.
  QString Location(const QString& version) {
    return registry_.ReadString(key_ + "\\" + version, "FileLocation", {});
  }
  void RecordOld(const QString& version, const QString& path) {
    registry_.WriteString(key_ + "\\" + version, "FileLocation", path);
  }

  // The order matters: members are initialised from top to bottom and each path is built from the
  // ones above it. In reverse, the registry is destroyed before the temporary folder is removed.
  QTemporaryDir dir_;
  QString root_ = dir_.path() + "/";
  QString program_ = root_ + "new/tarvik";
  QString old_ = root_ + "old/tarvik";
  Registry registry_{root_ + "registry.ini"};
  QString key_ = InstallRegistryKey("Tarvik Test");
  ScriptedDialogs dialogs_;
  QStringList started_;
};

TEST_F(InstallRegistryTest, FirstRunsRegisterWithoutAQuestionWhenNoOtherCopyIsFound) {
  // The Application key lies beside the version keys and must be neither taken for an older
  // version nor lost.
  registry_.WriteString(key_ + "\\Application", "MapPath", "/maps");
  EXPECT_TRUE(CheckInstallLocation(Context()));
  RecordOld("1.0.0.0", program_);               // an older version run from this very place
  RecordOld("1.5.0.0", root_ + "gone/tarvik");  // whose file no longer exists
  // Without its own entry the program counts as run for the first time again, now with two older
  // versions on record that must not lead to a question.
  registry_.DeleteKey(key_ + "\\2.0.0.0");
  EXPECT_TRUE(CheckInstallLocation(Context()));
  EXPECT_TRUE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(Location("2.0.0.0"), program_);
  EXPECT_GT(registry_.ReadDateTime(key_ + "\\2.0.0.0", "LastUsed", 0), 0);
  EXPECT_EQ(registry_.ReadString(key_ + "\\Application", "MapPath", {}), "/maps");
}

TEST_F(InstallRegistryTest, AnOlderCopyIsReplacedOnlyWhenTheUserSaysYes) {
  WriteFile(old_, "old program");
  RecordOld("1.0.0.0", old_);

  dialogs_.QueueAnswer(NoAnswerButton);
  EXPECT_TRUE(CheckInstallLocation(Context()));
  EXPECT_EQ(dialogs_.Texts().value(0),
            "First time running this version (2.0.0.0).\nWould you like to replace "
            "version 1.0.0.0 found at: " +
                old_ +
                "?\nYes to update, No to register "
                "software in current location.");
  EXPECT_EQ(ReadFile(old_), "old program");
  EXPECT_EQ(Location("2.0.0.0"), program_);

  // The answer No registered this version, so its entry has to go before the question is asked
  // again. Clearing the dialogs makes the texts count from 0 again.
  registry_.DeleteKey(key_ + "\\2.0.0.0");
  dialogs_.Clear();
  dialogs_.QueueAnswer(YesButton);
  // False tells the caller to end: the new program now lies in the old place and has been started
  // from there. The old one keeps its entry under its backup name, the program's name with "_V"
  // and its version added.
  EXPECT_FALSE(CheckInstallLocation(Context()));
  EXPECT_EQ(ReadFile(old_), "new program");
  EXPECT_EQ(ReadFile(root_ + "old/tarvik_V1.0.0.0"), "old program");
  EXPECT_EQ(Location("1.0.0.0"), root_ + "old/tarvik_V1.0.0.0");
  EXPECT_EQ(Location("2.0.0.0"), old_);
  EXPECT_EQ(dialogs_.Texts().value(1),
            "Update complete. The program will close and the updated version will launch.");
  EXPECT_EQ(started_, QStringList({old_}));
}

TEST_F(InstallRegistryTest, AFailedBackupReportsAndChangesNothing) {
  WriteFile(old_, "old program");
  // The backup's name is already taken, so the old program cannot be moved aside and the update
  // stops before anything is copied.
  WriteFile(root_ + "old/tarvik_V1.0.0.0", "an earlier backup in the way");
  RecordOld("1.0.0.0", old_);
  dialogs_.QueueAnswer(YesButton);
  EXPECT_FALSE(CheckInstallLocation(Context()));
  EXPECT_EQ(dialogs_.Texts().value(1), "Error backing up old version " + old_ +
                                           "\nMake sure you are not running the old copy of the software. "
                                           "Please try again.");
  EXPECT_EQ(ReadFile(old_), "old program");
  EXPECT_EQ(Location("1.0.0.0"), old_);
  EXPECT_TRUE(Location("2.0.0.0").isEmpty());
  EXPECT_TRUE(started_.isEmpty());
}

// The copy of the new program fails (here: its file went away): the old program is back in its place
// and in the registry under its own name, so the user can still start it; nothing is started.
TEST_F(InstallRegistryTest, AFailedCopyPutsTheOldProgramBack) {
  WriteFile(old_, "old program");
  RecordOld("1.0.0.0", old_);
  ASSERT_TRUE(QFile::remove(program_));
  dialogs_.QueueAnswer(YesButton);
  EXPECT_FALSE(CheckInstallLocation(Context()));
  EXPECT_EQ(dialogs_.Texts().value(1), "Error copying new version to " + old_ +
                                           "\nMake sure you are not running the old copy of the software. "
                                           "Please try again.");
  EXPECT_EQ(ReadFile(old_), "old program");
  // The backup was moved back and not copied, so nothing is left under its name.
  EXPECT_FALSE(QFile::exists(root_ + "old/tarvik_V1.0.0.0"));
  EXPECT_EQ(Location("1.0.0.0"), old_);
  EXPECT_TRUE(Location("2.0.0.0").isEmpty());
  EXPECT_TRUE(started_.isEmpty());
}

// The registry is shared by every installation of the user: cleaning deletes only this program's own old
// files beside it, lists them and the files it keeps, and forgets every old version whatever the answer.
TEST_F(InstallRegistryTest, CleaningDeletesOnlyThisProgramsOldFilesBesideItAndForgetsEveryOldVersion) {
  const QString backup = root_ + "new/tarvik_V1.0.0.0";
  const QString notes = root_ + "new/notes.txt";
  // Yes deletes the backup and both answers remove the old entries, so each round writes its files
  // and entries anew.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    for (const QString& file : {old_, backup, notes}) WriteFile(file, "a file");
    RecordOld("1.0.0.0", backup);
    RecordOld("1.5.0.0", old_);  // another installation's program
    RecordOld("1.6.0.0", notes);
    RecordOld("2.0.0.0", program_);
    registry_.WriteString(key_ + "\\Application", "MapPath", "/maps");

    const RegistryCleanPlan plan = PlanCleanInstallRegistry(Context());
    // A file may be deleted only if it lies beside the program and carries its name. notes.txt has
    // the wrong name and the old program lies in another folder, so both are kept, here in the
    // order of their paths and not of their versions.
    EXPECT_EQ(plan.deletable, QStringList{backup});
    EXPECT_EQ(plan.kept, QStringList({notes, old_}));
    const QString question = CleanRegistryQuestion(plan);
    EXPECT_TRUE(question.startsWith("Delete Old Versions?\n\nYes deletes these program files:\n" + backup));
    EXPECT_TRUE(question.contains("not deleted:\n" + notes + "\n" + old_));

    EXPECT_TRUE(CleanInstallRegistry(Context(), yes));
    EXPECT_EQ(QFile::exists(backup), !yes);
    EXPECT_TRUE(QFile::exists(old_));
    EXPECT_TRUE(QFile::exists(notes));
    EXPECT_TRUE(QFile::exists(program_));
    EXPECT_EQ(registry_.SubKeyNames(key_), QStringList({"2.0.0.0", "Application"}));
    EXPECT_EQ(Location("2.0.0.0"), program_);
  }
}

}  // namespace
}  // namespace tarvik
