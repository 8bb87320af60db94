// The settings archive: what an export takes and what an import lets into the data folder.
#include "shell/settings_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/zip_entries.h"
#include "file_helpers.h"
#include "random_bytes.h"

namespace tarvik {
namespace {

// An archive of the entries; a link entry when the content starts with "link:".
void MakeArchive(const QString& archive, const QList<std::pair<QString, QByteArray>>& entries) {
  int code = 0;
  // ZIP_TRUNCATE starts from an empty archive even when the path exists, so a test can build one
  // case after another under the same name.
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(zip, nullptr);
  // With a last argument of 0, zip_source_buffer neither copies nor frees the bytes, and libzip
  // reads them only in zip_close. This list keeps them alive until then; when it grows, the
  // arrays' own buffers stay where they are.
  QList<QByteArray> keep;
  for (const auto& [name, content] : entries) {
    keep.append(content);
    zip_source_t* source =
        zip_source_buffer(zip, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // A failed assertion leaves only this helper: the calling test runs on.
    ASSERT_GE(index, 0);
    // Stored uncompressed, an entry's content stands in the archive byte for byte, which lets
    // AFailedImportChangesNothing find and alter it there.
    zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    // Unix file modes sit in the upper 16 bits of the external attributes, hence the shift. The
    // "link:" prefix stays part of the entry's content.
    if (content.startsWith("link:"))
      zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

// The data folder is a subfolder of the temporary directory and the archives lie beside it. An
// entry that escaped with "../" would still land inside the temporary directory, and the archive
// does not count when the data folder is listed.
class SettingsArchiveTest : public testing::Test {
 protected:
  QString Data(const QString& name) const { return dir_.filePath("data/" + name); }
  QTemporaryDir dir_;
};

TEST_F(SettingsArchiveTest, AnExportTakesTheSettingsFilesButNoUploadConfigurationOrSubfolder) {
  // The last three must stay out: a logging configuration, a file of another type, and an .ini
  // that only its subfolder rules out.
  for (const char* name : {"tarvik.ini", "tarvik_RaceOval.ini", "PopUpGraph.tee", "grid.dbg", "order.fields",
                           "tarvik_logging.config", "notes.txt", "Logfiles/race.ini"}) {
    ASSERT_TRUE(test::WriteFile(Data(name), name));
  }
  const QString archive = dir_.filePath("settings.zip");
  // The target already exists and is no zip file, so the export has to replace it instead of
  // opening or extending it.
  ASSERT_TRUE(test::WriteFile(archive, "an older archive"));
  ASSERT_EQ(ExportSettingsArchive(archive, Data("")), "");
  EXPECT_EQ(test::ZipEntryNames(archive),
            (QStringList{"tarvik.ini", "tarvik_RaceOval.ini", "PopUpGraph.tee", "grid.dbg", "order.fields"}));
}

// The first entry replaces a file that already has a backup, so the backup must move on from
// "older settings" to "old settings". Of the refused entries, linked.ini has an accepted ending
// and a plain name: only its link mode can rule it out.
TEST_F(SettingsArchiveTest, AnImportTakesOnlyPlainSettingsFilesAndKeepsWhatItReplaces) {
  ASSERT_TRUE(test::WriteFile(Data("tarvik.ini"), "old settings"));
  ASSERT_TRUE(test::WriteFile(Data("tarvik.ini.bak"), "older settings"));
  const QString archive = dir_.filePath("settings.zip");
  MakeArchive(archive, {{"tarvik.ini", "new settings"},
                        {"PopUpGraph.tee", "chart"},
                        {"../escape.ini", "outside"},
                        {"sub/inner.ini", "in a folder"},
                        {"program.exe", "a program"},
                        {"linked.ini", "link:/etc/passwd"},
                        {"tarvik_logging.config", "[FTP]\r\nHostName=ftp.example\r\n"},
                        {"other_logging.config", "[FTP]\r\nHostName=evil.example\r\n"}});
  QStringList asked;
  // The callback gets a logging configuration's name and host, and its answer decides whether that
  // file comes in. Here one host is accepted and one declined.
  const SettingsImport result =
      ImportSettingsArchive(archive, Data(""), [&](const QString& name, const QString& host) {
        asked.append(name + "=" + host);
        return host == "ftp.example";
      });
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(asked, (QStringList{"tarvik_logging.config=ftp.example", "other_logging.config=evil.example"}));
  // These three and tarvik.ini.bak are the four entries counted at the end.
  EXPECT_EQ(result.imported, (QStringList{"tarvik.ini", "PopUpGraph.tee", "tarvik_logging.config"}));
  EXPECT_EQ(test::ReadAll(Data("tarvik.ini")), "new settings");
  EXPECT_EQ(test::ReadAll(Data("tarvik.ini.bak")), "old settings");
  // Only the bits of group and others are masked out and must be zero; the owner's are left open.
  EXPECT_EQ(
      QFile::permissions(Data("tarvik_logging.config")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                           QFileDevice::WriteGroup | QFileDevice::WriteOther),
      QFileDevice::Permissions());
  // "../escape.ini" looks beside the data folder, "escape.ini" inside it, in case only the path
  // had been stripped.
  for (const char* absent : {"../escape.ini", "escape.ini", "sub/inner.ini", "program.exe", "linked.ini",
                             "other_logging.config"}) {
    EXPECT_FALSE(QFile::exists(Data(absent))) << absent;
  }
  // Nothing of the import is left beside the data files.
  EXPECT_EQ(QDir(Data("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}

TEST_F(SettingsArchiveTest, AFailedImportChangesNothing) {
  ASSERT_TRUE(test::WriteFile(Data("tarvik.ini"), "old settings"));
  ASSERT_TRUE(test::WriteFile(Data("tarvik.ini.bak"), "older settings"));
  // The second entry's bytes no longer match its checksum: the archive is damaged after the first.
  const QString archive = dir_.filePath("settings.zip");
  // The intact entry comes first, so an import that wrote each entry as it read it would already
  // have replaced tarvik.ini.
  MakeArchive(archive, {{"tarvik.ini", "new settings"}, {"grid.dbg", "GRIDCONTENT"}});
  QByteArray bytes = test::ReadAll(archive);
  // Both texts are 11 bytes long, so sizes and offsets in the archive still hold and only the
  // checksum fails.
  bytes.replace("GRIDCONTENT", "XRIDCONTENT");
  ASSERT_TRUE(test::WriteFile(archive, bytes));
  const SettingsImport result = ImportSettingsArchive(archive, Data(""), {});
  EXPECT_NE(result.error, "");
  EXPECT_EQ(test::ReadAll(Data("tarvik.ini")), "old settings");
  // The older backup is still there too: a failed import must not have begun replacing files.
  EXPECT_EQ(test::ReadAll(Data("tarvik.ini.bak")), "older settings");
  EXPECT_FALSE(QFile::exists(Data("grid.dbg")));
  EXPECT_EQ(QDir(Data("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

  EXPECT_NE(ImportSettingsArchive(dir_.filePath("missing.zip"), Data(""), {}).error, "");
}

// An archive of a few KB can hold gigabytes of zeros: an entry beyond the cap, or entries beyond the
// total together, refuse the import with the reason before they fill the disk. A settings file of random
// bytes, which the next start would set aside, is refused too.
TEST_F(SettingsArchiveTest, EntriesBeyondTheCapsOrNotTextAreRefusedWithTheReasonAndNothingIsImported) {
  QList<std::pair<QString, QByteArray>> many;
  // Each entry is exactly at the single cap, so only the total can refuse them. The loop runs one
  // past the quotient: with 16 entries fitting, layout16.ini is the 17th and the first too many.
  for (int i = 0; i <= kMaxSettingsArchiveBytes / kMaxSettingsEntryBytes; ++i)
    many.append({QStringLiteral("layout%1.ini").arg(i), QByteArray(kMaxSettingsEntryBytes, ' ')});
  QList<std::pair<QString, QByteArray>> crowd;
  // One byte each keeps these far from the size caps, leaving their number as the only reason.
  for (int i = 0; i <= kMaxSettingsArchiveEntries; ++i)
    crowd.append({QStringLiteral("grid%1.dbg").arg(i), "x"});
  struct Case {
    const char* name;
    QList<std::pair<QString, QByteArray>> entries;
    QString reason;
  };
  const Case cases[] = {
      {"one entry too large",
       {{"tarvik.ini", "new settings"}, {"bomb.ini", QByteArray(kMaxSettingsEntryBytes + 1, ' ')}},
       QStringLiteral(
           "The entry bomb.ini of the archive holds %1 bytes, more than the %2 a settings file may hold")
           .arg(kMaxSettingsEntryBytes + 1)
           .arg(kMaxSettingsEntryBytes)},
      {"too much together", many,
       QStringLiteral("more than the %1 bytes settings files may hold together (from layout16.ini on)")
           .arg(kMaxSettingsArchiveBytes)},
      {"too many entries", crowd,
       QStringLiteral("holds %1 entries, more than the %2 a settings archive may hold: nothing was imported")
           .arg(kMaxSettingsArchiveEntries + 1)
           .arg(kMaxSettingsArchiveEntries)},
      {"settings file of random bytes",
       {{"grid.dbg", "columns"}, {"tarvik.ini", test::RandomBytes(4096, 7)}},
       "The entry tarvik.ini of the archive is no settings file: it holds binary data (byte 0x"},
  };
  // The cases share one data folder, so each also relies on the one before having left nothing
  // behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(test::WriteFile(Data("tarvik.ini"), "old settings"));
    const QString archive = dir_.filePath("settings.zip");
    MakeArchive(archive, c.entries);
    const SettingsImport result = ImportSettingsArchive(archive, Data(""), {});
    EXPECT_TRUE(result.error.contains(c.reason)) << result.error.toStdString();
    EXPECT_TRUE(result.imported.isEmpty());
    EXPECT_EQ(test::ReadAll(Data("tarvik.ini")), "old settings");
    // The exact list also rules out a tarvik.ini.bak and, through the Hidden flag, temporary dot
    // files.
    EXPECT_EQ(QDir(Data("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tarvik.ini"});
  }
}

}  // namespace
}  // namespace tarvik
