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
  const mode_t mode = attributes >> 16;
  return mode != 0 && !S_ISREG(mode);
}

}  // namespace tarvik
