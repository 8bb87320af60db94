// A settings file that is no settings text, and layout sizes beyond the screen: what is wrong is said
// once, the file is kept as ".bak", and the program starts on what fits.
#include "shell/settings_checks.h"

#include <QFile>

#include "main_window_fixture.h"
#include "random_bytes.h"

namespace tarvik::test {
namespace {

TEST(SettingsChecksTest, DamagedTextIsToldFromSettingsText) {
  const QByteArray random = RandomBytes(4096, 7);
  const struct {
    const char* name;
    QByteArray content;
    const char* damage;  // the start of the reason; "" for sound text
  } cases[] = {
      {"random bytes", random, "it holds binary data"},
      {"a NUL in a value", QByteArray("[Layout]\r\nTopHeight=1\0\r\n", 24),
       "it holds binary data (byte 0x00 at offset 21)"},
      {"text without a section", "just some words\r\n", "it has no [Section] line"},
      {"sound file", "; comment\r\n[Application]\r\nVersion=0.1\r\n\tKey = a\tb\r\n", ""},
      {"empty file", "", ""},
      {"Latin-1 text", "[Team]\r\nName=\xC9quipe\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString damage = SettingsTextDamage(c.content);
    if (QLatin1String(c.damage).isEmpty())
      EXPECT_TRUE(damage.isEmpty()) << damage.toStdString();
    else
      EXPECT_TRUE(damage.startsWith(QLatin1String(c.damage))) << damage.toStdString();
  }
}

TEST(SettingsChecksTest, LayoutSizesTheFileHoldsAreBroughtInsideTheScreen) {
  QTemporaryDir dir;
  IniFile file(dir.filePath("tarvik.ini"));
  file.WriteInteger("Layout", "TopHeight", 999999);
  file.WriteInteger("Layout", "MapWidth", -5);
  file.WriteInteger("Announcements", "WindowHeight", 500);
  ProgramSettings settings;
  settings.TopHeight = 999999;
  settings.MapWidth = -5;
  settings.AnnouncementsHeight = 500;
  settings.ResultsWidth = 5000;  // not applied to any panel
  EXPECT_EQ(
      FitLayoutToScreen(settings, file, QSize(1920, 1080)),
      QStringList({"[Layout] TopHeight=999999 does not fit a screen 1080 pixels high; 810 is used.",
                   "[Layout] MapWidth=-5 does not fit a screen 1920 pixels wide; 0 is used.",
                   "[Announcements] WindowHeight=500 does not fit a screen 1080 pixels high; 360 is used."}));
  EXPECT_EQ(settings.TopHeight, 810);
  EXPECT_EQ(settings.MapWidth, 0);
  EXPECT_EQ(settings.AnnouncementsHeight, 360);
  EXPECT_EQ(settings.ResultsWidth, 5000);
  EXPECT_TRUE(FitLayoutToScreen(settings, file, QSize(1920, 1080)).isEmpty());

  // A size the file does not hold is the window's own: nothing to say about it.
  ProgramSettings defaults;
  defaults.TopHeight = 2000;
  EXPECT_TRUE(FitLayoutToScreen(defaults, IniFile(), QSize(1920, 1080)).isEmpty());
  EXPECT_EQ(defaults.TopHeight, 2000);
}

// The program starts on a settings file of random bytes: it is kept as ".bak", the start goes on with the
// defaults, and the announcements and the program log say so once.
TEST(SettingsChecksTest, TheProgramStartsOnDefaultsBesideADamagedSettingsFile) {
  ResetModelGlobals();
  QTemporaryDir dir;
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  SetCommandLineParams({"-offline"});
  QDir().mkpath(dir.filePath("data"));
  const QByteArray random = RandomBytes(2048, 3);
  {
    QFile file(dir.filePath("data/tarvik.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(random);
  }
  {
    TfrmMain form(TestStartupEnvironment(dir));
    ASSERT_TRUE(form.StartupOK);
    form.show();
    QFile backup(dir.filePath("data/tarvik.ini.bak"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), random);
    EXPECT_TRUE(SettingsTextDamage(IniFile(dir.filePath("data/tarvik.ini")).Text().toUtf8()).isEmpty());
    QStringList announced;
    for (int row = 0; row < form.lstAnnouncements->count(); ++row)
      announced.append(form.lstAnnouncements->item(row)->text());
    const QStringList told =
        announced.filter("The settings file tarvik.ini cannot be read: it holds binary data");
    ASSERT_EQ(told.size(), 1) << announced.join(" | ").toStdString();
    EXPECT_TRUE(told[0].contains("It is kept as " + dir.filePath("data/tarvik.ini.bak")));
    QFile log(dir.filePath("data/Logfiles/tarvik.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).count("The settings file tarvik.ini cannot be read"), 1);
  }
  CloseSessionDatabase();
  InstallDialogs(nullptr);
  SetCommandLineParams({});
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik::test
