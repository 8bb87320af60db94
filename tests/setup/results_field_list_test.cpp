#include "setup/results_field_list.h"

#include <gtest/gtest.h>

#include "grids/results_field_codes.h"

namespace tarvik {
namespace {

QStringList Codes(const QList<SelectedField>& selected) {
  QStringList codes;
  for (const SelectedField& field : selected) codes << field.code;
  return codes;
}

TEST(ResultsFieldList, RebuildListsShownAndAvailableCodes) {
  const QList<SelectedField> selected = SelectedFields({"P", "Nr", "Name", "Gap"});
  QStringList available;
  AddMissingFields(selected, available);
  EXPECT_EQ(Codes(selected), (QStringList{"P", "Nr", "Name", "Gap"}));
  ASSERT_EQ(available.size(), 81);
  EXPECT_EQ(available.first(), "Laps");
  EXPECT_EQ(available.indexOf("Gap"), -1);

  // A later rebuild only appends what is missing: a code the grid took up through its own editor stays
  // in the list, a code it dropped comes back at the end.
  available.removeOne("Pace");
  const QList<SelectedField> later = SelectedFields({"P", "Nr", "laps", "Gap", "TOP_5"});
  AddMissingFields(later, available);
  EXPECT_EQ(available.last(), "Pace");
  EXPECT_EQ(available.first(), "Laps");
  EXPECT_EQ(Codes(later).last(), "TOP_5");
}

TEST(ResultsFieldList, RemovedCodesGoBackInStandardOrder) {
  QStringList available = AvailableResultsFields();
  for (const char* shown : {"P", "Gap", "Diff"}) available.removeOne(shown);
  // Gap goes right after ElapsedTime, the nearest earlier code the list holds.
  EXPECT_EQ(AvailablePlaceOf("Gap", available), available.indexOf("ElapsedTime") + 1);
  EXPECT_EQ(AvailablePlaceOf("P", available), 0);
  const QStringList fewer = {"Status", "Team"};
  EXPECT_EQ(AvailablePlaceOf("Gap", fewer), 0);   // nothing earlier is available: at the top
  EXPECT_EQ(AvailablePlaceOf("Team", fewer), 2);  // itself counts
  EXPECT_FALSE(AvailablePlaceOf("TOP_7", available));
  EXPECT_FALSE(AvailablePlaceOf("BS_S3", available));
}

TEST(ResultsFieldList, MovesKeepEachItemsColumnWhenHeadersRepeat) {
  const QList<SelectedField> selected = SelectedFields({"P", "Nr", "p", "Gap"});
  EXPECT_EQ(Codes(selected), (QStringList{"P", "Nr", "Gap"}));
  const std::optional<ColumnMove> up = FieldMove(selected, 2, true);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->from, 3);  // Gap's own column, not the list position
  EXPECT_EQ(up->to, 1);
  EXPECT_FALSE(FieldMove(selected, 0, true));
  EXPECT_FALSE(FieldMove(selected, 2, false));
  EXPECT_FALSE(FieldMove(selected, -1, false));
}

TEST(ResultsFieldList, HelpTexts) {
  const struct {
    const char* code;
    const char* help;
  } cases[] = {
      {"P", "P - Position"},
      {"CLSDiff", "CLSGap - Gap to class leader"},
      {"TrackGap2Us", "TackGap2Us - Gap to team car on track"},
      {"LLR", "LLR - Last Lap Rank"},
      {"TOP_5", "TOP_5 - Average of top 5 lap"},
      {"BSD_S2", "BSD_S2 - Best Sector time/speed delta to leader for S2"},
      {"BL_T1", "BL_T1 - Best Lap Sector time/speed for T1"},
      {"2ndFTime", "2ndFTime - 2nd fastest lap time"},
      {"Line", "Line"},
      {"FTime", "FTime"},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldHelpText(c.code), c.help) << c.code;
  EXPECT_EQ(FieldHelpText(QString::fromUtf8("± FLT")), " FLT - Delta to Fast Lap Time");
}

}  // namespace
}  // namespace tarvik
