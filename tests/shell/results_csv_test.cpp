/*
 * These tests check the CSV export of lap results: the header, the line for one lap, the lines of
 * a whole session, the file names and the live file that grows lap by lap. The functions under
 * test read the session, the track and the log folder from the program's globals, so the fixture
 * fills those before each test and resets them afterwards. Most tests change one lap of a single
 * car, build its line and compare the fields by position, which ties them to the header's column
 * order.
 */
#include "shell/results_csv.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The type decides how the export treats a section: Basic CSV keeps the "S" section and drops
// those of type "SP", "T" and "L".
TSectionData Section(const QString& name, const QString& type) {
  TSectionData section;
  section.Name = name;
  section.SectionType = type;
  return section;
}

// A road course race timed in tenths of a millisecond, shown with 4 decimals, started at 10:00:00;
// one split, one pit split, one timed section, a "LAP" section and a "Lap" section.
class ResultsCsvTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.EventName = "Autumn 500";
    LiveSessionInfo.RunName = "Race";
    LiveSessionInfo.RunType = "R";
    LiveSessionInfo.TimeFactor = 10;
    LiveSessionInfo.TimeDigits = 4;
    LiveSessionInfo.TrackLength = 2.5;
    // Ten hours in units of 1/10000 s: 10 * 3600 * 10000 = 360000000. Elapsed times are added to
    // this to give the TOD field.
    LiveSessionInfo.StartTime = 360000000;
    LiveSectionDigits = 3;
    // The position in this list is also the index into a lap's Sections. "LAP" holds index 3 but
    // gets no column, while "Lap" at index 4 does, so the two spellings must stay distinct.
    TrackData.SectionList = {Section("S1", "S"), Section("SP1", "SP"), Section("T1", "T"),
                             Section("LAP", "L"), Section("Lap", "L")};
    // File names are appended directly to LogPath, so it needs its closing slash.
    LogPath = dir_.path() + "/";
    car_.Number = "7";
    car_.LastName = "Quint";
    // Laps 0 to 2: the tests write lap 1, and lap 0 has to exist as the lap before it, from which
    // the overtakes used are counted.
    car_.LapTimes.resize(3);
  }
  void TearDown() override { ResetModelGlobals(); }

  // Lap 1 of the car: a lap time and section times in seconds, then the fields of its line.
  QStringList LineFields(double lapSeconds, QList<double> sections = {}) {
    TLapTimes& lap = car_.LapTimes[1];
    lap.LapTime = qRound64(lapSeconds * 10000);
    // Resizing to the given count also drops the sections of an earlier call, so a call without
    // sections starts from none.
    lap.Sections.resize(sections.size());
    for (int i = 0; i < sections.size(); ++i)
      lap.Sections[i].SectionTime = int32_t(qRound64(sections[i] * 10000));
    // Splitting at each comma gives the right positions only while no name or value in the line
    // contains a comma itself.
    return CSVLine(car_, 1, false).split(u',');
  }

  QTemporaryDir dir_;
  TCompetitorInfo car_;
};

TEST_F(ResultsCsvTest, HeaderFollowsTheSectionFilterTheTrackAndTheRunType) {
  EXPECT_EQ(
      ResultsCsvHeader(false),
      "\"Car\",\"Driver Name\",\"Lap\",\"LapTime\",\"MPH\",\"S1\",\"SP1\",\"T1\",\"Lap\",\"Status\",\"TOD\","
      "TIRE,OT Remain,OT Used");
  EXPECT_EQ(
      ResultsCsvHeader(true),
      "\"Car\",\"Driver Name\",\"Lap\",\"LapTime\",\"MPH\",\"S1\",\"Status\",\"TOD\",TIRE,OT Remain,OT Used")
      << "Basic CSV keeps the splits only";
  LiveSessionInfo.RunType = "P";
  EXPECT_TRUE(ResultsCsvHeader(true).endsWith("\"TOD\",TIRE")) << "a road course in practice: TIRE only";
  TrackData.Oval = true;
  EXPECT_TRUE(ResultsCsvHeader(true).endsWith("\"TOD\"")) << "an oval: neither TIRE nor OT";
}

