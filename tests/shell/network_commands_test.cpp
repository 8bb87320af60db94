// The main window's network commands against servers of the test on 127.0.0.1: the updater window's
// check, download and installation, the entry lists of a simulated race saved and fetched, and the
// support package sent over FTPS.
#include <gtest/gtest.h>
#include <sodium.h>

#include <QDir>
#include <QFile>

#include "common/install_location.h"
#include "file_helpers.h"
#include "ftps_test_server.h"
#include "https_test_server.h"
#include "model/class_registry.h"
#include "model/entry_list.h"
#include "model/model_globals.h"
#include "program_window_fixture.h"
#include "race_session_fixture.h"
#include "shell/main_form.h"
#include "shell/quenby_updater.h"
#include "shell/support_package.h"
#include "wait_for.h"

namespace tarvik {
namespace {

// Drives the main window's network commands against local HTTPS and FTPS servers and checks the
// results on disk, in the live model, in the announcements and in the dialogs. The HTTPS server
// exists before the window starts, because its port and certificate go into the settings the
// window starts with. Each test queues dialog answers and connects a signal counter before it
// triggers a command, then waits for the counter and compares. The snapshot race_ holds the
// decoded cars, so a test can blank the live entries and check that a fetch restores them.
class NetworkCommandsTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    certificate_ = test::MakeTestCertificate(dir_.path());
    // GTEST_SKIP in SetUp also keeps the test body from running, so no test reaches
    // StartWithServers with https_ still null.
    if (certificate_.certFile.isEmpty()) GTEST_SKIP() << "openssl missing: scripts/setup installs it";
    https_ = std::make_unique<test::HttpsTestServer>(certificate_);
  }
  // The window over settings that name the test's servers and certificate.
  void StartWithServers(const std::function<void(IniFile&)>& settings = {}) {
    Start([&](IniFile& ini) {
      ini.WriteString("Application", "CAFile", certificate_.certFile);
      ini.WriteString("Application", "WebSite", "127.0.0.1:" + QString::number(https_->Port()));
      ini.WriteString("Application", "UpdateServer", https_->Url("/updates"));
      // The test's own settings are written last, so they can add to the three common values or
      // replace them.
      if (settings) settings(ini);
    });
  }
  // A simulated race decoded into the live model, its cars in two classes with teams and drivers.
  void DecodeRace() {
    FeedSimOptions options;
    options.seed = 31;
    options.cars = 10;
    options.laps = 4;
    race_session_.Decode(options);
    // A failed ASSERT here leaves DecodeRace but not the calling test. More than five cars
    // guarantees that both classes and all three driver counts below occur.
    ASSERT_GT(Competitors.size(), 5);
    ClassLeaders.clear();
    // The space and the slash in these names matter: neither name can be used unchanged as both a
    // file name and a URL path segment, which the entry list test relies on.
    const int32_t classes[] = {FindOrAddClass("Pro Am", true), FindOrAddClass("A/B", true)};
    for (qsizetype i = 0; i < Competitors.size(); ++i) {
      TCompetitorInfo& car = Competitors[i];
      // Classes alternate by index and the number of drivers cycles 1, 2, 3. The car at index 4,
      // for example, gets "Pro Am" (4 % 2 = 0) and two drivers (4 % 3 = 1, so d runs from 0 to 1).
      car.ClassNr = classes[i % 2];
      car.Class = ClassLeaders[car.ClassNr].ClassName;
      car.TeamName = "Team " + car.Number;
      car.Sponsor = "Sponsor " + car.Number;
      car.TeamDrivers.clear();
      for (int d = 0; d <= int(i % 3); ++d) {
        TTeamDriver driver;
        driver.DisplayName = "Driver " + car.Number + "/" + QString::number(d);
        car.TeamDrivers.append(driver);
      }
    }
    // Taken after the teams, sponsors and drivers are filled in; ExpectEntriesBack compares
    // against this copy, which later changes to Competitors don't touch.
    race_ = Competitors;
  }
  // Blanks the three fields ExpectEntriesBack compares and leaves number and class in place, so a
  // later match has to come from lists that were read back.
  void ForgetEntries() {
    for (TCompetitorInfo& car : Competitors) {
      car.TeamName.clear();
      car.Sponsor.clear();
      car.TeamDrivers.clear();
    }
  }
  // Compares by index, so the cars must still be in their decoded order. The size checks come
  // first because they keep the indexing and the last() calls in range; DecodeRace gives each car
  // at least one driver.
  void ExpectEntriesBack() {
    ASSERT_EQ(Competitors.size(), race_.size());
    for (qsizetype i = 0; i < race_.size(); ++i) {
      const TCompetitorInfo& car = Competitors[i];
      EXPECT_EQ(car.TeamName, race_[i].TeamName) << car.Number.toStdString();
      EXPECT_EQ(car.Sponsor, race_[i].Sponsor) << car.Number.toStdString();
      ASSERT_EQ(car.TeamDrivers.size(), race_[i].TeamDrivers.size()) << car.Number.toStdString();
      EXPECT_EQ(car.TeamDrivers.last().DisplayName, race_[i].TeamDrivers.last().DisplayName);
    }
  }
  // Counts a signal's emissions.
  struct Count {
    int value = 0;
  };
  // The counter is shared between the caller and the connected lambda, so it stays valid whichever
  // goes first. Connect it before triggering the command, or an early emission is missed.
  template <typename Sender, typename Signal>
  std::shared_ptr<Count> Counting(Sender* sender, Signal signal) {
    auto count = std::make_shared<Count>();
    QObject::connect(sender, signal, sender, [count] { ++count->value; });
    return count;
  }
  // The value is a running total since Counting was called, not a number of new emissions: after a
  // first wait for 1, the second command on the same counter waits for 2.
  static bool WaitForNetwork(const std::shared_ptr<Count>& count, int value = 1) {
    return test::WaitFor([&] { return count->value >= value; }, 60000);
  }

