// A simulated race imported from its four reports gives what decoding its feed gives: car by car the
// same laps, section times, line crossings and best laps.
//
// Section times are compared where the feed sent them: the decoder also times sections from line
// crossings. A pit-lane passage that spans the control line is sent (in the feed and in the reports) with
// the lap in which it ended; both sides file it once, on the lap in which the car entered the pit lane.
// A lap that race control withdrew is marked so in the feed only; the reports know no withdrawn laps.
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "exchange/csv_importer_form.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/session_reset.h"
#include "model/track_registry.h"
#include "report_import_fixture.h"
#include "tavrel_reports.h"

namespace tarvik {
namespace {

struct LapTiming {
  int32_t rank = 0;  // position at the lap's end
  int64_t lapTime = 0;
  int64_t elapsed = 0;
  bool pit = false;
  std::map<std::string, int64_t> sectionTimes;  // by section name
  std::map<std::string, int64_t> sectionEnds;   // time of day at the section's end
  std::map<std::string, int64_t> crossings;     // elapsed time by timing line
  bool operator==(const LapTiming&) const = default;
};

struct CarTiming {
  int32_t laps = 0;
  int64_t fastTime = 0;
  int32_t fastLap = 0;
  int64_t pitStops = 0;
  std::map<int, LapTiming> lapTimes;
  bool operator==(const CarTiming&) const = default;
};

void PrintTo(const LapTiming& lap, std::ostream* out) {
  *out << "{rank " << lap.rank << " time " << lap.lapTime << " elapsed " << lap.elapsed
       << (lap.pit ? " pit" : "") << " sections " << testing::PrintToString(lap.sectionTimes) << " crossings "
       << testing::PrintToString(lap.crossings) << "}";
}

std::string Text(const QString& text) { return text.toStdString(); }

// Car, lap and section of every section time the feed sent, and the laps it withdrew.
struct Sent {
  std::set<std::tuple<std::string, int, std::string>> sections;
  std::set<std::pair<std::string, int>> withdrawnLaps;
};

// The lap a section time belongs to; for a pit-lane passage the lap the car was on when it entered the
// pit lane: one more than the laps it had completed at its last crossing before.
int LapOfSection(const FeedSimRecord& record, const FeedSectionTime& section) {
  if (section.section != PitLane.toLatin1()) return section.lapsCompleted + 1;
  const int64_t entry = section.timeOfDay - section.sectionTime;
  int lap = section.lapsCompleted + 1;
  for (const FeedSimRecord::Crossing& c : record.crossings)
    if (c.crossing.number == section.number && c.timeOfDay <= entry) lap = c.lapsCompleted + 1;
  return lap;
}

Sent WhatWasSent(const FeedSimSession& race) {
  Sent sent;
  for (const FeedSimRecord::Section& s : race.record.sections)
    sent.sections.insert({s.section.number.toStdString(), LapOfSection(race.record, s.section),
                          s.section.section.toStdString()});
  for (const FeedWithdrawnLap& lap : race.record.withdrawnLaps)
    sent.withdrawnLaps.insert({lap.number.toStdString(), lap.lap});
  return sent;
}

// The timing of every car as the model holds it, with the sections and lines named in `sections` and
// `lines` (those both sides know), with no pit mark on a lap the feed withdrew; of the sections only the
// times the feed sent unless `allSections`.
std::map<std::string, CarTiming> Timing(const QStringList& sections, const QStringList& lines,
                                        const Sent& sent, bool allSections = false) {
  std::map<std::string, CarTiming> cars;
  for (const TCompetitorInfo& car : Competitors) {
    CarTiming& timing = cars[Text(car.Number)];
    timing.laps = car.Laps;
    timing.fastTime = car.FastTime;
    timing.fastLap = car.FastLap;
    timing.pitStops = car.PitStops;
    for (int lap = 1; lap <= car.Laps && lap < car.LapTimes.size(); ++lap) {
      const TLapTimes& record = car.LapTimes.at(lap);
      LapTiming& t = timing.lapTimes[lap];
      t.rank = record.Rank;
      t.lapTime = record.LapTime;
      t.elapsed = record.ElapsedTime;
      const bool withdrawn = sent.withdrawnLaps.contains({Text(car.Number), lap});
      t.pit = record.LapStatus == QLatin1String("P") && !withdrawn;
      for (const QString& name : sections) {
        const int32_t s = FindSection(name);
        if (s < 0 || s >= record.Sections.size() || record.Sections.at(s).SectionTime <= 0) continue;
        if (!allSections && !sent.sections.contains({Text(car.Number), lap, Text(name)})) continue;
        t.sectionTimes[Text(name)] = record.Sections.at(s).SectionTime;
        t.sectionEnds[Text(name)] = record.Sections.at(s).TOD;
      }
      for (const QString& name : lines) {
        const int32_t d = FindTimeLine(name);
        if (d < 0 || d >= record.Crossings.size() || record.Crossings.at(d).ElapsedTime <= 0) continue;
        t.crossings[Text(name)] = record.Crossings.at(d).ElapsedTime;
      }
    }
  }
  return cars;
}

QStringList SectionNames() {
  QStringList names;
  for (const TSectionData& section : TrackData.SectionList) names.append(section.Name);
  return names;
}

QStringList LineNames() {
  QStringList names;
  for (const TTimeLine& line : TrackData.TimeLines) names.append(line.Name);
  return names;
}

class FeedsimImport : public ReportImportTest {
 protected:
  static FeedSimSession Race(TrackKind track, uint64_t seed) {
    FeedSimOptions options;
    options.seed = seed;
    options.cars = 8;
    options.laps = 24;
    options.track = track;
    options.pitEvery = 7;
    options.yellowFlags = 1;
    return FeedSimulator(options).Generate();
  }

