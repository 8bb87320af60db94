#pragma once
// The update's pieces that need no window: the update information the server sends, the check's
// address, the package's signature and the installation over the running program. A package is
// installed only when its detached signature ("<package>.sig", an Ed25519 signature of the file's
// SHA-512 digest) checks against the public key of [Updater] PublicKey; none is built in, so without
// a key nothing is installed. Only the program's own entry of a zip package is taken out, into a
// fresh folder; a file of another name is reported and never started.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvik {

// [Updater] of the server's answer.
struct UpdateInformation {
  QString version = QStringLiteral("N/A");  // "N/A" when the answer has none
  QString dateText;
  QDate date;  // invalid when dateText is not mm/dd/yyyy
  QString url;
};
UpdateInformation ParseUpdateInformation(const QByteArray& answer);

// The address of the update information: the server folder, the program's name with ".txt", and the
// running version as the only query ("?version=").
QString UpdateCheckUrl(const QString& server, const QString& programName, const QString& version);

// True when the detached signature of the file checks against the base64 public key; else false
// with the reason in error.
bool VerifyPackageSignature(const QString& file, const QString& signatureFile, const QString& publicKey,
                            QString* error);

struct InstallRequest {
  QString programPath;     // the running program
  QString currentVersion;  // names the backup: programPath + "_V" + currentVersion
  QString package;         // the downloaded program or zip package
  QString signatureFile;
  QString publicKey;
  QString extractFolder;  // a fresh, empty folder for a zip package's program
  // Starts the installed program with "-UPDATING"; false when it could not be started.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
};

struct InstallResult {
  QStringList log;  // the steps, as the updater window lists them
  QString message;  // a message to show the user, empty when none
  bool installed = false;
  bool started = false;  // the new program runs: this one must end
};

InstallResult InstallUpdate(const InstallRequest& request);

}  // namespace tarvik
