// The updater's pieces without a window: downloads over HTTPS from a local server with a certificate
// the test makes, the update information, and installing a signed package into a temporary program
// folder.
#include "shell/update_package.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/zip_entries.h"
#include "file_helpers.h"
#include "https_test_server.h"
#include "shell/update_check.h"
#include "shell/web_transfer.h"

namespace tarvik {
namespace {

using test::HttpsTestServer;

// A signing key pair; the public key as the settings keep it (base64).
struct SigningKey {
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
  SigningKey() {
    // sodium_init answers 0 the first time, 1 when it has already run and -1 on failure, so a
    // second key pair in the same process still passes.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey, secretKey);
  }
  QString PublicKey() const {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64());
  }
  // Writes file + ".sig" the way the maker's release signs a package.
  void Sign(const QString& file) const {
    const QByteArray content = test::ReadAll(file);
    crypto_sign_state state;
    // The init, update and final calls make libsodium's multi-part signature, which signs a hash
    // of the content. It differs from what the one-shot crypto_sign_detached gives for the same
    // bytes, so the signing and checking sides must use the same scheme.
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(content.constData()),
                       quint64(content.size()));
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr, secretKey);
    // The signature is stored as raw bytes, not base64. An existing ".sig" is meant to be
    // overwritten, which lets a test sign the same package again with another key.
    ASSERT_TRUE(test::WriteFile(file + ".sig",
                                QByteArray(reinterpret_cast<const char*>(signature), sizeof signature)));
  }
};

// A zip package holding the files under their names.
void MakePackage(const QString& archive, const QList<std::pair<QString, QByteArray>>& files,
                 const QString& folder) {
  int code = 0;
  // ZIP_TRUNCATE drops what an archive of that name held, so the package has just the entries
  // given here.
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, content] : files) {
    // The hash of the entry name gives a flat file name, so an entry such as "bin/TARVIK" needs no
    // subfolder for its source.
    const QString source = folder + "/source_" + QString::number(qHash(name));
    ASSERT_TRUE(test::WriteFile(source, content));
    ASSERT_TRUE(AddFileToZip(zip, source, name));
  }
  // libzip writes the archive in zip_close. A package must therefore be closed before it is
  // signed, and a failed write shows up here, not while entries are added.
  ASSERT_EQ(zip_close(zip), 0);
}

// Shared ground for the download, check and install tests: a local HTTPS server and a temporary
// folder per test, so no test sees another's files.
class UpdatePackageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    certificate_ = test::MakeTestCertificate(dir_.path());
    // Without a certificate the server is never made and server_ stays null. The skip returns from
    // this SetUp only, so a derived SetUp has to ask IsSkipped itself.
    if (certificate_.certFile.isEmpty()) GTEST_SKIP() << "openssl missing: scripts/setup installs it";
    server_ = std::make_unique<HttpsTestServer>(certificate_);
    // The test's own certificate serves as the authority. Options without it make the same server
    // one that the download refuses.
    options_.caFile = certificate_.certFile;
    options_.timeoutSeconds = 20;
    QDir().mkpath(downloads());
  }
  QString downloads() const { return dir_.filePath("downloads"); }

  // Members are destroyed in reverse order, so the server goes before the folder that holds its
  // certificate.
  QTemporaryDir dir_;
  test::TestCertificate certificate_;
  std::unique_ptr<HttpsTestServer> server_;
  WebOptions options_;
};

