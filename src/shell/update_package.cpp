/*
 * Checks a downloaded update and puts it in place of the running program. InstallUpdate drives the
 * steps in a fixed order: signature check, unpacking, name check, backup of the old program, move
 * of the new one, restart. A refusal in the first three ends the run before the program file is
 * touched, and the steps add their lines to the log in InstallResult. ParseUpdateInformation and
 * UpdateCheckUrl serve the check for a new version and share no state with the installation.
 */
#include "shell/update_package.h"

#include <sodium.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <memory>
#include <optional>

#include "common/zip_entries.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

using Archive = std::unique_ptr<zip_t, ZipArchiveCloser>;

// The entry of the package that is the program: the one named like it, else the first one marked
// executable, else the first file. Entries that would leave the folder, links and folders never count.
std::optional<zip_uint64_t> ProgramEntry(zip_t* archive, const QString& programName) {
  std::optional<zip_uint64_t> executable;
  std::optional<zip_uint64_t> first;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString name = QString::fromUtf8(zip_get_name(archive, index, 0));
    if (name.endsWith(u'/') || ZipEntryLeavesFolder(name) || IsLinkOrSpecialEntry(archive, index)) continue;
    if (name.section(u'/', -1).compare(programName, Qt::CaseInsensitive) == 0) return index;
    if (!executable && IsExecutableEntry(archive, index)) executable = index;
    if (!first) first = index;
  }
  // Reached only when no entry has the program's name, so an entry returned here fails
  // InstallUpdate's name check. The user then reads which file the package held, not just that it
  // held no program.
  return executable ? executable : first;
}

// The program of the package: the package itself, or its program entry taken into the folder.
QString UnpackProgram(const InstallRequest& request, InstallResult& result) {
  const QString name = QFileInfo(request.package).fileName();
  if (!name.endsWith(QLatin1String(".zip"))) return request.package;
  result.log.append("Decompressing " + name);
  int code = 0;
  // A zip that cannot be opened gives a null archive, which skips ProgramEntry and ends in the
  // same log line as a package without a program.
  Archive archive(zip_open(QFile::encodeName(request.package).constData(), ZIP_RDONLY, &code));
  const std::optional<zip_uint64_t> entry =
      archive ? ProgramEntry(archive.get(), QFileInfo(request.programPath).fileName()) : std::nullopt;
  if (!entry) {
    result.log.append("*** " + name + " holds no program.");
    return {};
  }
  // Only the last part of the entry's name is kept: bin/Tarvik.exe is written as Tarvik.exe
  // straight into extractFolder, whatever folders the zip has.
  const QString path =
      QDir(request.extractFolder)
          .filePath(QString::fromUtf8(zip_get_name(archive.get(), *entry, 0)).section(u'/', -1));
  QString error;
  if (!ExtractZipEntry(archive.get(), *entry, path, error)) {
    result.log.append("*** " + error);
    return {};
  }
  return path;
}

}  // namespace

UpdateInformation ParseUpdateInformation(const QByteArray& answer) {
  IniFile ini;
  ini.SetText(QString::fromUtf8(answer));
  UpdateInformation info;
  info.version = ini.ReadString(QStringLiteral("Updater"), QStringLiteral("Version"), QStringLiteral("N/A"));
  info.dateText = ini.ReadString(QStringLiteral("Updater"), QStringLiteral("date"), {});
  // MM and dd demand two digits, so a one-digit month leaves date invalid while dateText still
  // holds what the server sent.
  info.date = QDate::fromString(info.dateText, QStringLiteral("MM/dd/yyyy"));
  info.url = ini.ReadString(QStringLiteral("Updater"), QStringLiteral("URL"), {});
  return info;
}

QString UpdateCheckUrl(const QString& server, const QString& programName, const QString& version) {
  QString folder = server.trimmed();
  if (!folder.endsWith(u'/')) folder += u'/';
  // Encoding keeps a space or plus sign in the version from changing the query: server "upd",
  // program "Tarvik.exe" and version " 1.2 b " give "upd/Tarvik.txt?version=1.2%20b".
  return folder + QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(programName).completeBaseName())) +
         ".txt?version=" + QString::fromLatin1(QUrl::toPercentEncoding(version.trimmed()));
}