  test::DecodedRace race_session_;
  test::TestCertificate certificate_;
  std::unique_ptr<test::HttpsTestServer> https_;
  QList<TCompetitorInfo> race_;
};

TEST_F(NetworkCommandsTest, EntryListsOfARaceAreSavedAndFetchedAndReadBackForEveryCar) {
  StartWithServers();
  DecodeRace();
  const QString saved = dir_.filePath("saved/EntryList.txt");
  QDir().mkpath(dir_.filePath("saved"));
  dialogs_.QueueFileName(saved);
  form_->Item("mnuSaveEntryList")->trigger();
  // Besides the chosen file, the save writes a text and an ini file for each class into the same
  // folder, with names made fit for the disk: "Pro Am" becomes Pro-Am and "A/B" becomes A_B.
  for (const char* name :
       {"EntryList.txt", "EntryList.ini", "Pro-Am.txt", "Pro-Am.ini", "A_B.txt", "A_B.ini"})
    ASSERT_TRUE(QFile::exists(dir_.filePath(QString("saved/") + name))) << name;

  // The web folder holds the saved lists, the class files under their own (encoded) names.
  for (const auto& [served, file] :
       std::initializer_list<std::pair<const char*, const char*>>{{"EntryList.txt", "EntryList.txt"},
                                                                  {"EntryList.ini", "EntryList.ini"},
                                                                  {"Pro%20Am.txt", "Pro-Am.txt"},
                                                                  {"Pro%20Am.ini", "Pro-Am.ini"},
                                                                  {"A%2FB.txt", "A_B.txt"},
                                                                  {"A%2FB.ini", "A_B.ini"}}) {
    // In the URL the class name is percent-encoded instead: the space becomes %20 and the slash
    // %2F, since a bare slash would split the path.
    https_->Serve(QString("/Logfiles/VantorCar/") + served,
                  {200, test::ReadAll(dir_.filePath(QString("saved/") + file))});
  }
  ForgetEntries();
  const auto done = Counting(form_.get(), &TfrmMain::NetworkTaskDone);
  form_->Item("mnuGetEntryList")->trigger();
  ASSERT_TRUE(WaitForNetwork(done));
  ExpectEntriesBack();
  EXPECT_EQ(test::ReadAll(DataFolder + "Pro-Am.ini"), test::ReadAll(dir_.filePath("saved/Pro-Am.ini")));
  // Ties the two namings together: the file fetched as A%2FB.ini must be reported as saved under
  // A_B.ini.
  EXPECT_EQ(
      form_->lstAnnouncements->item(0)->text(),
      "Downloaded " + https_->Url("/Logfiles/VantorCar/A%2FB.ini") + ", saved as " + DataFolder + "A_B.ini");

  // A list the server no longer has leaves the one on disk.
  https_->Serve("/Logfiles/VantorCar/Pro%20Am.ini", {404, "gone"});
  form_->Item("mnuGetEntryList")->trigger();
  ASSERT_TRUE(WaitForNetwork(done, 2));
  // The 404 reply has a body, "gone", which must not replace the list from the first fetch.
  EXPECT_EQ(test::ReadAll(DataFolder + "Pro-Am.ini"), test::ReadAll(dir_.filePath("saved/Pro-Am.ini")));
  EXPECT_TRUE(
      form_->lstAnnouncements
          ->findItems(https_->Url("/Logfiles/VantorCar/Pro%20Am.ini") + " not found.", Qt::MatchExactly)
          .size() == 1);
}

