// The track kept in the session database and beside the map, the session file renamed with its rows,
// the default lap file and pit windows.
#include "model/track_configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/pit_windows.h"
#include "model/session_row_writers.h"
#include "model/track_files.h"
#include "model/track_registry.h"
#include "platform/ini_file.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

// The tests fill the global TrackData, save it and read it back from the rows. The helpers build
// sections and look up what was stored for one session.
class TrackConfigurationTest : public SessionDbTest {
 protected:
  // Replaces the section list; each entry is a name, a start line and an end line. The alias is
  // the name with an x added, so that a stored alias can be told from a name.
  static void SetSections(std::initializer_list<std::tuple<const char*, const char*, const char*>> sections) {
    TrackData.SectionList.clear();
    for (const auto& [name, start, end] : sections) {
      TSectionData section;
      section.Name = name;
      section.Alias = QString(name) + "x";
      section.Length = 0.25;
      section.Start = start;
      section.End = end;
      TrackData.SectionList.append(section);
    }
    // The count is a field of its own and is stored in the session row, so it has to follow the
    // list.
    TrackData.Sections = int32_t(TrackData.SectionList.size());
  }
  // Appends one section and leaves TrackData.Sections alone; the caller sets the count.
  void AddSection(const char* name, const char* start, const char* end, double miles) {
    TSectionData section;
    section.Name = QString::fromLatin1(name);
    section.Alias = section.Name + "x";
    section.Start = QString::fromLatin1(start);
    section.End = QString::fromLatin1(end);
    section.Length = miles;
    TrackData.SectionList.append(section);
  }
  // LoadTrackConfiguration picks a session by the IDX of its row, not by its code.
  static int64_t SessionInfoRow(const QString& code) {
    return SessionDatabase.QueryValue("SELECT IDX FROM SessionInfo WHERE SessionCode = ?1", {code})
        .toLongLong();
  }
  // Ordered by IDX, so the names come back in the order in which their rows were numbered.
  QStringList SectionNames(const QString& code) {
    QStringList names;
    Query query(SessionDatabase);
    query.SetSql("SELECT Name FROM SectionInfo WHERE SessionCode = ?1 ORDER BY IDX");
    query.Bind(1, code);
    for (query.Open(); !query.Eof(); query.Next()) names.append(query.Field(0).toString());
    return names;
  }
};

// Two practice sessions share one database file with different sections. Saving one must leave the
// other's rows alone, and loading one must bring back its own lines.
TEST_F(TrackConfigurationTest, EachSessionKeepsItsOwnTrackInASharedFile) {
  // The aliases go to an ini file beside the map with the same base name, so oval.csv leads to
  // oval.ini in this folder.
  TrackMapFileName = Folder() + "maps/oval.csv";
  QDir().mkpath(Folder() + "maps");
  TrackData.TrackName = "Eastvale";
  TrackData.TrackLength = 1.5;
  TrackData.Venue = "O";
  LiveSessionInfo.SessionCode = "Practice_Session_1";
  SetSections({{"S1", "SF", "T1"}, {"S2", "T1", "SF"}});
  SaveTrackConfiguration();
  EXPECT_TRUE(TrackData.Complete);
  LiveSessionInfo.SessionCode = "Practice_Session_2";
  SetSections({{"S1", "SF", "BS"}, {"S2", "BS", ""}, {"S3", "BS", "SF"}});
  SaveTrackConfiguration();
  EXPECT_FALSE(TrackData.Complete);  // S2 has no end line; its row is written all the same
  SaveTrackConfiguration();          // saving again replaces the session's rows, nothing more

  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 2);
  EXPECT_EQ(SectionNames("Practice_Session_1").join(',').toStdString(), "S1,S2");
  EXPECT_EQ(SectionNames("Practice_Session_2").join(',').toStdString(), "S1,S2,S3");
  // Lengths are miles in memory and inches in the table: 0.25 * 63360 = 15840.
  EXPECT_EQ(Count("SELECT Length FROM SectionInfo WHERE Name = 'S1'"), 15840);  // inches
  EXPECT_EQ(IniFile(Folder() + "maps/oval.ini").ReadString("Alias", "S3", ""), "S3x");

  // Clears what the saves left in memory, so the values checked below come from the database.
  ResetModelGlobals();
  LoadTrackConfiguration(SessionDatabase, SessionInfoRow("Practice_Session_1"));
  EXPECT_EQ(TrackData.SessionCode, "Practice_Session_1");
  EXPECT_EQ(TrackData.TrackName, "Eastvale");
  EXPECT_EQ(LiveSessionInfo.SessionTitle, "O");
  EXPECT_TRUE(TrackData.Oval);
  EXPECT_TRUE(TrackData.Complete);
  ASSERT_EQ(TrackData.SectionList.size(), 2);
  EXPECT_DOUBLE_EQ(TrackData.SectionList[0].Length, 0.25);
  // The time lines are rebuilt from the loaded session's sections. T1 belongs to the first session
  // and is found; BS belongs to the second, so its index is negative.
  EXPECT_GE(FindTimeLine("T1"), 0);
  EXPECT_LT(FindTimeLine("BS"), 0);
}

