// The four line readers, line by line: their worked examples and what they do with malformed lines.
#include <QVariant>

#include "model/session_row_writers.h"
#include "model/track_registry.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

class ReportReaders : public ReportImportTest {
 protected:
  void AddLines(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      TTimeLine line;
      line.Name = QString::fromLatin1(name);
      TrackData.TimeLines.append(line);
    }
  }
  QVariant Value(const QString& sql) { return SessionDatabase.QueryValue(sql); }
};

// Session-Detail: 29 columns, column 7 a quoted "last, first".
QString SessionDetailLine(const char* equipment, const char* license, const char* laps) {
  return QStringLiteral(
             "Harlow GP,Harlow Park,Race,13:00,R,7,\"Duval, Elena\",Kestrel Racing,%1,%2,4,2,%3,0,80.1234,"
             "115.5,12,81.5,x,x,+1.2,+0.4,1800.5,3,Running,10,20,30,x")
      .arg(QString::fromLatin1(equipment), QString::fromLatin1(license), QString::fromLatin1(laps));
}

TEST_F(ReportReaders, SessionDetailLineFillsTheSessionAndTheCar) {
  importer_.ReadSessionDetailLine(SessionDetailLine("D/D/H/C", "Rookie", "30"));
  EXPECT_EQ(LiveSessionInfo.EventName, QStringLiteral("Harlow GP"));
  EXPECT_EQ(TrackData.TrackName, QStringLiteral("Harlow GP"));
  EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Harlow Park"));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R"));
  EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
  const TCompetitorInfo& car = Car("7");
  EXPECT_EQ(car.LastName, QStringLiteral("Duval"));
  EXPECT_EQ(car.FirstName, QStringLiteral("Elena"));
  EXPECT_EQ(car.Driver, QStringLiteral("Elena Duval"));
  EXPECT_EQ(car.Engine, QStringLiteral("Haruda"));  // "/H/" wins over "/C/"
  EXPECT_TRUE(car.Rookie);
  EXPECT_EQ(car.StartPosition, 4);
  EXPECT_EQ(car.Rank, 2);
  EXPECT_EQ(car.Laps, 30);
  EXPECT_EQ(car.FastTime, 80123);
  EXPECT_EQ(car.BestSpeed, 115.5);
  EXPECT_EQ(car.FastLap, 12);
  EXPECT_EQ(car.PrevBestTime, 81500);
  EXPECT_EQ(car.TimeBLeader, QStringLiteral("+1.2"));
  EXPECT_EQ(car.TimeBPrec, QStringLiteral("+0.4"));
  EXPECT_EQ(car.ElapsedTime, 1800500);
  EXPECT_EQ(car.PitStops, 3);
  EXPECT_EQ(car.Status, QStringLiteral("Active"));  // the reports' "Running"
  EXPECT_EQ(car.EntrantPTS, 10);
  EXPECT_EQ(car.UnshownPTS, 20);
  EXPECT_EQ(car.ChassisPTS, 30);
  EXPECT_TRUE(importer_.Memo().isEmpty());
}

TEST_F(ReportReaders, SessionDetailStopsItsResultsAtTheFirstBadValue) {
  importer_.ReadSessionDetailLine(SessionDetailLine("D/D/C/B", "rookie", "30"));
  importer_.ReadSessionDetailLine(
      SessionDetailLine("D/D/L/B", "Pro", "x").replace(QStringLiteral("Duval"), QStringLiteral("Adler")));
  const TCompetitorInfo& car = Car("7");
  EXPECT_EQ(car.Engine, QStringLiteral("D/D/L/B"));  // neither "/H/" nor "/C/"
  EXPECT_FALSE(car.Rookie);
  EXPECT_EQ(car.LastName, QStringLiteral("Adler"));  // the second line wins
  EXPECT_EQ(car.StartPosition, 4);
  EXPECT_EQ(car.Rank, 2);
  EXPECT_EQ(car.Laps, 30);                          // kept from the first line, and so is all that follows
  EXPECT_EQ(car.Status, QStringLiteral("Active"));  // the reports' "Running"
  ASSERT_EQ(importer_.Memo().size(), 1);
  EXPECT_TRUE(importer_.Memo().first().contains(QStringLiteral("column 13 \"x\"")));
  // A lap count no race reaches is refused the same way.
  importer_.ReadSessionDetailLine(SessionDetailLine("", "", "99999999"));
  EXPECT_EQ(car.Laps, 30);
  EXPECT_EQ(importer_.Memo().size(), 2);
  // An empty car number still gives the session's names.
  importer_.ReadSessionDetailLine(QStringLiteral("Other,Track,Run,x,Q,,\"A, B\""));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("Q"));
  EXPECT_EQ(Competitors.size(), 1);
}