  // Decodes the race's feed into the model as the dispatcher would.
  void Decode(const FeedSimSession& race) {
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath(QStringLiteral("decoder.ini")));
    QByteArray buffer;
    for (const FeedSimEvent& event : race.events) buffer += event.line;
    while (buffer.size() > 4 && decoder.ProcessMessage(buffer) != pmNoMessage) {
    }
    ASSERT_EQ(decoder.ErrorCount, 0);
  }

  // Session-Detail, Sections (which extracts the track), Passings, Sections again unless `sectionsOnce`,
  // Results, Apply.
  void Import(const FeedSimSession& race, bool sectionsOnce = false) {
    QString error;
    ASSERT_TRUE(WriteTavrelReportFiles(race, dir_.path(), &error)) << error.toStdString();
    const QString session = dir_.filePath("Session-Detail.csv");
    const QString sections = dir_.filePath("Sections-Detail.csv");
    const QString passings = dir_.filePath("Passings-Detail.csv");
    const QString results = dir_.filePath("Results-Detail.csv");
    QStringList files{session, sections, passings, sections, results};
    if (sectionsOnce) files.removeAt(3);
    for (const QString& file : files) ASSERT_TRUE(importer_.ProcessReportFile(file)) << file.toStdString();
    ASSERT_TRUE(importer_.ApplyImport());
  }