// The rows hold no section type, so loading has to derive it from the name. The expected text is
// the beginning of the type, not all of it.
TEST_F(TrackConfigurationTest, SectionsReadBackAreTypedByTheirNames) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {{"S1", "L"}, {"S1A", "S"}, {"S1B", "S"}, {"S3", "S"}, {"STOPTIME", "LP"},
               {"IL", "L"}, {"IN", "I"},  {"PI", "TP"}, {"T3", "T"}, {"SPD", "T"}};
  for (const auto& c : cases)
    InsertRow(SessionDatabase, "SectionInfo", {"SessionCode", "Name", "Length", "Start", "End"},
              {"Q1", c.name, 1000, "SF", "SF"});
  // S1 is read again once S1A and S1B exist: only then is it the long section of the two halves.
  InsertRow(SessionDatabase, "SectionInfo", {"SessionCode", "Name", "Start", "End"},
            {"Q1", "S1", "SF", "SF"});
  // The stored track length is in thousandths of a mile, so 2380 is read back as 2.38.
  InsertRow(SessionDatabase, "SessionInfo", {"SessionCode", "TrackLength", "Venue"}, {"Q1", 2380, "R"});
  LoadTrackConfiguration(SessionDatabase, SessionInfoRow("Q1"));
  EXPECT_DOUBLE_EQ(TrackData.TrackLength, 2.38);
  EXPECT_FALSE(TrackData.Oval);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t k = FindSection(c.name);
    ASSERT_GE(k, 0);
    EXPECT_TRUE(TrackData.SectionList[k].SectionType.startsWith(c.type))
        << TrackData.SectionList[k].SectionType.toStdString();
  }
}