TEST_F(ReportReaders, PassingsFileCrossingsAndPitLaps) {
  OpenDatabase();
  AddLines({"SF", "S1", "SFP", "PI", "PO"});
  PitInLine = QStringLiteral("PI");
  PitOutLine = QStringLiteral("PO");
  LiveSessionInfo.SessionCode = QStringLiteral("R");
  LiveSessionInfo.StartTime = -1;
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SF,36001.5,1.5,False,0,0,G,10:00:01"));
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,S1,36010,10,False,-1,0,G,"));
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,PI,36050,50,True,3,3,Y,"));
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,PO,36051,51,True,3,3,Y,"));
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SFP,36052,52,False,4,4,Checker,"));
  const TCompetitorInfo& car = Car("5");
  ASSERT_EQ(car.LapTimes.size(), 6);
  EXPECT_EQ(car.LapTimes[1].Crossings[0].ElapsedTime, 1500);  // Lap 0 fills lap 1
  EXPECT_EQ(car.LapTimes[1].Crossings[0].TOD, 36001500);
  EXPECT_EQ(car.LapTimes[1].LapStatus, QStringLiteral("T"));  // the control line
  EXPECT_EQ(car.LapTimes[0].Crossings[1].Lap, 0);             // Lap -1 fills lap 0
  EXPECT_EQ(car.LapTimes[4].LapStatus, QStringLiteral("P"));
  EXPECT_EQ(car.PitStops, 1);  // two pit passings in one lap are one stop
  EXPECT_EQ(car.LastPitLap, 4);
  EXPECT_EQ(car.LapTimes[5].LapStatus, QString());  // the pit control line without Pit "True"
  EXPECT_EQ(car.LapTimes[5].Crossings[2].TrackStatus, QStringLiteral("K"));
  EXPECT_EQ(LiveSessionInfo.StartTime, 36000000);  // learnt from the first passing
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 5);
  EXPECT_EQ(Value("SELECT CrossingStatus || TrackStatus || Source || Lap || Driver FROM LineCrossingLog "
                  "WHERE TimeLine = 'SFP'")
                .toString(),
            QStringLiteral("PKA5Jo Smith"));
  EXPECT_TRUE(importer_.Memo().isEmpty());
}

TEST_F(ReportReaders, PassingsRefuseWhatTheyCannotFile) {
  OpenDatabase();
  AddLines({"SF"});
  importer_.TrackDefinitionExtracted = true;  // a line the track lacks now is one it will never have
  LiveSessionInfo.TimeFactor = 10;
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,sf,1,1,False,0,0,G,"));           // line case differs
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,,1,1,False,0,0,G,"));             // no line
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SF,1,1,False,x,0,G,"));           // lap no number
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SF,1,1,False,-2,0,G,"));          // lap below 0
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SF,1,1,False,2147483646,0,G,"));  // no race's lap
  importer_.ReadPassingsLine(QStringLiteral(",Jo,Smith,SF,1,1,False,0,0,G,"));            // no car
  importer_.ReadPassingsLine(QStringLiteral("   "));
  EXPECT_EQ(importer_.Memo().size(), 6);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 0);
  EXPECT_TRUE(Car("5").LapTimes.isEmpty());
  // A bad time fills the crossing in part and the row is still written.
  importer_.ReadPassingsLine(QStringLiteral("5,Jo,Smith,SF,x,1.2345,False,0,0,G,"));
  ASSERT_EQ(Car("5").LapTimes.size(), 2);
  EXPECT_EQ(Car("5").LapTimes[1].Crossings[0].ElapsedTime, 12345);  // four decimals kept at 0.1 ms
  EXPECT_EQ(Car("5").LapTimes[1].Crossings[0].TOD, 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 1);
  EXPECT_EQ(importer_.Memo().size(), 7);
}