bool VerifyPackageSignature(const QString& file, const QString& signatureFile, const QString& publicKey,
                            QString* error) {
  const auto fail = [error](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // sodium_init returns 1 when the library is already set up, so only a negative value is a
  // failure and repeated checks work.
  if (sodium_init() < 0) return fail(QStringLiteral("the signature check cannot start"));
  const QByteArray key = QByteArray::fromBase64(publicKey.trimmed().toLatin1());
  // fromBase64 skips characters that are not base64, so a damaged key shows up here as a length
  // other than 32 bytes.
  if (key.size() != crypto_sign_PUBLICKEYBYTES) return fail(QStringLiteral("no update signing key is set"));
  QFile signatureSource(signatureFile);
  if (!signatureSource.open(QIODevice::ReadOnly)) return fail(signatureFile + " cannot be read");
  // The signature may be stored raw or as base64. Exactly 64 bytes are taken as raw; the base64
  // form has 88 characters, which with a line break still fits the 256 bytes read.
  QByteArray signature = signatureSource.read(4 * crypto_sign_BYTES);
  if (signature.size() != crypto_sign_BYTES) signature = QByteArray::fromBase64(signature.trimmed());
  if (signature.size() != crypto_sign_BYTES) return fail(signatureFile + " is no signature");
  QFile package(file);
  if (!package.open(QIODevice::ReadOnly)) return fail(file + " cannot be read");
  crypto_sign_state state;
  crypto_sign_init(&state);
  QByteArray chunk(1 << 16, Qt::Uninitialized);
  qint64 read = 0;
  while ((read = package.read(chunk.data(), chunk.size())) > 0)
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()), quint64(read));
  // read is 0 at the end of the file and negative on an error. Without this test a broken read
  // would be reported as a signature that does not match.
  if (read < 0) return fail(file + " cannot be read");
  // The init, update and final calls verify a signature of the file's digest. One made over the
  // plain file with crypto_sign_detached does not pass.
  if (crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char*>(signature.constData()),
                               reinterpret_cast<const unsigned char*>(key.constData())) != 0)
    return fail(QStringLiteral("the signature does not match the package"));
  return true;
}

InstallResult InstallUpdate(const InstallRequest& request) {
  InstallResult result;
  const QString name = QFileInfo(request.package).fileName();
  const QString program = request.programPath;
  result.log.append("Installing " + name);
  QString problem;
  // This comes before UnpackProgram, so a package that fails the check is never opened as a zip
  // and nothing is extracted from it.
  if (!VerifyPackageSignature(request.package, request.signatureFile, request.publicKey, &problem)) {
    result.log.append("*** " + name + " is not installed: " + problem + ".");
    result.message = "The update " + name + " is not installed: " + problem + ".";
    return result;
  }
  const QString unpacked = UnpackProgram(request, result);
  if (unpacked.isEmpty()) return result;
  const QString newName = QFileInfo(unpacked).fileName();
  if (newName.compare(QFileInfo(program).fileName(), Qt::CaseInsensitive) != 0) {
    result.message =
        "Different filename: " + newName + "<>" + QFileInfo(program).fileName() + " (" + program + ")";
    result.log.append(result.message);
    return result;
  }
  result.log.append("Updating " + newName);
  const QString backup = program + "_V" + request.currentVersion;
  // QFile::rename does not overwrite, so a backup left from an earlier update to the same version
  // would block the rename below. Tarvik.exe at version 1.2 is kept as Tarvik.exe_V1.2.
  if (QFileInfo::exists(backup)) {
    const QString text = "Previous version backup found. Delete backup file: " + backup;
    result.log.append(QFile::remove(backup) ? text : "*** " + text + " failed.");
  }
  const QString renameText =
      "Previous version found. Rename previous version to backup file from: " + program + " to " + backup;
  // A failure here does not end the run. If the old program is still in place, the next rename
  // refuses to overwrite it and the update stops there; if there was none, the new file simply
  // takes its name.
  const bool keptOld = QFile::rename(program, backup);
  result.log.append(keptOld ? renameText : "*** " + renameText + " failed.");
  const QString moveText = "Rename downloaded file from: " + unpacked + " to " + program;
  if (!QFile::rename(unpacked, program)) {
    result.log.append("*** " + moveText + " failed.");
    // Only a program that was really moved away is brought back.
    if (keptOld) QFile::rename(backup, program);
    result.log.append("Updated file (" + program + " not found. Revert back to previous version.");
    result.message = "The update cannot be written to " + QFileInfo(program).absolutePath() +
                     ". Please install it as a user who may write there.";
    return result;
  }
  // A downloaded or extracted file may lack the execute bits, without which Unix systems refuse to
  // start it. They are added to the permissions it already has.
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeUser |
                                     QFileDevice::ExeGroup | QFileDevice::ExeOther);
  result.log.append(moveText + ". Update software.");
  result.installed = true;
  result.log.append(QStringLiteral("Restarting Application"));
  // installed is already true here, so a failed start, or no startProgram at all, still reports an
  // installed update with started false.
  result.started = request.startProgram && request.startProgram(program, {QStringLiteral("-UPDATING")});
  if (result.started) {
    result.log.append(QStringLiteral(
        "If this window does not close within 30 seconds, please close the program manually."));
  } else {
    result.log.append("*** " + program + " could not be started. Please start it by hand.");
  }
  return result;
}

}  // namespace tarvik
