#pragma once
// Small file helpers of the tests: whole files read and written, and the entry names of a zip archive.
#include <zip.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace tarvik::test {

// The file's bytes, or "<missing>".
inline QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes the file anew, making its folder; false when it could not be written.
inline bool WriteFile(const QString& fileName, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(fileName).absolutePath());
  QFile file(fileName);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The names of the archive's entries in their order, or "<unreadable>".
inline QStringList ZipEntryNames(const QString& archive) {
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!zip) return {"<unreadable>"};
  QStringList names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    names.append(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)));
  zip_discard(zip);
  return names;
}

}  // namespace tarvik::test