TEST_F(ReportReaders, SectionsChooseTheirFormByTheLooseFieldCount) {
  // 17 by the loose count (the section name's blanks split it): the short form.
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,20.5,,100,120.5,0,0,0,0,G,"), false);
  ASSERT_EQ(TrackData.SectionList.size(), 1);
  EXPECT_EQ(TrackData.SectionList[0].Start, QStringLiteral("SF"));
  EXPECT_EQ(TrackData.SectionList[0].End, QStringLiteral("S1"));
  EXPECT_EQ(Car("5").Laps, 1);
  // A two-word last name makes 18: the long form, with its columns shifted.
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,van Smith,SF to S1,S1,20.5,,100,120.5,0,0,0,0,G,"), false);
  EXPECT_EQ(LiveSessionInfo.EventName, QStringLiteral("5"));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("S1"));
}

TEST_F(ReportReaders, SectionsDefineNewSectionsThenRecordTheirTimes) {
  OpenDatabase();
  TrackData.TrackLength = 2.5;
  LiveSessionInfo.StartTime = 100000;
  LiveSessionInfo.SessionCode = QStringLiteral("R");
  const QString lead = QStringLiteral("Event,Track,Race,13:00,R,%1,Smith,Team,Make,");
  auto line = [&lead](const char* car, const char* rest) {
    return lead.arg(QString::fromLatin1(car)) + QString::fromLatin1(rest);
  };
  importer_.ReadSectionsLine(line("5", "S1,SF to S1,0.5,20,x,100,120,,,0,,G"), false);
  ASSERT_EQ(TrackData.SectionList.size(), 1);
  const TSectionData& s1 = TrackData.SectionList[0];
  EXPECT_EQ(s1.StartDistance, 0);
  EXPECT_DOUBLE_EQ(s1.EndDistance, 804.672);
  EXPECT_EQ(TrackData.TimeLines.size(), 2);
  EXPECT_EQ(TrackData.TimeLines[FindTimeLine("SF")].Distance, 0);
  EXPECT_DOUBLE_EQ(TrackData.TimeLines[FindTimeLine("S1")].Distance, 804.672);
  EXPECT_EQ(TrackData.LSections, 1);
  EXPECT_FALSE(importer_.TrackDefinitionExtracted);
  EXPECT_EQ(Car("5").LapTimes[1].Sections.size(), 0);  // the defining line records no time
  EXPECT_EQ(Car("5").TeamName, QStringLiteral("Team"));

  importer_.ReadSectionsLine(line("5", "S1,SF to S1,0.5,20.5,x,200,220.5,,,1,,G"), false);
  importer_.ReadSectionsLine(line("8", "S1,SF to S1,0.5,0,x,200,220.5,,,1,,G"), false);  // no time
  importer_.ReadSectionsLine(line("8", "S1,SF to S1,0.5,19,x,300,319,,,2,,U"), false);   // U: Lap as is
  importer_.ReadSectionsLine(line("8", "S1,SF to S1,0.5,21,x,400,421,,,3,,G"), false);
  const TSectionTimes& section = Car("5").LapTimes[2].Sections[0];
  EXPECT_EQ(section.SectionTime, 20500);
  EXPECT_EQ(section.SectionIndex, 2);
  EXPECT_EQ(section.TOD, 220500);
  EXPECT_EQ(section.ElapsedTime, 120500);
  EXPECT_EQ(Car("8").LapTimes[2].Sections[0].SectionTime, 19000);
  EXPECT_EQ(Car("8").OptimalLap.Sections[0].SectionTime, 19000);  // 0 never replaced it, 21 is slower
  EXPECT_EQ(SessionBestLap.Sections[0].SectionTime, 19000);
  EXPECT_EQ(SessionBestLap.Sections[0].Name, QStringLiteral("8"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SectionLog").toInt(), 4);

  // Lap lines: a yellow lap is never the fast lap, a green one ("g" too) is.
  importer_.ReadSectionsLine(line("5", "L1,SF to SF,2.5,70,x,100,170,,,0,,Y"), false);
  EXPECT_EQ(Car("5").FastTime, 0);
  importer_.ReadSectionsLine(line("5", "L1,SF to SF,2.5,75,x,170,245,,,1,,g"), false);
  EXPECT_EQ(Car("5").FastTime, 75000);
  EXPECT_EQ(Car("5").FastLap, 2);
  EXPECT_EQ(Car("5").LapTimes[2].ElapsedTime, 145000);
  EXPECT_EQ(TrackData.TrackLength, 2.5);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SessionLog").toInt(), 2);
  EXPECT_TRUE(importer_.Memo().isEmpty());
}

// A pit lane line names the lap the passage ended in. The passage and its stop are filed once, on the
// lap the car entered the pit lane in: the lap before when that lap ended during the passage, or, while
// that lap's end is not known, when the pit lane spans the control line.
TEST_F(ReportReaders, SectionsFileAPitLanePassageAndItsStopOnceOnTheLapItWasEntered) {
  TSectionData lane;
  lane.Name = QStringLiteral("L2");
  lane.Start = QStringLiteral("PI");
  lane.End = QStringLiteral("PO");
  TrackData.SectionList.append(lane);
  struct Case {
    const char* lapEnd;  // of lap 4, the lap before the one the passage ended in; none when not read
    bool same;
    int pitLap;
  };
  for (const Case& c :
       {Case{nullptr, false, 5}, Case{nullptr, true, 4}, Case{"115", false, 4}, Case{"95", true, 5}}) {
    SCOPED_TRACE(testing::Message() << (c.lapEnd ? c.lapEnd : "no lap end") << (c.same ? " same" : ""));
    TrackData.SameControlLine = c.same;
    Competitors.clear();
    if (c.lapEnd != nullptr)
      importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to SF,L1,70,,45,%1,3,0,0,0,G,").arg(c.lapEnd),
                                 false);
    importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,PI to PO,L2,30,,100,130,4,0,0,0,Y,"), false);
    importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,PI to PO,L2,31,,100,131,4,0,0,0,G,"), false);
    const TCompetitorInfo& car = Car("5");
    EXPECT_EQ(car.LapTimes[c.pitLap].LapStatus, QStringLiteral("P"));
    ASSERT_EQ(car.PitStopTimes.size(), 1);
    EXPECT_EQ(car.PitStopTimes[0].SectionIndex, c.pitLap);
    EXPECT_EQ(car.PitStopTimes[0].SectionTime, 30000);
    for (const int lap : {4, 5}) {
      const QList<TSectionTimes>& sections = car.LapTimes[lap].Sections;
      EXPECT_EQ(sections.isEmpty() ? 0 : sections[0].SectionTime, lap == c.pitLap ? 31000 : 0)
          << "lap " << lap;
    }
  }
}

TEST_F(ReportReaders, SectionsLogMalformedLinesAndSplitModeTakesOnlyTheSession) {
  importer_.ReadSectionsLine(QStringLiteral(",Jo,Smith,SF to S1,S1,20,,100,120,0,0,0,0,G,"), false);
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,20,,100,120,x,0,0,0,G,"), false);
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,2o,,100,120,0,0,0,0,G,"), false);
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,20,,,120,0,0,0,0,G,"), false);
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,20,,100,1e99,0,0,0,0,G,"), false);
  importer_.ReadSectionsLine(QStringLiteral("5,Jo,Smith,SF to S1,S1,20,,100,120,99999999,0,0,0,G,"), false);
  EXPECT_EQ(
      importer_.Memo(),
      QStringList({"Line 0: Error processing line", "Line 0: Error processing Lap:<x>",
                   "Line 0: Error processing Section Time:<2o>", "Line 0: Error processing Entry Time:<>",
                   "Line 0: Error processing Exit Time:<1e99>",
                   "Line 0: Lap \"99999999\" is out of range; the line was not read"}));
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_TRUE(Car("5").LapTimes.isEmpty());
  EXPECT_EQ(dialogs_.Calls().size(), 0);

  importer_.ReadSectionsLine(
      QStringLiteral("Event,Track,Race,x,Q,5,Smith,Team,Make,S1,SF to S1,0.5,20,,1,2,,,0,,G"), true);
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("Q"));
  EXPECT_EQ(TrackData.Venue, QStringLiteral("Track"));
  EXPECT_TRUE(TrackData.SectionList.isEmpty());
  EXPECT_EQ(Competitors.size(), 1);  // only the car that the refused lines added
}

