#pragma once
// Map files for the track map tests: a map folder of its own (MapPath points at it), outline texts
// of any size and zip archives built entry by entry. The outlines and the model are emptied after
// each test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "trackmap/track_outline.h"

namespace tarvik::test {

// An oval outline of `points` lines, one per metre ("i,i,x,y"), with the given line end.
inline QByteArray OvalMapText(int points, const char* lineEnd = "\r\n") {
  QByteArray text;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points;
    text += QByteArray::number(i) + ',' + QByteArray::number(i) + ',' +
            QByteArray::number(800 * std::cos(a), 'f', 2) + ',' +
            QByteArray::number(400 * std::sin(a), 'f', 2) + lineEnd;
  }
  return text;
}

struct ZipEntry {
  QByteArray name;
  QByteArray data;
  bool link = false;  // stored as a symbolic link pointing at data
};

inline bool WriteZip(const QString& path, const QList<ZipEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) return false;
  for (const ZipEntry& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.data.constData(), entry.data.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(source);
      zip_discard(archive);
      return false;
    }
    const zip_uint32_t mode = (entry.link ? S_IFLNK | 0777 : S_IFREG | 0644);
    zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << 16);
  }
  return zip_close(archive) == 0;
}

inline bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

class MapFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ResetTrackOutlines();
    ASSERT_TRUE(folder_.isValid());
    MapPath = folder_.path() + "/";
    InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    ResetTrackOutlines();
    ResetModelGlobals();
  }
  QString Path(const QString& name) const { return MapPath + name; }

  QTemporaryDir folder_;
  ScriptedDialogs dialogs_;
};

}  // namespace tarvik::test