// Two good downloads set up a known state, "second" in place and "first" as backup, and each
// refused download afterwards must leave exactly that state.
TEST_F(UpdatePackageTest, OnlyACompleteAnswerFromACheckedServerReplacesTheFile) {
  const QString target = downloads() + "/tarvik.zip";
  server_->Serve("/tarvik.zip", {200, "first"});
  DownloadResult got = DownloadReplacing(server_->Url("/tarvik.zip"), downloads(), "tarvik.zip", options_);
  EXPECT_EQ(got.file, target);
  EXPECT_EQ(test::ReadAll(target), "first");

  // A second download keeps the first as ".bak".
  server_->Serve("/tarvik.zip", {200, "second"});
  // The backup's name swaps the suffix: tarvik.zip becomes tarvik.bak, not tarvik.zip.bak.
  got = DownloadReplacing(server_->Url("/tarvik.zip"), downloads(), "tarvik.zip", options_);
  EXPECT_EQ(test::ReadAll(target), "second");
  EXPECT_EQ(test::ReadAll(downloads() + "/tarvik.bak"), "first");

  // An error page, an answer cut short, a server without an authority we know and a plain http
  // address: nothing replaced and no ".tmp" left.
  const auto refused = [&](const QString& url, const WebOptions& options) {
    // The target name is the same whatever the address, so a wrongly accepted answer would
    // overwrite tarvik.zip and fail the content checks below.
    const DownloadResult result = DownloadReplacing(url, downloads(), "tarvik.zip", options);
    EXPECT_TRUE(result.file.isEmpty()) << url.toStdString();
    EXPECT_FALSE(result.error.isEmpty()) << url.toStdString();
    EXPECT_EQ(test::ReadAll(target), "second");
    EXPECT_EQ(test::ReadAll(downloads() + "/tarvik.bak"), "first");
    EXPECT_FALSE(QFile::exists(downloads() + "/tarvik.tmp"));
  };
  server_->Serve("/missing.zip", {404, "<html>not found</html>"});
  refused(server_->Url("/missing.zip"), options_);
  // The third value makes the server break off its answer. The status is still 200, so the status
  // alone can't tell that the file is incomplete.
  server_->Serve("/cut.zip", {200, "cut short", true});
  refused(server_->Url("/cut.zip"), options_);
  // This address still serves a complete "second" with status 200; just the missing authority in
  // the default options is left to cause the refusal.
  refused(server_->Url("/tarvik.zip"), WebOptions{});
  refused("http://127.0.0.1:" + QString::number(server_->Port()) + "/tarvik.zip", options_);
}

TEST_F(UpdatePackageTest, TheCheckSendsTheVersionOnlyAndReadsTheAnswer) {
  server_->Serve("/updates/tarvik.txt",
                 {200, "[Updater]\r\nVersion=5.10.0.0\r\ndate=06/30/2024\r\nURL=https://x/tarvik.zip\r\n"});
  QByteArray answer;
  const QString url = UpdateCheckUrl(server_->Url("/updates"), "tarvik", "5.9.0.0");
  ASSERT_TRUE(HttpsGetText(url, answer, options_).ok);
  // The whole request list is compared, so an extra parameter or a second request would fail too.
  EXPECT_EQ(server_->Requests(), QStringList{"/updates/tarvik.txt?version=5.9.0.0"});
  const UpdateInformation info = ParseUpdateInformation(answer);
  EXPECT_EQ(info.version, "5.10.0.0");
  // The date is read as month/day/year. The same day written 2024-06-30 gives an invalid date, as
  // the last check shows.
  EXPECT_EQ(info.date, QDate(2024, 6, 30));
  EXPECT_EQ(info.url, "https://x/tarvik.zip");
  // An answer without the expected section yields the version text "N/A" instead of an empty one.
  EXPECT_EQ(ParseUpdateInformation("<html>maintenance</html>").version, "N/A");
  EXPECT_FALSE(ParseUpdateInformation("[Updater]\nVersion=1.0.0.0\ndate=2024-06-30\n").date.isValid());
}

// Adds an installed program with the content "old program" and a ready request, so each test has
// to supply just the package and its signature.
class InstallTest : public UpdatePackageTest {
 protected:
  void SetUp() override {
    UpdatePackageTest::SetUp();
    // A skip in the base SetUp doesn't end this one; without the return the setup would go on for
    // a test that won't run.
    if (IsSkipped()) return;
    QDir().mkpath(dir_.filePath("bin"));
    program_ = dir_.filePath("bin/tarvik");
    ASSERT_TRUE(test::WriteFile(program_, "old program"));
    request_.programPath = program_;
    request_.currentVersion = "5.64.0.847";
    request_.publicKey = key_.PublicKey();
    request_.extractFolder = extract_.path();
    // The start is recorded instead of carried out, so no process is launched and a test can check
    // the exact command line. Returning true reports a successful start.
    request_.startProgram = [this](const QString& program, const QStringList& arguments) {
      started_.append(program + " " + arguments.join(' '));
      return true;
    };
  }
  // Sets the package and its ".sig" only. The other request fields keep what a test changed, such
  // as a cleared key, until the test puts them back.
  InstallResult Install(const QString& package) {
    request_.package = package;
    request_.signatureFile = package + ".sig";
    return InstallUpdate(request_);
  }