QString ResultsLine(const char* position, const char* number, const char* bestLap) {
  return QStringLiteral("%1,%2,Smith,Jo,Corvane,3,4,+1 Lap,+0.5,%3,75.5,,,2,3,1,Running")
      .arg(QString::fromLatin1(position), QString::fromLatin1(number), QString::fromLatin1(bestLap));
}

TEST_F(ReportReaders, ResultsSetTheClassificationAndTheSessionRow) {
  OpenDatabase();
  LiveSessionInfo.SessionCode = QStringLiteral("R");
  LiveSessionInfo.StartTime = -1;
  const int32_t slot = FindOrAddCompetitor(QStringLiteral("5"), -1, true);
  Competitors[slot].PrevBestTime = 70000;  // of an earlier session
  Competitors[slot].LapTimes.resize(5);
  Competitors[slot].LapTimes[4].LapTime = 76000;
  Competitors[slot].LapTimes[4].ElapsedTime = 300000;
  Competitors[slot].LapTimes[4].LapStatus = QStringLiteral("T");
  Competitors[slot].LapTimes[0].Lap = 99;
  importer_.ReadResultsLine(ResultsLine("1", "5", "0"));
  const TCompetitorInfo& car = Car("5");
  EXPECT_EQ(car.Rank, 1);
  EXPECT_EQ(car.FirstName, QStringLiteral("Jo"));
  EXPECT_EQ(car.Make, QStringLiteral("Corvane"));
  EXPECT_EQ(car.StartPosition, 3);
  EXPECT_EQ(car.Laps, 4);
  EXPECT_EQ(car.FastTime, 75500);
  EXPECT_EQ(car.PrevBestTime, 75500);
  EXPECT_EQ(car.FastLapData.Lap, 99);  // BestLap 0 copies lap record 0
  EXPECT_EQ(car.LapTime, 76000);
  EXPECT_EQ(car.ElapsedTime, 300000);
  EXPECT_EQ(car.TimeBLeader, QStringLiteral("+1 Lap"));
  EXPECT_EQ(car.PitStops, 2);
  EXPECT_EQ(car.LastPitLap, 3);
  EXPECT_EQ(car.Status, QStringLiteral("Active"));  // the reports' "Running"

  // A best lap one past the lap list leaves the fast lap record.
  Competitors[slot].LapTimes[0].Lap = 0;
  importer_.ReadResultsLine(ResultsLine("2", "5", "5"));
  EXPECT_EQ(car.FastLap, 5);
  EXPECT_EQ(car.FastLapData.Lap, 99);
  // A position that is no number keeps the results but still sets the names and the row.
  importer_.ReadResultsLine(
      ResultsLine("x", "5", "1").replace(QStringLiteral("Smith"), QStringLiteral("Brandt")));
  EXPECT_EQ(car.LastName, QStringLiteral("Brandt"));
  EXPECT_EQ(car.Rank, 2);
  EXPECT_EQ(car.FastLap, 5);
  EXPECT_EQ(importer_.Memo().size(), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM Session").toInt(), 1);  // one row per car, updated
  EXPECT_EQ(Value("SELECT Laps FROM Session WHERE Number = '5'").toInt(), 4);
  EXPECT_TRUE(Value("SELECT TOD FROM Session").isNull());  // the start is not known
}

}  // namespace
}  // namespace tarvik
