// The main window's commands on the track and its timing lines during a race fed through its input
// path: "Validate Timelines" bridges a loop that never reported and the loop's first crossing brings
// it back (after a red flag that stopped the clock too, leaving the other lines on), "Unstick Cars"
// (Ctrl+Shift+F5), a new track definition refits the extra maps' section labels at the status tick (or on
// "Fix Map"), "Test" puts the clocks linked to the map back over it, and a track definition whose control
// lines are none of its timing lines falls back to the defaults.
#include <gtest/gtest.h>

#include <QDir>

#include "fed_race_window_test.h"
#include "feed/kastrow.h"
#include "key_press.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/ini_file.h"
#include "scoreboard/custom_window_form.h"
#include "sim_map_settings.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

constexpr char kSeparator = '\xA6';

FeedSimOptions Race(int splits = 8) {
  FeedSimOptions options;
  options.seed = 31;
  options.cars = 8;
  options.laps = 12;
  options.splits = splits;
  return options;
}

// A crossing of the timing line, or a section time of one of the sections, named by a field of the line.
bool Names(const QByteArray& line, const QList<QByteArray>& names) {
  if (!line.startsWith("$L") && !line.startsWith("$S")) return false;
  const QList<QByteArray> fields = line.trimmed().split(kSeparator);
  return std::any_of(fields.begin(), fields.end(),
                     [&names](const QByteArray& f) { return names.contains(f); });
}

// The line with the hexadecimal number of field `n` (the tag is field 1) moved by `delta`.
QByteArray ShiftedField(const QByteArray& line, int n, int64_t delta) {
  QList<QByteArray> fields = line.trimmed().split(kSeparator);
  bool ok = false;
  const int64_t value = n <= fields.size() ? fields[n - 1].toLongLong(&ok, 16) : 0;
  if (!ok) return line;
  fields[n - 1] = QByteArray::number(value + delta, 16).toUpper();
  return fields.join(kSeparator) + "\r\n";
}

// A red flag at event `at` that stops the session clock for `seconds`: the red flag with its heartbeat,
// then the green flag counting the red time. From there every time of day comes `seconds` later while
// the elapsed times go on from where the clock stopped.
void InsertRedPeriod(FeedSimSession& race, qsizetype at, int64_t seconds) {
  const int64_t units = seconds * 1000 * race.timeFactor;
  for (qsizetype i = at; i < race.events.size(); ++i) {
    QByteArray& line = race.events[i].line;
    if (line.startsWith("$H")) line = ShiftedField(line, 6, seconds);
    if (line.startsWith("$S")) line = ShiftedField(line, 8, units);
    if (line.startsWith("$W")) line = ShiftedField(line, 5, units);
    if (line.startsWith("$F")) line = ShiftedField(line, 11, units);
  }
  const int64_t elapsed = race.events[at].elapsed;
  const int64_t timeOfDay = race.record.run.startTime + elapsed / (1000 * race.timeFactor);
  FeedMessageWriter writer(race.sessionCode);
  FeedFlag red;
  red.period = 90;
  red.flag = 'R';
  FeedFlag green;
  green.period = 91;
  green.redTime = units;
  const QList<QByteArray> lines = {
      writer.Write(red), writer.Write(FeedHeartbeat{90, 'R', timeOfDay, elapsed, 0}), writer.Write(green),
      writer.Write(FeedHeartbeat{91, 'G', timeOfDay + seconds, elapsed, 0})};
  for (qsizetype i = 0; i < lines.size(); ++i) race.events.insert(at + i, FeedSimEvent{elapsed, lines[i]});
}

class TrackCommandsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    ResetTrackOutlines();
    ASSERT_EQ(test::WriteSimMapSettings(dir_.filePath("data"), Race()), "");
    PrepareMaps(dir_.filePath("data/Maps/"));
    StartRace(Race(), QSize(1200, 760));
    ASSERT_TRUE(frmCarTracker);
  }
  // What a test puts beside the map files before the program starts.
  virtual void PrepareMaps(const QString&) {}
  void TearDown() override {
    MapWindows.clear();
    test::FedRaceWindowTest::TearDown();
    ResetTrackOutlines();
  }
  void StatusTick() { form_->DisplayCycle->tmrStatusTimer(); }
  static const TTimeLine& Line(const char* name) {
    return TrackData.TimeLines.at(FindTimeLine(QString::fromLatin1(name)));
  }
  static const TSectionData* Section(const QString& name) {
    for (const TSectionData& section : TrackData.SectionList)
      if (section.Name == name) return &section;
    return nullptr;
  }
  static QStringList LabelCaptions(const TfrmCarTracker& map) {
    QStringList captions;
    for (const TMapLabel& label : map.Display.SectionLabels) captions << label.Caption;
    return captions;
  }
  // The track definition message of the same track with another number of split sections.
  static QByteArray TrackDefinitionWith(int splits) {
    for (const FeedSimEvent& event : FeedSimulator(Race(splits)).Generate().events)
      if (event.line.startsWith("$T")) return event.line;
    return {};
  }
};

// The loop at SS3 never reports: "Validate Timelines" switches the monitoring on, takes the line out
// with its two sections and bridges it by a section from SS2 to SS4 timed from the cars' crossings.
// When the loop reports again, its first crossing brings the line and its sections back.
TEST_F(TrackCommandsTest, ValidateTimelinesBridgesADeadLoopUntilItsFirstCrossing) {
  qsizetype repaired = race_.events.size() / 2;
  QList<FeedSimEvent>& events = race_.events;
  for (qsizetype i = repaired - 1; i >= 0; --i) {
    if (!Names(events[i].line, {"SS3", "S3", "S4"})) continue;
    events.removeAt(i);
    --repaired;
  }
  FeedUpTo(repaired);
  ASSERT_FALSE(FeedDecoder->IsOn(TKastrow::swMonitorTimelines));
  ASSERT_GT(LiveSessionInfo.StartTime, 0);
  ASSERT_EQ(Line("SS3").LastElapsed, 0);

  QAction* validate = form_->Item("mnuValidateTimelines");
  EXPECT_EQ(validate->toolTip(), "Validate timeline status");
  validate->trigger();
  EXPECT_TRUE(FeedDecoder->IsOn(TKastrow::swMonitorTimelines));
  EXPECT_FALSE(Line("SS3").Active);
  EXPECT_TRUE(Line("SS2").Active);
  for (const char* name : {"S3", "S4"}) {
    ASSERT_NE(Section(name), nullptr) << name;
    EXPECT_FALSE(Section(name)->Active) << name;
    EXPECT_EQ(Section(name)->SectionType, "X") << name;
  }
  const TSectionData* bridge = Section("S3+");
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->Start, "SS2");
  EXPECT_EQ(bridge->End, "SS4");
  EXPECT_EQ(bridge->SectionType, "C");
  const int32_t h = FindSection("S3+");
  const TCompetitorInfo& car = Competitors.first();
  ASSERT_GT(car.Laps, 2);
  const TSectionTimes& timed = car.LapTimes.at(2).Sections.at(h);
  EXPECT_EQ(timed.Name, "S3+");
  EXPECT_GT(timed.SectionTime, 0) << "timed from the lap's crossings of SS2 and SS4";
  EXPECT_EQ(timed.SectionTime, timed.EndElapsed - timed.StartElapsed);

  FeedAll();
  EXPECT_TRUE(Line("SS3").Active);
  for (const char* name : {"S3", "S4"}) {
    EXPECT_TRUE(Section(name)->Active) << name;
    EXPECT_EQ(Section(name)->SectionType, "S") << name;
  }
}

