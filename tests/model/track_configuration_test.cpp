// The session's track kept with the session (SaveTrackConfiguration) and the session file renamed
// with its rows (RenameSessionDatabase).
#include "model/track_configuration.h"

#include <QFile>
#include <QFileInfo>

#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

class TrackConfigurationTest : public SessionDbTest {
 protected:
  void AddSection(const char* name, const char* start, const char* end, double miles) {
    TSectionData section;
    section.Name = QString::fromLatin1(name);
    section.Alias = section.Name + "x";
    section.Start = QString::fromLatin1(start);
    section.End = QString::fromLatin1(end);
    section.Length = miles;
    TrackData.SectionList.append(section);
  }
};

TEST_F(TrackConfigurationTest, SavesTheSessionRowTheSectionsOfThisSessionAndTheAliases) {
  SessionDatabase.Execute("INSERT INTO SectionInfo (SessionCode, ID, Name) VALUES ('Q', 0, 'S1')");
  TrackMapFileName = Folder() + "map.csv";
  LiveSessionInfo.SessionCode = "R";
  TrackData.TrackName = "Harlow";
  TrackData.Venue = "R";
  TrackData.TrackLength = 2.5;
  AddSection("S1", "SF", "SS1", 0.5);
  AddSection("S'2", "SS1", "", 0.25);  // no end line: the track is not complete
  TrackData.Sections = 2;
  SaveTrackConfiguration();
  SaveTrackConfiguration();  // saved twice: one row, the sections once
  EXPECT_FALSE(TrackData.Complete);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 1);
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT TrackName || Venue || Sections FROM SessionInfo").toString(),
            QStringLiteral("HarlowR2"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionInfo WHERE SessionCode = 'R'"), 2);
  EXPECT_EQ(Count("SELECT Length FROM SectionInfo WHERE Name = 'S1' AND SessionCode = 'R'"), 31680);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionInfo WHERE SessionCode = 'Q'"), 1);  // another session's
  EXPECT_EQ(IniFile(Folder() + "map.ini").ReadString("Alias", "S'2", ""), QStringLiteral("S'2x"));

  TrackData.SectionList[1].End = "SF";
  SaveTrackConfiguration();
  EXPECT_TRUE(TrackData.Complete);
}

TEST_F(TrackConfigurationTest, RenamingTheSessionFileKeepsItsRows) {
  SessionDatabase.Execute("INSERT INTO SessionLog (Number) VALUES ('5')");
  const QString before = SessionDatabaseFileName();
  QString error;
  QFile taken(Folder() + "taken.abs");
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  EXPECT_FALSE(RenameSessionDatabase(Folder() + "taken.abs", &error));
  EXPECT_TRUE(error.contains("exists"));
  EXPECT_EQ(SessionDatabaseFileName(), before);

  ASSERT_TRUE(RenameSessionDatabase(Folder() + "db/Harlow_Race_R.abs", &error));
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "db/Harlow_Race_R.abs");
  EXPECT_FALSE(QFileInfo::exists(before));
  EXPECT_TRUE(SessionLogTable.IsOpen());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionLog"), 1);

  EXPECT_FALSE(RenameSessionDatabase(Folder() + "missing/folder/x.abs", &error));
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "db/Harlow_Race_R.abs");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionLog"), 1);
}

}  // namespace
}  // namespace tarvik
