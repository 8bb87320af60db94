/*
 * Inspects, extracts and adds single entries of a libzip archive. The functions keep no state and
 * do not call one another: ExtractZipEntry tests neither name nor type, so a caller must run those
 * checks first.
 */
#include "common/zip_entries.h"

#include <sys/stat.h>

#include <QFile>
#include <QStringList>
#include <limits>

namespace tarvik {

bool ZipEntryLeavesFolder(const QString& entry) {
  // Whole steps are compared, so "a/../b" is refused although it ends inside the folder, while
  // "a..b/c" passes.
  return entry.startsWith(u'/') || entry.contains(u'\\') || entry.contains(u':') ||
         entry.split(u'/').contains(QStringLiteral(".."));
}

bool IsLinkOrSpecialEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // An entry whose attributes cannot be read counts as special, so a failure here leads to
  // refusal.
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system != ZIP_OPSYS_UNIX) return false;
  // Archivers that record only the permission bits leave the type bits 0: a regular file.
  const mode_t type = (attributes >> 16) & S_IFMT;
  // The Unix mode sits in the upper 16 bits: 0xA1FF0000 gives octal 120777, type 120000, a
  // symbolic link.
  return type != 0 && type != S_IFREG;
}

bool IsExecutableEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IXUSR) != 0;
}

qint64 ZipEntrySize(zip_t* archive, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return -1;
  // A larger unsigned size would turn negative when converted and could pass for the "no size"
  // answer.
  return stat.size > zip_uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                      : qint64(stat.size);
}

bool ExtractZipEntry(zip_t* archive, zip_uint64_t index, const QString& path, QString& error,
                     qint64 maxBytes) {
  QFile out(path);
  // NewOnly makes the open fail on an existing file, and returning here keeps out.remove() away
  // from it.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    error = QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
    return false;
  }
  const QString name = QString::fromUtf8(zip_get_name(archive, index, 0));
  const QString unreadable = QStringLiteral("The entry %1 of the archive cannot be read.").arg(name);
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  QString reason = entry == nullptr ? unreadable : QString();
  qint64 total = 0;
  QByteArray chunk(1 << 16, Qt::Uninitialized);
  while (reason.isEmpty()) {
    const zip_int64_t read = zip_fread(entry, chunk.data(), zip_uint64_t(chunk.size()));
    if (read == 0) break;
    total += read;
    // The limit is tested before the write: with maxBytes 100000 a first chunk of 65536 is
    // written, and a second full one is refused unwritten. Flushing each chunk brings a full disk
    // to light here, not when the file closes.
    if (read < 0)
      reason = unreadable;
    else if (maxBytes >= 0 && total > maxBytes)
      reason =
          QStringLiteral("The entry %1 of the archive holds more than %2 bytes.").arg(name).arg(maxBytes);
    else if (out.write(chunk.constData(), read) != read || !out.flush())
      reason = QStringLiteral("%1 cannot be written: %2").arg(path, out.errorString());
  }
  if (entry) zip_fclose(entry);
  if (reason.isEmpty()) return true;
  error = reason;
  out.remove();
  return false;
}

bool AddFileToZip(zip_t* archive, const QString& file, const QString& entryName) {
  // libzip reads the file only when the archive is written out, so it must stay in place until
  // zip_close.
  zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
  if (source == nullptr) return false;
  const zip_int64_t index = zip_file_add(archive, entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // The archive takes over the source only when adding succeeds; otherwise it still has to be
    // freed here.
    zip_source_free(source);
    return false;
  }
  return zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) == 0;
}

}  // namespace tarvik
