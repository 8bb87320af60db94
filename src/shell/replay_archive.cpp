/*
 * Takes a single log out of a zip archive. FindEntry searches for a .log entry and, failing that,
 * goes through the archive again for .txt; both passes add to one list of refused entries, which
 * becomes the error only when neither finds a usable one.
 */
#include "shell/replay_archive.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <memory>
#include <optional>

#include "common/zip_entries.h"

namespace tarvik {

namespace {

using Archive = std::unique_ptr<zip_t, ZipArchiveCloser>;

// The first entry whose name ends in `suffix` and that may be taken out; each one passed over for
// safety is named in `refused` with the reason.
std::optional<zip_uint64_t> FindEntry(zip_t* archive, QLatin1StringView suffix, QStringList& refused) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const QString name = QString::fromUtf8(zip_get_name(archive, index, 0));
    // The suffix is tested first, so refused names only entries that would have qualified as logs.
    if (!name.endsWith(suffix, Qt::CaseInsensitive) || name.endsWith(u'/')) continue;
    if (ZipEntryLeavesFolder(name))
      refused << name + QStringLiteral(" (its name leads out of the folder)");
    else if (IsLinkOrSpecialEntry(archive, index))
      refused << name + QStringLiteral(" (a link or special file)");
    else
      return index;
  }
  return std::nullopt;
}

}  // namespace

ReplayArchiveEntry ExtractReplayLog(const QString& archivePath, const QString& folder) {
  ReplayArchiveEntry result;
  int code = 0;
  Archive archive(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
  if (!archive) {
    result.error = QStringLiteral("The archive %1 cannot be read.").arg(archivePath);
    return result;
  }
  QStringList refused;
  std::optional<zip_uint64_t> index = FindEntry(archive.get(), QLatin1StringView(".log"), refused);
  if (!index) index = FindEntry(archive.get(), QLatin1StringView(".txt"), refused);
  if (!index) {
    // With no log and nothing refused, both fileName and error stay empty.
    if (!refused.isEmpty())
      result.error =
          QStringLiteral("No log in the archive can be taken out: ") + refused.join(QStringLiteral(", "));
    return result;
  }
  // Only the part after the last slash is kept: logs/day1/race.log is written as race.log directly
  // in the folder.
  const QString name = QString::fromUtf8(zip_get_name(archive.get(), *index, 0)).section(u'/', -1);
  const QString path = QDir(folder).filePath(name);
  // The file name is set only after a successful extraction.
  if (ExtractZipEntry(archive.get(), *index, path, result.error)) result.fileName = path;
  return result;
}

}  // namespace tarvik