// A red flag stopped the session clock for ten minutes while the loop at SS3 was out. The first crossing
// of SS3 after the red brings it back and checks the other lines on the lines' own clock: every track
// line was crossed in the lap before and stays on, with its sections, to the end of the race.
TEST_F(TrackCommandsTest, TheFirstCrossingOfALineAfterARedSwitchesNoLineOff) {
  QList<FeedSimEvent>& events = race_.events;
  const int64_t lapUnits = int64_t(race_.record.track.lapSeconds * 1000 * race_.timeFactor);
  const int64_t redElapsed = events[events.size() / 2].elapsed;
  events.removeIf([&](const FeedSimEvent& event) {
    return event.elapsed < redElapsed + 2 * lapUnits && Names(event.line, {"SS3", "S3", "S4"});
  });
  const qsizetype red =
      std::find_if(events.cbegin(), events.cend(),
                   [redElapsed](const FeedSimEvent& e) { return e.elapsed >= redElapsed; }) -
      events.cbegin();
  FeedUpTo(red);
  form_->Item("mnuValidateTimelines")->trigger();
  ASSERT_FALSE(Line("SS3").Active);
  InsertRedPeriod(race_, red, 600);
  while (Line("SS3").LastElapsed == 0 && fed_ < events.size()) FeedUpTo(fed_ + 1);
  ASSERT_GT(Line("SS3").LastElapsed, redElapsed);
  ASSERT_EQ(LiveSessionInfo.ElapsedOffset, 600 * 1000 * race_.timeFactor) << "the clock stopped for the red";

  const auto trackLinesOn = [] {
    QStringList off;
    for (const TTimeLine& line : std::as_const(TrackData.TimeLines))
      if ((line.Name == u"SF" || line.Name.startsWith(u"SS")) && !line.Active) off << line.Name;
    for (const TSectionData& section : std::as_const(TrackData.SectionList))
      if (section.SectionType == u"X") off << section.Name;
    return off.join(u',').toStdString();
  };
  EXPECT_EQ(trackLinesOn(), "") << "at the first crossing of SS3";
  FeedAll();
  EXPECT_EQ(trackLinesOn(), "") << "at the end of the race";
}

TEST_F(TrackCommandsTest, UnstickCarsStartsEveryCarsLastCrossingAgainAndTheProcessing) {
  FeedUpTo(race_.events.size() / 2);
  ASSERT_TRUE(std::any_of(Competitors.begin(), Competitors.end(),
                          [](const TCompetitorInfo& car) { return car.Telemetry.LastLineTOD > 0; }));
  form_->tmrProcessInput->SetEnabled(false);
  EXPECT_EQ(form_->Item("mnuUnstickCars")->shortcut(), QKeySequence("Ctrl+Shift+F5"));
  test::PressKeys(*form_, QKeySequence("Ctrl+Shift+F5"));
  for (const TCompetitorInfo& car : std::as_const(Competitors))
    EXPECT_EQ(car.Telemetry.LastLineTOD, 0) << car.Number.toStdString();
  EXPECT_TRUE(form_->tmrProcessInput->Enabled());
}

// An extra map's section labels name the sections of the track definition: after a new definition
// they follow at the next status tick, and "Fix Map" fits them at once.
TEST_F(TrackCommandsTest, ANewTrackDefinitionRefitsTheExtraMapsSectionLabels) {
  FeedUpTo(race_.events.size() / 4);
  StatusTick();
  test::PressKeys(*form_, QKeySequence("Ctrl+Alt+M"));
  ASSERT_EQ(MapWindows.size(), 1);
  TfrmCarTracker& map = *MapWindows.first();
  map.show();
  map.resize(700, 500);
  QApplication::processEvents();
  const QStringList eight = LabelCaptions(map);
  ASSERT_TRUE(eight.contains("S8")) << eight.join(u',').toStdString();

  AppendInput(TrackDefinitionWith(5));
  form_->ProcessInputTimer();
  ASSERT_EQ(FindSection("S8"), -1);
  EXPECT_EQ(LabelCaptions(map), eight) << "the labels wait for the status tick";
  StatusTick();
  const QStringList five = LabelCaptions(map);
  EXPECT_FALSE(five.contains("S8"));
  EXPECT_TRUE(five.contains("S5")) << five.join(u',').toStdString();

  AppendInput(TrackDefinitionWith(8));
  form_->ProcessInputTimer();
  form_->Item("mnuFixMap")->trigger();
  EXPECT_TRUE(LabelCaptions(map).contains("S8"));
  EXPECT_TRUE(form_->lstAnnouncements->findItems("Warning:", Qt::MatchContains).isEmpty())
      << "the map's default control lines need no warning, though the definition names no pit lane line";
}

