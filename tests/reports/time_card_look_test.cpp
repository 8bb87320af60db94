// How the time card grid shows its table: visible columns, cell colours and value texts.
#include "reports/time_card_look.h"

#include "reports/report_sort.h"
#include "reports/time_card.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

using TimeCardLookTest = ReportsTest;

TEST_F(TimeCardLookTest, SectionKindsFollowTheLayoutItems) {
  struct Case {
    const char* type;
    bool track, pit, trap;
    bool shown;
  };
  // "SP" and "T" are each tried with the wrong switch and with their own, so a kind that follows
  // the track switch by mistake is caught. "L" stays hidden even with track sections on.
  const Case cases[] = {
      {"S", true, false, false, true},  {"SP", true, false, false, false}, {"SP", false, true, false, true},
      {"T", true, false, false, false}, {"T", false, false, true, true},   {"L", true, false, false, false},
  };
  for (const Case& c : cases) {
    TimeCardLayout layout;
    layout.TrackSections = c.track;
    layout.PitSections = c.pit;
    layout.TrackTrapSections = c.trap;
    EXPECT_EQ(TimeCardSectionShown(QString::fromLatin1(c.type), layout), c.shown) << c.type;
  }
}

// The sample is the text a column is sized for, and an empty sample means that the column is not
// shown. One function therefore decides both width and visibility.
TEST_F(TimeCardLookTest, ColumnSamplesHideWhatTheLayoutLeavesOut) {
  // The default layout keeps section and lap times but leaves out trap times, push-to-pass, tires,
  // weather, engine and pit stop time, so those samples are empty.
  TimeCardLayout layout;
  const struct {
    const char* column;
    const char* sample;
  } cases[] = {{"Lap", "000"},
               {"S1", "000.0000"},
               {"T1", ""},
               {"S1_OT", ""},
               {"OT_Used", ""},
               {"Tire", ""},
               {"Pressure", ""},
               {"Engine", ""},
               {"TOD", "00:00:00.000"},
               {"Driver", "XXXXXXXXXXXXXXX"},
               {"LapTime", "000.0000"},
               {"PIT_STOPTIME", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(TimeCardColumnSample(QString::fromLatin1(c.column), layout), QString::fromLatin1(c.sample))
        << c.column;
  // Switching on four flags together must bring back the columns that were empty in the table
  // above.
  layout.Weather = layout.Engine = layout.HasPushToPass = layout.HasOtherTireType = true;
  EXPECT_EQ(TimeCardColumnSample(QStringLiteral("Pressure"), layout), QStringLiteral("000.0000"));
  EXPECT_EQ(TimeCardColumnSample(QStringLiteral("Engine"), layout), QStringLiteral("XXXXXXXXXXXX"));
  EXPECT_EQ(TimeCardColumnSample(QStringLiteral("OT_Used"), layout), QStringLiteral("00"));
  EXPECT_EQ(TimeCardColumnSample(QStringLiteral("Tire"), layout), QStringLiteral("X"));
}

// A card with one car and two laps chosen to differ: lap 1 is a pit lap with push-to-pass on in
// its first section, lap 2 is the fastest and was run under a yellow flag.
class TimeCardCellTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    TLapTimes pit = TimedLap(1, 90000, 90000, {45000, 45000}, "P");
    pit.Sections[0].P2PActive = true;
    // The numbers add up, as the text checks need: 45000 + 38500 = 83500 for lap 2, and 90000 +
    // 83500 = 173500 elapsed.
    const int32_t slot = CarWithLaps("12", {pit, TimedLap(2, 83500, 173500, {45000, 38500}, "T", "Y")});
    Competitors[slot].FastLap = 2;  // the car in the first slot
    // Refresh copies the laps into the table, so the laps must be complete before it runs.
    card_.Refresh(QStringLiteral("12"), {});
  }
  const MemTable& Table() const { return card_.Table()->Data(); }
  // Passes row + 1 as the record number. That holds because the laps were entered in order of
  // elapsed time, so storage rows and records coincide.
  LiveSectionsCellLook Look(int row, const char* field, const TimeCardPaintContext& context = {}) const {
    return LookOfTimeCardCell(Table(), row, row + 1, Table().FieldIndex(QString::fromLatin1(field)), context);
  }
  TimeCard card_{1};
};