TEST_F(ResultsCsvTest, TimesSpeedsAndSectionsOfALine) {
  // Each case gives times in seconds and the six fields from index 3 on. The speed is 2.5 * 3600 /
  // lap time, so 83.2345 s gives 108.128. A time keeps six significant digits and is then padded
  // to four decimals: 103.2341 becomes 103.234 and then 103.2340. A section of 3600 s prints as
  // zero, and the fourth value, 52.7345, belongs to "LAP" and appears nowhere.
  struct Case {
    const char* name;
    double lap;
    QList<double> sections;
    QStringList fields;  // LapTime, MPH, S1, SP1, T1, Lap
  };
  const Case cases[] = {
      {"six significant digits",
       83.2345,
       {30.5, 0, 3600, 52.7345},
       {"83.2345", "108.128", "30.5000", "0.0000", "0.0000", "0.0000"}},
      {"rounded then padded", 103.2341, {}, {"103.2340", "87.180", "0.0000", "0.0000", "0.0000", "0.0000"}},
      {"no lap time", 0, {}, {"0.0000", "\"n/a\"", "0.0000", "0.0000", "0.0000", "0.0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList fields = LineFields(c.lap, c.sections);
    ASSERT_EQ(fields.size(), 14);
    EXPECT_EQ(fields.mid(0, 3), QStringList({"\"7\"", "\"Quint\"", "1"}));
    EXPECT_EQ(fields.mid(3, 6), c.fields);
  }
  // The speed is converted before it is rounded: 108.12824 * 1.609344 gives 174.016, whereas the
  // printed 108.128 would give 174.015.
  LiveSessionInfo.Metric = true;
  EXPECT_EQ(LineFields(83.2345)[4], "174.016") << "km/h";
}

TEST_F(ResultsCsvTest, StatusTodTireAndOvertakes) {
  car_.LapTimes[0].PushToPass = 10;
  TLapTimes& lap = car_.LapTimes[1];
  // 832345 units are 83.2345 s, so the time of day is 10:00:00 plus 1:23.2345. OT Used is the
  // previous lap's count less this one's, 10 - 7 = 3.
  lap.ElapsedTime = 832345;
  lap.TireType = "A";
  lap.PushToPass = 7;
  QStringList fields = LineFields(83.2345);
  EXPECT_EQ(fields.mid(9), QStringList({"", "10:01:23.2345", "A", "7", "3"}));
  lap.PushToPass = 12;
  EXPECT_EQ(LineFields(83.2345).mid(12), QStringList({"12", "0"})) << "OT Used is never negative";
  lap.TireType = "=cmd";
  EXPECT_EQ(LineFields(83.2345)[11], "'=cmd") << "a tyre text from the feed never starts a formula";

  struct StatusCase {
    const char* name;
    QString trackStatus;
    QString lapStatus;
    QString sectionStatus;
    bool sameControlLine;
    QString field;
  };
  // A yellow flag and a pit lap combine into "YP". "IN PIT" in a section marks a pit lap by
  // itself, but a bare "P" there counts only when the pit lane shares the track's control line.
  const StatusCase statuses[] = {
      {"green", "G", "T", "T", false, ""},
      {"yellow", "Y", "T", "T", false, "\"Y\""},
      {"green pit lap", "G", "in pit", "T", false, "\"P\""},
      {"yellow pit lap", "Y", "P", "T", false, "\"YP\""},
      {"pit seen in a section", "", "T", "IN PIT", false, "\"P\""},
      {"P in a section, one control line", "G", "T", "P", true, "\"P\""},
      {"P in a section, a pit control line", "G", "T", "P", false, ""},
  };
  for (const StatusCase& c : statuses) {
    SCOPED_TRACE(c.name);
    lap.TrackStatus = c.trackStatus;
    lap.LapStatus = c.lapStatus;
    TrackData.PitControlLine = c.sameControlLine ? TrackData.ControlLine : QString("SFP");
    // LineFields left the lap without sections, so one must be added before index 0 is written.
    lap.Sections.resize(1);
    lap.Sections[0].Status = c.sectionStatus;
    EXPECT_EQ(CSVLine(car_, 1, false).split(u',')[9], c.field);
  }
}

TEST_F(ResultsCsvTest, EveryLapWithATimeUpToTheLast) {
  car_.LapTimes.resize(5);
  car_.LapTimes[1].LapTime = 850000;
  car_.LapTimes[3].LapTime = 840000;  // lap 2 was never timed
  car_.LapTimes[4].LapTime = 830000;  // the chequered lap, last in the list
  // Competitors receives a copy of the car, so its laps have to be complete by now.
  Competitors = {car_};
  const QStringList lines = ResultsCsvLines(false);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith("\"7\",\"Quint\",1,"));
  EXPECT_TRUE(lines[2].startsWith("\"7\",\"Quint\",3,"));
  EXPECT_TRUE(lines[3].startsWith("\"7\",\"Quint\",4,"));
}

TEST_F(ResultsCsvTest, FileNamesAreOneSafeNameInTheLogFolder) {
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  EXPECT_EQ(ResultsCsvFileName(false), LogPath + "Autumn 500-Race_R_" + today + ".csv");
  EXPECT_EQ(ResultsCsvFileName(true), LogPath + "Autumn 500-Race_R_" + today + "_live.csv");
  for (const QString& event :
       {QString("../../etc/cron.d/x"), QString("..\\..\\up"), QString("/abs/path"), QString("..")}) {
    SCOPED_TRACE(event.toStdString());
    LiveSessionInfo.EventName = event;
    LiveSessionInfo.RunName = "../run";
    // QFileInfo only takes the path apart here. A separator or parent step left in the name would
    // move absolutePath out of the log folder.
    const QFileInfo file(ResultsCsvFileName(false));
    EXPECT_EQ(QDir(file.absolutePath()), QDir(dir_.path()));
    EXPECT_FALSE(file.fileName().contains(u'/') || file.fileName().contains(u'\\'));
  }
}

TEST_F(ResultsCsvTest, TheLiveFileTakesItsHeaderOnceAndALinePerLap) {
  car_.LapTimes[1].LapTime = 850000;
  car_.LapTimes[2].LapTime = 840000;
  // An empty optional means the line was written; a failure returns a value instead.
  ASSERT_EQ(AppendLiveCsvLine(car_, 1, false), std::nullopt);
  ASSERT_EQ(AppendLiveCsvLine(car_, 2, true), std::nullopt);
  QFile file(ResultsCsvFileName(true));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], ResultsCsvHeader(false));
  EXPECT_TRUE(lines[2].startsWith("\"7\",\"Quint\",2,84.0000,"));

  LogPath = dir_.path() + "/missing/";
  EXPECT_TRUE(AppendLiveCsvLine(car_, 1, false).has_value()) << "a folder that is not there is reported";
}

}  // namespace
}  // namespace tarvik
