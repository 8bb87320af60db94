#include "common/zip_entries.h"

#include <sys/stat.h>

#include <QStringList>

namespace tarvik {

bool ZipEntryLeavesFolder(const QString& entry) {
  return entry.startsWith(u'/') || entry.contains(u'\\') || entry.contains(u':') ||
         entry.split(u'/').contains(QStringLiteral(".."));
}

bool IsLinkOrSpecialEntry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system != ZIP_OPSYS_UNIX) return false;
  // Archivers that record only the permission bits leave the type bits 0: a regular file.
  const mode_t type = (attributes >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG;
}

}  // namespace tarvik
