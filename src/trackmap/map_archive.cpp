/*
 * Unpacks the map files of a zip archive into one flat folder. Each entry passes a chain of
 * checks, first on its name, then on its file type, then on its size while it is read into memory;
 * the first check that fails supplies the reason stored in the skipped list. Only complete
 * contents reach the folder, and the caller is asked before a differing file is replaced. One bad
 * entry does not stop the rest.
 */
#include "trackmap/map_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>
#include <optional>

#include "common/install_location.h"

namespace tarvik {

namespace {

// Discarding closes the archive without writing anything back to it, on every return path.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

bool IsMapFileName(const QString& name) {
  return name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ||
         name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive);
}

// The file name an entry is taken out under, or the reason it is left in the archive.
std::optional<QString> EntryFileName(const QString& entry, QString& reason) {
  // Zip folders are entries whose names end in a slash. An entry without a readable name arrives
  // here as an empty string and is left out too.
  if (entry.isEmpty() || entry.endsWith(u'/')) {
    reason = QStringLiteral("a folder");
    return std::nullopt;
  }
  // The whole path is checked although only its last part is used. ".." counts only as a complete
  // path part, so "a..b.csv" passes and "../a.csv" does not.
  if (entry.startsWith(u'/') || entry.contains(u'\\') || entry.contains(u':') ||
      entry.split(u'/').contains(QStringLiteral(".."))) {
    reason = QStringLiteral("its path leaves the map folder");
    return std::nullopt;
  }
  const QString name = entry.section(u'/', -1);
  // The name is now bare: "maps/Oval.csv" has become "Oval.csv". Names with a leading dot, such as
  // "._Oval.csv", are left out despite their ending.
  if (!IsMapFileName(name) || name.startsWith(u'.')) {
    reason = QStringLiteral("not a map file");
    return std::nullopt;
  }
  return name;
}

bool IsLinkOrSpecial(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  // Attributes that cannot be read count as special, so the entry is refused.
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system != ZIP_OPSYS_UNIX) return false;
  // Unix archivers keep the file mode in the upper 16 bits. A mode of 0 records no type and is
  // accepted as a regular file.
  const mode_t mode = attributes >> 16;
  return mode != 0 && !S_ISREG(mode);
}

std::optional<QByteArray> ReadEntry(zip_t* archive, zip_uint64_t index, QString& reason) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    reason = QStringLiteral("unreadable");
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so the stated size cannot demand more memory than the
  // limit.
  if (stat.size > static_cast<zip_uint64_t>(kMaxMapEntryBytes)) {
    reason = QStringLiteral("larger than a map file can be");
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) {
    reason = QStringLiteral("unreadable");
    return std::nullopt;
  }
  QByteArray data(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
  const zip_int64_t read = zip_fread(file, data.data(), stat.size);
  char extra = 0;
  const bool longer = zip_fread(file, &extra, 1) > 0;  // more than the directory said: refused
  zip_fclose(file);
  if (read != static_cast<zip_int64_t>(stat.size) || longer) {
    reason = QStringLiteral("unreadable");
    return std::nullopt;
  }
  return data;
}

// False also when the file is missing or cannot be opened; the size comparison spares reading a
// file that must differ.
bool SameContents(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.size() == data.size() && file.readAll() == data;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
// the old file intact.
bool WriteFile(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

}  // namespace

MapArchiveExtraction ExtractMapArchive(const QString& archivePath, const QString& folder,
                                       const std::function<bool(const QString&)>& replaceExisting) {
  MapArchiveExtraction result;
  int error = 0;
  Archive archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error));
  if (!archive) {
    result.error = QStringLiteral("The archive %1 cannot be read.").arg(archivePath);
    return result;
  }
  const QString target = IncludeTrailingSlash(folder);
  QDir().mkpath(target);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString entry = QString::fromUtf8(zip_get_name(archive.get(), index, 0));
    QString reason;
    std::optional<QString> name = EntryFileName(entry, reason);
    if (name && IsLinkOrSpecial(archive.get(), index)) {
      reason = QStringLiteral("a link or special file");
      name.reset();
    }
    std::optional<QByteArray> data;
    if (name) data = ReadEntry(archive.get(), index, reason);
    if (!data) {
      result.skipped.append(entry + " (" + reason + ")");
      continue;
    }
    const QString path = target + *name;
    // The order of the tests matters: the caller is asked only about an existing file with
    // different contents. Two entries with the same file name in different archive folders meet
    // here as well.
    const bool keepOld = QFileInfo::exists(path) && !SameContents(path, *data) && !replaceExisting(*name);
    if (!keepOld && !SameContents(path, *data) && !WriteFile(path, *data)) {
      result.skipped.append(entry + " (cannot be written to the map folder)");
      continue;
    }
    // Reached also when the old file was kept or was already identical, so mapFile names the file
    // in the folder either way.
    if (result.mapFile.isEmpty() && name->endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
      result.mapFile = path;
  }
  return result;
}

}  // namespace tarvik