  SigningKey key_;
  // Kept apart from dir_, so a listing of this folder shows nothing but what the install left
  // behind.
  QTemporaryDir extract_;
  QString program_;
  InstallRequest request_;
  QStringList started_;
};

TEST_F(InstallTest, ASignedPackageReplacesTheProgramAndStartsIt) {
  const QString package = downloads() + "/tarvik.zip";
  // The entry lies in a subfolder and is in capitals, yet has to be taken as the program "tarvik";
  // readme.txt must be passed over.
  MakePackage(package, {{"readme.txt", "notes"}, {"bin/TARVIK", "new program"}}, dir_.path());
  key_.Sign(package);
  // The backup name is the program path, "_V" and the current version. With that name already in
  // use, the older backup has to go before the running version can take it.
  ASSERT_TRUE(test::WriteFile(program_ + "_V5.64.0.847", "an older backup"));

  const InstallResult result = Install(package);
  EXPECT_TRUE(result.installed) << result.log.join('\n').toStdString();
  EXPECT_EQ(test::ReadAll(program_), "new program");
  EXPECT_EQ(test::ReadAll(program_ + "_V5.64.0.847"), "old program");
  EXPECT_TRUE(QFileInfo(program_).isExecutable());
  EXPECT_EQ(started_, QStringList{program_ + " -UPDATING"});
  EXPECT_TRUE(
      result.log.contains("Previous version backup found. Delete backup file: " + program_ + "_V5.64.0.847"));
  // Only the program left the package.
  EXPECT_EQ(QDir(extract_.path()).entryList(QDir::Files), QStringList{});
  EXPECT_FALSE(QFile::exists(dir_.filePath("bin/readme.txt")));
}

// The cases build on each other through the same package and ".sig" file, so their order matters.
TEST_F(InstallTest, AnUnsignedOrStrangePackageChangesNothingAndStartsNothing) {
  const QString package = downloads() + "/tarvik.zip";
  MakePackage(package, {{"tarvik", "new program"}}, dir_.path());
  const auto unchanged = [&](const InstallResult& result, const QString& why) {
    EXPECT_FALSE(result.installed) << why.toStdString();
    EXPECT_EQ(test::ReadAll(program_), "old program") << why.toStdString();
    EXPECT_TRUE(started_.isEmpty()) << why.toStdString();
  };
  // No ".sig" has been written yet at this point.
  unchanged(Install(package), "no signature");
  SigningKey other;
  other.Sign(package);
  unchanged(Install(package), "signed by another key");
  // The signature is right from here on, so the cleared key alone must stop the install.
  key_.Sign(package);
  request_.publicKey.clear();
  unchanged(Install(package), "no key set");
  // With the key back, the next package passes the signature check and is stopped by its program's
  // name.
  request_.publicKey = key_.PublicKey();

  // A package whose program has another name: reported with both names, never started.
  const QString renamed = downloads() + "/other.zip";
  MakePackage(renamed, {{"Installer", "a different program"}}, dir_.path());
  key_.Sign(renamed);
  const InstallResult different = Install(renamed);
  unchanged(different, "another name");
  EXPECT_EQ(different.message, "Different filename: Installer<>tarvik (" + program_ + ")");
}

TEST(UpdateVersionTest, VersionsCompareAsNumbersWithMissingPartsAsZero) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"5.10.0.0", "5.9.0.0", true}, {"5.9.0.0", "5.10.0.0", false}, {"5.64.0.1", "5.64.0", true},
      {"5.64.0", "5.64.0.0", false}, {"1.2.3.4", "1.2.3.4", false},  {"x", "1.0.0.0", false},
      {"2.0.0.0", "1.0.0.x", false}, {"1.0.0.1", "", true},
  };
  for (const auto& [offered, current, newer] : cases)
    EXPECT_EQ(IsNewerVersion(offered, current), newer) << offered << " vs " << current;
  EXPECT_EQ(NewVersionText({"1.1.0.0", "05/26/2024", {}}, "1.0.0.0"),
            "New Version Available. Updated 05/26/2024 V1.1.0.0 vs Current Version V1.0.0.0.");
}

}  // namespace
}  // namespace tarvik