TEST_F(TimeCardCellTest, ColoursFollowRowsBestLapsFlagsAndPushToPass) {
  // Rows alternate between two backgrounds: record 1 takes the colour given in the context, record
  // 2 takes this global one.
  ShadedColor = RGBToColor(200, 200, 200);
  const TimeCardPaintContext context{RGBToColor(250, 250, 250), kBlack, 1, false, false};
  EXPECT_EQ(Look(0, "LapTime", context).Background, RGBToColor(250, 250, 250));  // record 1
  EXPECT_EQ(Look(0, "Status", context).TextColor, RGBToColor(139, 0, 0));        // "P"
  // The best lap's green wins over the shading that record 2 would otherwise have.
  EXPECT_EQ(Look(1, "Lap", context).Background, RGBToColor(0, 255, 0));          // the best lap
  EXPECT_EQ(Look(1, "Flag", context).Background, RGBToColor(255, 255, 0));       // "Y"
  // Push-to-pass on: red, darkened until it reads on the light row.
  EXPECT_EQ(Look(0, "S1", context).TextColor, RGBToColor(191, 0, 0));
  EXPECT_EQ(Look(0, "S1", context).Align, CellAlign::Right);
  // Push-to-pass was off in this section, so the text keeps the black passed in the context.
  EXPECT_EQ(Look(1, "S1", context).TextColor, kBlack);
  // No Refresh follows: the best lap is read from the live competitor when the cell is drawn, not
  // stored in the table. With lap 5 as the best, record 2 falls back to its shading.
  Competitors[0].FastLap = 5;
  EXPECT_EQ(Look(1, "Lap", context).Background, ShadedColor);  // record 2
}

TEST_F(TimeCardCellTest, TextsShowTimesNumbersAndBlanks) {
  ShowMinutes = true;
  // 83.5 seconds are 1 minute and 23.5 seconds. ShowMinutes is read at the call, so the same cell
  // gives "83.500" further down without a new table.
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("LapTime"), false), QStringLiteral("1:23.500"));
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("T1"), false), QString());  // no trap time
  // The track is 1.5 miles long: 1.5 / 83500 * 3600000 = 64.6707, shown with three decimals.
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("Speed"), false), QStringLiteral("64.671"));
  card_.Table()->Data().SetValue(1, QStringLiteral("Team"), QVariant());
  // A null text becomes a single blank and not an empty string, unlike the missing trap time
  // above.
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("Team"), false), QStringLiteral(" "));
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("S1_OT"), false), QString());
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("ElapsedTime"), false),
            QStringLiteral("2:53.500"));
  ShowMinutes = false;
  EXPECT_EQ(TimeCardCellText(Table(), 1, Table().FieldIndex("LapTime"), false), QStringLiteral("83.500"));
  EXPECT_EQ(TimeCardCellText(Table(), 0, Table().FieldIndex("OT_Used"), false), QStringLiteral("0"));
  EXPECT_EQ(TimeCardCellText(Table(), 0, Table().FieldIndex("GapOnTrack"), false), QString());  // 0
}

TEST(ReportSortTest, TitleClicksToggleTheOrderAndKeepThePreviousField) {
  QString sort;
  QString previous;
  // The first click on a title sorts ascending, the second descending and the third ascending
  // again.
  const QStringList expected = {"LapTime", "LapTime DESC", "LapTime"};
  for (const QString& spec : expected) {
    ToggleSortSpec(sort, previous, QStringLiteral("LapTime"));
    EXPECT_EQ(sort, spec);
  }
  // Another title starts in ascending order, and the field sorted by until now moves to
  // `previous`.
  ToggleSortSpec(sort, previous, QStringLiteral("Lap"));
  EXPECT_EQ(sort, QStringLiteral("Lap"));
  EXPECT_EQ(previous, QStringLiteral("LapTime"));
}

}  // namespace
}  // namespace tarvik