  // Every car's pit stops as the model holds them: car number and pit lap.
  static std::set<std::pair<std::string, int>> PitStops() {
    std::set<std::pair<std::string, int>> stops;
    for (const TCompetitorInfo& car : Competitors)
      for (const TSectionTimes& stop : car.PitStopTimes) stops.insert({Text(car.Number), stop.SectionIndex});
    return stops;
  }
};

TEST_F(FeedsimImport, GivesTheDecodedLapsSectionsCrossingsAndBestLaps) {
  for (const TrackKind track : {TrackKind::Road, TrackKind::Oval}) {
    SCOPED_TRACE(track == TrackKind::Road ? "road" : "oval");
    const FeedSimSession race = Race(track, 7);
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = race.timeFactor;  // the decoder's 0.1 ms setting
    OpenDatabase();
    Import(race);
    const QStringList sections = SectionNames();
    const QStringList lines = LineNames();
    const Sent sent = WhatWasSent(race);
    const std::map<std::string, CarTiming> imported = Timing(sections, lines, sent);
    EXPECT_EQ(Timing(sections, lines, sent, true), imported);  // the import times no section the feed did not
    EXPECT_TRUE(importer_.Memo().contains(QStringLiteral("Import applied. Close window to continue.")));

    // Compare on what both know: the import learns its sections and lines from the reports.
    ResetModelGlobals();
    Decode(race);
    const std::map<std::string, CarTiming> decoded = Timing(sections, lines, sent);
    ASSERT_EQ(imported.size(), race.standings.size());
    ASSERT_EQ(decoded.size(), imported.size());
    for (const auto& [number, car] : imported) {
      SCOPED_TRACE("car " + number);
      const CarTiming& expected = decoded.at(number);
      EXPECT_EQ(car.laps, expected.laps);
      EXPECT_EQ(car.fastTime, expected.fastTime);
      EXPECT_EQ(car.fastLap, expected.fastLap);
      EXPECT_EQ(car.pitStops, expected.pitStops);
      for (const auto& [lap, timing] : expected.lapTimes)
        EXPECT_EQ(car.lapTimes.at(lap), timing) << "lap " << lap;
    }
    EXPECT_GT(sections.size(), 10);
    EXPECT_GE(lines.size(), 8);
    CloseSessionDatabase();
    QFile::remove(DatabasePath + QStringLiteral("tarvik.abs"));
  }
}

// A race imported from its four reports ends with every car where the results put it, with its gaps.
TEST_F(FeedsimImport, TheImportedRaceShowsTheFinishingOrderAndTheGaps) {
  const FeedSimSession race = Race(TrackKind::Road, 7);
  ResetSessionInfo();  // as the program starts: waiting to begin, under an unflagged track
  LiveSessionInfo.TimeFactor = race.timeFactor;
  OpenDatabase();
  Import(race);
  for (const FeedSimStanding& standing : race.standings) {
    SCOPED_TRACE(standing.number.toStdString());
    const int32_t slot = FindOrAddCompetitor(QString::fromLatin1(standing.number), -1, false);
    ASSERT_GE(slot, 0);
    const TCompetitorInfo& car = Competitors.at(slot);
    EXPECT_EQ(car.Rank, standing.position);
    EXPECT_EQ(LiveRunningOrder.value(standing.position).Slot, slot);
    EXPECT_EQ(car.Status, QStringLiteral("Active")) << "the results' \"Running\" is a car that is running";
    EXPECT_FALSE(car.TimeBPrec.isEmpty());
    EXPECT_EQ(car.TimeBPrec == QStringLiteral("---"), standing.position == 1) << car.TimeBPrec.toStdString();
  }
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Session WHERE Rank = 1")), 1);
}

// A first import reads the Sections report once, learning its sections (the pit lane among them) as it
// goes: the pit stops of its pit-lane times are kept all the same, as those of an import that knew the
// pit lane before, less the line that first named the pit lane (which only defines it).
TEST_F(FeedsimImport, AFirstImportKeepsThePitStopsOfItsSectionsReport) {
  const FeedSimSession race = Race(TrackKind::Road, 7);
  LiveSessionInfo.TimeFactor = race.timeFactor;
  OpenDatabase();
  Import(race);
  const std::set<std::pair<std::string, int>> known = PitStops();
  ASSERT_GT(known.size(), 3);
  CloseSessionDatabase();
  QFile::remove(DatabasePath + QStringLiteral("tarvik.abs"));

  ResetModelGlobals();
  importer_ = TReportImporter();
  LiveSessionInfo.TimeFactor = race.timeFactor;
  OpenDatabase();
  Import(race, true);
  const std::set<std::pair<std::string, int>> first = PitStops();
  EXPECT_EQ(first.size(), known.size() - 1);
  EXPECT_TRUE(std::includes(known.begin(), known.end(), first.begin(), first.end()));
  for (const auto& [number, lap] : first) {
    const TCompetitorInfo& car =
        Competitors.at(FindOrAddCompetitor(QString::fromStdString(number), -1, false));
    EXPECT_EQ(car.LapTimes.at(lap).LapStatus, QStringLiteral("P")) << number << " lap " << lap;
  }
}

// The reports read through the window in the order its help gives them: the Passings report comes
// before the Sections report that defines the track's timing lines, so its passings wait for them and
// are stored when that report has defined them; each caption says what happened. The cars then hold the
// crossings and the laps' elapsed times of the decoded feed, and LineCrossingLog one row per passing.
TEST_F(FeedsimImport, TheReportsInTheHelpsOrderStoreEveryLineCrossing) {
  const FeedSimSession race = Race(TrackKind::Road, 7);
  LiveSessionInfo.TimeFactor = race.timeFactor;
  OpenDatabase();
  QString error;
  ASSERT_TRUE(WriteTavrelReportFiles(race, dir_.path(), &error)) << error.toStdString();
  TfrmCSVImporter form;
  form.show();
  // Part B of the help names the reports in the order to import them.
  const QString help = form.mmoOutput->toPlainText();
  QStringList order;
  static const QRegularExpression kStep(QStringLiteral("^\\d\\. Import (\\S+) file"),
                                        QRegularExpression::MultilineOption);
  for (auto it = kStep.globalMatch(help, help.indexOf(QStringLiteral("B. "))); it.hasNext();)
    order << it.next().captured(1);
  ASSERT_EQ(order, (QStringList{"Session-Detail", "Passings-Detail", "Sections-Detail", "Results-Detail"}));
  QStringList captions, memos;
  for (const QString& report : order) {
    dialogs_.QueueFileName(dir_.filePath(report + QStringLiteral(".csv")));
    QTest::mouseClick(form.btnProcess, Qt::LeftButton);
    captions << form.windowTitle();
    memos << form.mmoOutput->toPlainText();
  }
  const qsizetype passings = WriteTavrelReports(race).passings.trimmed().count('\n');
  EXPECT_EQ(captions[1], QStringLiteral("Passings-Detail Report read: %1 line crossings wait for the track's "
                                        "timing lines and are stored when the Sections-Detail report defines "
                                        "them. Process Sections-Detail next.")
                             .arg(passings));
  // Passings at lines that no section starts or ends at stay unknown to the track, as in any order.
  const qsizetype unknown = memos[2].count(QStringLiteral("the track has no timing line"));
  const qsizetype stored = passings - unknown;
  EXPECT_GT(stored, passings * 9 / 10);
  EXPECT_EQ(captions[2], QStringLiteral("Track definition extracted; %1 of the %2 line crossings waiting for "
                                        "it stored. Process Results-Detail next.")
                             .arg(stored)
                             .arg(passings));
  EXPECT_EQ(captions[3], QStringLiteral("Results-Detail Report processed. Apply Import next."));
  QTest::mouseClick(form.btnApply, Qt::LeftButton);
  EXPECT_TRUE(form.mmoOutput->toPlainText().contains(QStringLiteral("Import applied.")));
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM LineCrossingLog")).toLongLong(),
            stored);

  const QStringList lines = LineNames();
  const Sent sent = WhatWasSent(race);
  const std::map<std::string, CarTiming> imported = Timing({}, lines, sent);
  ResetModelGlobals();
  Decode(race);
  const std::map<std::string, CarTiming> decoded = Timing({}, lines, sent);
  ASSERT_EQ(imported.size(), race.standings.size());
  for (const auto& [number, car] : imported) {
    SCOPED_TRACE("car " + number);
    for (const auto& [lap, timing] : decoded.at(number).lapTimes) {
      EXPECT_EQ(car.lapTimes.at(lap).crossings, timing.crossings) << "lap " << lap;
      EXPECT_EQ(car.lapTimes.at(lap).elapsed, timing.elapsed) << "lap " << lap;
    }
  }
}

}  // namespace
}  // namespace tarvik
