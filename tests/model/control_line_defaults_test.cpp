// A track definition's control lines checked against its timing lines: a line the track lacks goes
// back to its default, and a pit control line with no pit lane line to go to takes the control line.
#include "model/control_line_defaults.h"

#include "model/model_globals.h"
#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using ControlLineDefaultsTest = ModelTest;

// Each row sets the track's lines and control lines, runs DefaultMissingControlLines() once, then
// checks both the globals it edits and the result it returns.
TEST_F(ControlLineDefaultsTest, MissingLinesFallBackToLinesTheTrackHas) {
  const QString trackWarning =
      "Warning: SF Track line (SFX) not found, changing to default SF. Please check SF settings.";
  const QString pitWarning =
      "Warning: SF Pit line (SFPX) not found, changing to default SFP. Please check SFP settings.";
  struct Case {
    const char* name;
    QStringList lines;
    QString control, pit;
    QString wantControl, wantPit;
    // The list is compared as a whole, so order counts: the track line's warning comes before the
    // pit line's.
    QStringList warnings;
    // Separate from the warnings, because a default SFP that the track lacks becomes SF with
    // changed true and no warning at all.
    bool changed;
  };
  const QStringList withPitLine = {"SF", "T1", "SFP", "PI"};
  // Without SFP the pit line ends at SF, although the warning for SFPX still names SFP as the
  // default.
  const QStringList withoutPitLine = {"SF", "T1", "PI"};
  const Case cases[] = {
      {"both lines known", withPitLine, "SF", "SFP", "SF", "SFP", {}, false},
      {"unknown pit line, the track has SFP", withPitLine, "SF", "SFPX", "SF", "SFP", {pitWarning}, true},
      {"unknown pit line, no SFP either", withoutPitLine, "SF", "SFPX", "SF", "SF", {pitWarning}, true},
      {"both unknown, no SFP", withoutPitLine, "SFX", "SFPX", "SF", "SF", {trackWarning, pitWarning}, true},
      {"default SFP the track lacks", withoutPitLine, "SF", "SFP", "SF", "SF", {}, true},
      {"pit line shares a known control line", {"T0", "T1"}, "T1", "T1", "T1", "T1", {}, false},
      {"a known pit line of another name", {"SF", "PSF"}, "SF", "PSF", "SF", "PSF", {}, false},
  };
  for (const Case& c : cases) {
    // The cases share one global track. Lines left from the case before would count as known, so
    // SFP from the second case would hide the fallback in the third.
    TrackData.TimeLines.clear();
    for (const QString& name : c.lines) TrackData.TimeLines.append(fixture::Line(qPrintable(name), 0));
    // StartLine begins equal to ControlLine and must follow it: SFX in both becomes SF in both.
    TrackData.ControlLine = TrackData.StartLine = c.control;
    TrackData.PitControlLine = c.pit;
    const ControlLineDefaults result = DefaultMissingControlLines();
    EXPECT_EQ(TrackData.ControlLine, c.wantControl) << c.name;
    EXPECT_EQ(TrackData.StartLine, c.wantControl) << c.name;
    EXPECT_EQ(TrackData.PitControlLine, c.wantPit) << c.name;
    EXPECT_EQ(result.warnings, c.warnings) << c.name;
    EXPECT_EQ(result.changed, c.changed) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