// The map's pit control line is its default "SFP", a line the track lacks: the pit lane's laps are
// counted at the control line, not at whichever line comes first, and nothing warns: the settings name
// no wrong line.
TEST_F(TrackCommandsTest, ADefaultPitControlLineTheTrackLacksBecomesTheControlLine) {
  ASSERT_EQ(TrackData.PitControlLine, "SFP");
  FeedUpTo(race_.events.size() / 4);
  ASSERT_EQ(FindTimeLine("SFP"), -1);
  EXPECT_EQ(TrackData.PitControlLine, "SF");
  EXPECT_EQ(TrackData.PitControlLineIndex, FindTimeLine("SF"));
  EXPECT_EQ(Line("SS5").TrackTimeLine, "SS5") << "no track line stands in for the pit control line";
  EXPECT_TRUE(form_->lstAnnouncements->findItems("Warning:", Qt::MatchContains).isEmpty());
}

// A clock linked to the map keeps its place over the map when the map moves inside the main window
// (the map panel flipped to the right) only once "Test" is chosen; the main window did not move.
TEST_F(TrackCommandsTest, TestPutsTheClocksLinkedToTheMapBackOverIt) {
  test::PressKeys(*form_, QKeySequence("Ctrl+Alt+C"));
  ASSERT_EQ(form_->CustomWindows.size(), 1);
  TfrmCustomWindow& clock = *form_->CustomWindows.first();
  clock.show();
  clock.move(form_->imgTrackmap->mapToGlobal(QPoint(20, 30)));
  clock.mnuLinktoTrackMap->trigger();
  const QPoint offset = clock.pos() - form_->imgTrackmap->mapToGlobal(QPoint(0, 0));
  form_->Item("mnuFlipwithTrackMap")->trigger();
  QApplication::processEvents();
  ASSERT_NE(clock.pos() - form_->imgTrackmap->mapToGlobal(QPoint(0, 0)), offset) << "the map moved away";
  form_->Item("est1")->trigger();
  EXPECT_EQ(clock.pos() - form_->imgTrackmap->mapToGlobal(QPoint(0, 0)), offset);
}

// The map's track definition names control lines that the timing system's definition does not have:
// both go back to their defaults with a warning each, and the map's definition file is written again.
// The track has no "SFP" line either (its definition names no pit lane line): the pit control line
// becomes the control line, so the pit lane's laps end at a line the cars cross.
class UnknownControlLinesTest : public TrackCommandsTest {
 protected:
  void PrepareMaps(const QString& folder) override {
    IniFile ini(folder + "map.ini");
    ini.WriteString("Track", "ControlLine", "SFX");
    ini.WriteString("Track", "PitControlLine", "SFPX");
    ASSERT_TRUE(ini.UpdateFile());
  }
};

TEST_F(UnknownControlLinesTest, ControlLinesThatAreNoTimingLinesFallBackToTheDefaults) {
  ASSERT_EQ(TrackData.ControlLine, "SFX");
  QStringList captions;
  QObject::connect(form_.get(), &QWidget::windowTitleChanged,
                   [&captions](const QString& caption) { captions << caption; });
  FeedUpTo(race_.events.size() / 4);
  const QString track =
      "Warning: SF Track line (SFX) not found, changing to default SF. Please check SF settings.";
  const QString pit =
      "Warning: SF Pit line (SFPX) not found, changing to default SFP. Please check SFP settings.";
  EXPECT_EQ(captions.filter("Warning:").join(u'|').toStdString(), (track + u'|' + pit).toStdString());
  EXPECT_FALSE(form_->lstAnnouncements->findItems(track, Qt::MatchContains).isEmpty());
  EXPECT_EQ(TrackData.ControlLine, "SF");
  EXPECT_EQ(TrackData.StartLine, "SF");
  ASSERT_EQ(FindTimeLine("SFP"), -1);
  EXPECT_EQ(TrackData.PitControlLine, "SF");
  EXPECT_EQ(TrackData.ControlLineIndex, FindTimeLine("SF"));
  EXPECT_EQ(TrackData.PitControlLineIndex, TrackData.ControlLineIndex);
  EXPECT_EQ(IniFile(dir_.filePath("data/Maps/map.ini")).ReadInteger("Track", "Sections", -1),
            TrackData.Sections)
      << "the map's track definition is written";
}

}  // namespace
}  // namespace tarvik