TEST_F(NetworkCommandsTest, TheUpdaterChecksDownloadsAndInstallsASignedPackage) {
  // sodium_init returns 0 the first time, 1 when the library is already initialised and -1 on
  // failure, so both 0 and 1 pass.
  ASSERT_GE(sodium_init(), 0);
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  // A fresh key pair for each run: the public half goes into the settings in base64, the secret
  // half signs the package below.
  crypto_sign_keypair(publicKey, secretKey);
  StartWithServers([&](IniFile& ini) {
    ini.WriteString("Updater", "PublicKey",
                    QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64());
  });
  TQuenbyUpdater& updater = *Forms.QuenbyUpdater;
  const QString program = dir_.filePath("program/tarvik");
  ASSERT_TRUE(test::WriteFile(program, "old program"));
  updater.ProgramPath = program;
  updater.currentversion = "5.9.0.0";
  updater.downloadpath = dir_.filePath("downloads");
  QDir().mkpath(updater.downloadpath);
  QStringList started;
  bool ended = false;
  // Starting a program and ending this one are replaced by recorders, so the installation neither
  // launches the fake package nor quits the test process.
  updater.StartProgram = [&](const QString& path, const QStringList& arguments) {
    started.append(path + " " + arguments.join(' '));
    return true;
  };
  updater.Terminate = [&] { ended = true; };

  const QByteArray package = "new program";
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_state state;
  // The multi-part API signs a hash of the data, and its signatures are not interchangeable with
  // those of the single-call crypto_sign_detached, so signing and verifying must use the same
  // form.
  crypto_sign_init(&state);
  crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(package.constData()),
                     quint64(package.size()));
  crypto_sign_final_create(&state, signature, nullptr, secretKey);
  https_->Serve("/updates/tarvik.txt", {200, "[Updater]\r\nVersion=5.10.0.0\r\ndate=06/30/2024\r\nURL=" +
                                                 https_->Url("/files/tarvik").toUtf8() + "\r\n"});
  https_->Serve("/files/tarvik", {200, package});
  // The signature is served at the package's URL plus ".sig", as raw bytes rather than base64.
  https_->Serve("/files/tarvik.sig",
                {200, QByteArray(reinterpret_cast<const char*>(signature), sizeof signature)});

  form_->Item("mnuAbout")->trigger();
  const auto finished = Counting(&updater, &TQuenbyUpdater::Finished);
  updater.btnCheckUpdate->click();
  ASSERT_TRUE(WaitForNetwork(finished));
  EXPECT_TRUE(https_->Requests().contains("/updates/tarvik.txt?version=5.9.0.0"))
      << https_->Requests().join(' ').toStdString();
  EXPECT_EQ(updater.labApplicationVersion->text(), "Current: 5.9.0.0. New version available: 5.10.0.0.");
  // click() does nothing on a disabled button, so each step first asserts that the previous one
  // enabled its button.
  ASSERT_TRUE(updater.btnDownloadUpdate->isEnabled());
  updater.btnDownloadUpdate->click();
  ASSERT_TRUE(WaitForNetwork(finished, 2));
  EXPECT_EQ(test::ReadAll(updater.downloadpath + "/tarvik"), package);
  ASSERT_TRUE(updater.btnInstallUpdate->isEnabled()) << updater.mmoUpdate->toPlainText().toStdString();
  updater.btnInstallUpdate->click();
  // Checked straight after the click without a wait: installation must finish inside the click
  // handler. The old program stays beside the new one, with its version added to the name.
  EXPECT_EQ(test::ReadAll(program), package);
  EXPECT_EQ(test::ReadAll(program + "_V5.9.0.0"), "old program");
  EXPECT_EQ(started, QStringList{program + " -UPDATING"});
  EXPECT_TRUE(ended);
}