// The slashes and dots in the track name would lead out of the data folder if used as a path, so
// the name has to become a single file name.
TEST_F(TrackConfigurationTest, TheDefaultLapFileStaysInTheDataFolder) {
  SideFileDataFolder = Folder();
  TrackData.TrackName = "../Eastvale/Oval";
  SetSections({{"S1", "SF", "T1"}});
  TTimeLine line;
  line.Name = "T1";
  TrackData.TimeLines = {line};
  ReferenceLap.LapTime = 60000;
  // The lap ended at 600000 and took 60000, so it began at 540000. The crossing at 561000 is
  // therefore 21000 into the lap, the TimeToLine expected for T1.
  ReferenceLap.ElapsedTime = 600000;
  TSectionTimes& section = ReferenceLap.Sections.Edit().emplace_back();
  // The section's SectionIndex is what the file holds under the key Lap, hence the 4 read back
  // below.
  section.SectionIndex = 4;
  section.Name = "S1";
  section.SectionTime = 21000;
  ReferenceLap.Crossings.Edit().emplace_back().ElapsedTime = 561000;
  SaveDefaultLap();
  // Hidden files are listed too, because a name that begins with a dot would otherwise be missed
  // on Unix.
  const QStringList files = QDir(Folder()).entryList({"*.lap"}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(files.size(), 1);
  EXPECT_FALSE(files.first().contains('/'));
  const IniFile lap(Folder() + files.first());
  EXPECT_EQ(lap.ReadInteger("S1", "SectionTime", 0), 21000);
  EXPECT_EQ(lap.ReadInteger("S1", "Lap", 0), 4);
  EXPECT_EQ(lap.ReadInteger("T1", "TimeToLine", 0), 21000);
}

TEST_F(TrackConfigurationTest, SavesTheSessionRowTheSectionsOfThisSessionAndTheAliases) {
  // A row of another session, which both saves of session R must leave in place.
  SessionDatabase.Execute("INSERT INTO SectionInfo (SessionCode, ID, Name) VALUES ('Q', 0, 'S1')");
  TrackMapFileName = Folder() + "map.csv";
  LiveSessionInfo.SessionCode = "R";
  TrackData.TrackName = "Harlow";
  TrackData.Venue = "R";
  TrackData.TrackLength = 2.5;
  AddSection("S1", "SF", "SS1", 0.5);
  // The quote in the name must pass unharmed through the SQL and the ini file.
  AddSection("S'2", "SS1", "", 0.25);  // no end line: the track is not complete
  TrackData.Sections = 2;
  SaveTrackConfiguration();
  SaveTrackConfiguration();  // saved twice: one row, the sections once
  EXPECT_FALSE(TrackData.Complete);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionInfo"), 1);
  // The three columns are joined into one text: Harlow, R and the count 2.
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT TrackName || Venue || Sections FROM SessionInfo").toString(),
            QStringLiteral("HarlowR2"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionInfo WHERE SessionCode = 'R'"), 2);
  // Half a mile is 0.5 * 63360 = 31680 inches.
  EXPECT_EQ(Count("SELECT Length FROM SectionInfo WHERE Name = 'S1' AND SessionCode = 'R'"), 31680);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionInfo WHERE SessionCode = 'Q'"), 1);  // another session's
  EXPECT_EQ(IniFile(Folder() + "map.ini").ReadString("Alias", "S'2", ""), QStringLiteral("S'2x"));

  // With the missing end line filled in, the next save works out Complete afresh and sets it.
  TrackData.SectionList[1].End = "SF";
  SaveTrackConfiguration();
  EXPECT_TRUE(TrackData.Complete);
}

// A rename that cannot be done must leave the session on its old file with the tables usable; one
// that succeeds must carry the rows along and reopen the tables.
TEST_F(TrackConfigurationTest, RenamingTheSessionFileKeepsItsRows) {
  SessionDatabase.Execute("INSERT INTO SessionLog (Number) VALUES ('5')");
  const QString before = SessionDatabaseFileName();
  QString error;
  // An empty file already has the wanted name: the rename has to refuse it, not overwrite it.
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

  // The target folder does not exist, so the move fails and the current file must still answer the
  // query that follows.
  EXPECT_FALSE(RenameSessionDatabase(Folder() + "missing/folder/x.abs", &error));
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "db/Harlow_Race_R.abs");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SessionLog"), 1);
}

// A full tank lasts 18.5 * 3.25 = 60.125 miles, or 24.05 laps of 2.5 miles, cut to 24 whole laps.
// Counting back from lap 200 gives 176, 152 and so on down to 8, where another 24 would pass the
// start.
TEST(PitWindows, StopsAreCountedBackFromTheFinalLap) {
  ResetModelGlobals();
  LiveSessionInfo.TrackLength = 2.5;
  LiveSessionInfo.TotalLaps = 200;
  TCompetitorInfo car;
  car.FuelCapacity = 18.5;
  car.FuelEconomyGreen = 3.25;
  UpdateCarPitWindows(car);
  EXPECT_EQ(car.PitWindowLaps, QList<int32_t>({8, 32, 56, 80, 104, 128, 152, 176}));

  // Without fuel figures no range can be worked out, so the list already there is kept.
  TCompetitorInfo noFuel;
  noFuel.PitWindowLaps = {5};
  UpdateCarPitWindows(noFuel);
  EXPECT_EQ(noFuel.PitWindowLaps, QList<int32_t>({5}));
  // This test does not use the fixture, so it clears the globals itself to keep its track and lap
  // count from later tests.
  ResetModelGlobals();
}

}  // namespace
}  // namespace tarvik