TEST_F(NetworkCommandsTest, TheSupportPackageAsksAboutManyLogsAndIsSentOverFtps) {
  const QString root = dir_.filePath("ftp");
  QDir().mkpath(root + "/support");
  test::FtpsTestServer ftps(certificate_, root, "support", "secret");
  if (ftps.Port() == 0) GTEST_SKIP() << "pyftpdlib missing: scripts/setup installs it";
  StartWithServers();
  const QString config = DataFolder + "logging.config";
  ASSERT_TRUE(
      test::WriteFile(config, "[Support]\r\nHostName=127.0.0.1:" + QByteArray::number(ftps.Port()) +
                                  "\r\nUserName=support\r\nPassword=secret\r\nHostDirName=/support\r\n"));
  QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const auto done = Counting(form_.get(), &TfrmMain::NetworkTaskDone);

  // Nine logs go in without a second question; the program's own log counts among them.
  const int programLogs = int(LogFilesIn(LogPath).size());
  // Tops the folder up to nine logs. With one log already there, the loop writes race1.log to
  // race8.log.
  for (int i = programLogs; i < 9; ++i)
    ASSERT_TRUE(test::WriteFile(LogPath + "race" + QString::number(i) + ".log", "log"));
  // Answers are queued in the order the questions come up.
  dialogs_.QueueAnswer(YesButton);       // Include Log files?
  dialogs_.QueueAnswer(NoAnswerButton);  // Delete archive?
  form_->PackageAndSendFiles(nullptr);
  ASSERT_TRUE(WaitForNetwork(done));
  QStringList sent = QDir(root + "/support").entryList(QDir::Files);
  ASSERT_EQ(sent.size(), 1) << form_->lstAnnouncements->item(0)->text().toStdString();
  const QStringList entries = test::ZipEntryNames(root + "/support/" + sent.first());
  EXPECT_EQ(entries.filter(".log").size(), 9);
  EXPECT_TRUE(entries.contains("tarvik.ini"));
  // The configuration file holds the server's password, so it must not travel in the package.
  EXPECT_TRUE(entries.filter(".config").isEmpty());
  EXPECT_TRUE(form_->lstAnnouncements->item(0)->text().startsWith("File " + DataFolder));
  EXPECT_TRUE(form_->lstAnnouncements->item(0)->text().contains(" Sent to 127.0.0.1:"));
  EXPECT_TRUE(QFile::exists(DataFolder + sent.first())) << "kept when the user says No";
  // Clears the server folder so that the second run can again expect exactly one file.
  QFile::remove(root + "/support/" + sent.first());

  // Ten bring up the question; Cancel sends the package without logs.
  ASSERT_TRUE(test::WriteFile(LogPath + "race9.log", "log"));
  dialogs_.Clear();
  dialogs_.QueueAnswer(YesButton);
  dialogs_.QueueAnswer(CancelButton);
  dialogs_.QueueAnswer(YesButton);  // Delete archive?
  form_->PackageAndSendFiles(nullptr);
  ASSERT_TRUE(WaitForNetwork(done, 2));
  EXPECT_TRUE(dialogs_.Texts().contains(
      "There are 10 log files. Include all, last 7 days (OK) or just today (Ignore old)?"));
  sent = QDir(root + "/support").entryList(QDir::Files);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(test::ZipEntryNames(root + "/support/" + sent.first()).filter(".log").isEmpty());
  EXPECT_FALSE(QFile::exists(DataFolder + sent.first())) << "deleted when the user says Yes";
}

TEST_F(NetworkCommandsTest, WithoutASupportServerThePackageStaysAndTheUserIsToldWhere) {
  StartWithServers();
  const auto done = Counting(form_.get(), &TfrmMain::NetworkTaskDone);
  dialogs_.QueueAnswer(NoAnswerButton);  // Include Log files?
  form_->PackageAndSendFiles(nullptr);
  // The signal must come even though nothing is sent; otherwise this wait would run out.
  ASSERT_TRUE(WaitForNetwork(done));
  const QStringList archives = QDir(DataFolder).entryList({"*_debugfiles.zip"}, QDir::Files);
  ASSERT_EQ(archives.size(), 1);
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Please Send file:" + DataFolder + archives.first()));
}

}  // namespace
}  // namespace tarvik
