// The time card and the best splits analysis of a decoded race, against the race's own laps.
#include <QMap>
#include <cmath>

#include "common/rounding.h"
#include "decoded_race_fixture.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "reports/best_splits_table.h"
#include "reports/time_card.h"

namespace tarvik {
namespace {

// The records of a card in its order, each as field name -> value.
QList<QVariantMap> Records(const TimeCard& card) {
  const MemTable& table = card.Table()->Data();
  QList<QVariantMap> records;
  // Goes through the records in sorted order, not the stored rows, so that equal positions in two
  // cards mean the same lap.
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    QVariantMap record;
    for (int field = 0; field < table.FieldCount(); ++field)
      record[table.FieldDef(field).name] = table.Value(table.RowOfRecord(recNo), field);
    records.append(record);
  }
  return records;
}

class DecodedRaceReports : public DecodedRace {
 protected:
  // The car with the most laps, so that its card has pit laps and cautions.
  QString BusiestCar() const {
    // Starts from the first car, so the list must not be empty. Only a higher lap count replaces
    // it, so on a tie the earlier car stays.
    const TCompetitorInfo* busiest = &Competitors.first();
    for (const TCompetitorInfo& car : Competitors)
      if (car.Laps > busiest->Laps) busiest = &car;
    return busiest->Number;
  }
};

TEST_F(DecodedRaceReports, TheLiveAndDatabaseSourcesGiveTheSameCard) {
  DecodeRace();
  const QString number = BusiestCar();
  TimeCard live(1);
  live.Refresh(number, {});
  TimeCard stored(2);
  TimeCardOptions fromDatabase;
  // The stored card is asked for invalid laps as well, since the comparison below needs the same
  // laps on both sides.
  fromDatabase.IncludeInvalid = true;
  stored.Refresh(number, fromDatabase);
  ASSERT_TRUE(stored.Errors().isEmpty()) << stored.Errors().join(u'\n').toStdString();

  const QList<QVariantMap> a = Records(live);
  const QList<QVariantMap> b = Records(stored);
  // Two empty cards would also agree, so a minimum of laps is required first. The equal size is
  // asserted because the loop indexes both lists with one row number.
  ASSERT_GE(a.size(), 10);
  ASSERT_EQ(a.size(), b.size());
  // These names must match the card's fields exactly: a key missing from both maps reads as an
  // invalid QVariant on each side, and the two would compare equal.
  QStringList compared = {"Car",      "Lap",   "LapTime", "ElapsedTime", "Diff",       "Gap",
                          "Speed",    "Flag",  "P",       "GapOnTrack",  "MinimumGap", "MinGapOnStraight",
                          "TOD",      "Track", "Ambient", "Humidity",    "Pressure",   "WindSpeed",
                          "OT_Remain"};
  int sectionTimes = 0;
  for (const TimeCardSection& section : live.Table()->Sections()) {
    // A pit stop's stationary time comes with the pit stop message and has no section row.
    if (section.Name == StopTimeSectionName()) continue;
    compared.append(section.Name);
    // Counts the section times that are filled in, so that matching empty columns cannot satisfy
    // the test.
    for (const QVariantMap& record : a) sectionTimes += record[section.Name].isNull() ? 0 : 1;
  }
  EXPECT_GE(sectionTimes, a.size() * 3);  // the laps do carry section times
  for (qsizetype row = 0; row < a.size(); ++row) {
    for (const QString& field : compared) {
      EXPECT_EQ(a[row][field], b[row][field])
          << "lap " << a[row]["Lap"].toInt() << " " << field.toStdString();
    }
  }
  // The units: 0.1 ms time units shown as seconds.
  const TLapTimes& lap = Competitors[FindCompetitor(number)].LapTimes[3];
  const QVariantMap& third =
      *std::find_if(a.begin(), a.end(), [](const QVariantMap& r) { return r["Lap"] == 3; });
  // At time factor 10 a second has 10000 units, so a lap of 905000 units must read 90.5.
  EXPECT_DOUBLE_EQ(third["LapTime"].toDouble(), lap.LapTime / 10000.0);
}

// Each car's best time in every section over its laps, and the theoretical lap of its split sections.
struct DirectBest {
  // Keyed by the section's index in the track list; a missing key means that no lap had a usable
  // time there.
  QMap<int, int64_t> Sections;
  int64_t Theoretical = 0;
};

// Works out the expected values straight from the laps, independently of the optimal lap the model
// keeps, so that an error there shows up as a difference.
DirectBest BestOverLaps(const TCompetitorInfo& car) {
  DirectBest best;
  const int64_t hour = OneHourOfTimeUnits(LiveSessionInfo.TimeFactor);
  // Entry 0 is skipped, because the list is indexed by lap number and laps count from 1.
  for (qsizetype i = 1; i < car.LapTimes.size(); ++i) {
    const QList<TSectionTimes>& sections = car.LapTimes[i].Sections;
    for (int k = 0; k < sections.size(); ++k) {
      const int64_t time = sections[k].SectionTime;
      const QString flag = sections[k].TrackStatus.text().left(1);
      // A time counts if it is above zero, under an hour, and its track status is empty or starts
      // with one of the listed letters.
      if (time <= 0 || time >= hour || !(flag.isEmpty() || QStringLiteral("CGKWY").contains(flag))) continue;
      if (!best.Sections.contains(k) || time < best.Sections[k]) best.Sections[k] = time;
    }
  }
  for (int k = 0; k < TrackData.SectionList.size(); ++k) {
    const QString& type = TrackData.SectionList[k].SectionType;
    // Only section types with an S and without a P add to the lap; the others still keep their
    // best times.
    if (!type.contains(u'S') || type.contains(u'P')) continue;
    // One split without a time voids the whole lap: with 45000 in the first and nothing in the
    // second the result is 0, not a partial sum of 45000.
    if (!best.Sections.contains(k)) return {best.Sections, 0};
    best.Theoretical += best.Sections[k];
  }
  return best;
}

TEST_F(DecodedRaceReports, BestSplitsAreEachCarsBestSectionsAndTheirTheoreticalLap) {
  DecodeRace();
  BestSplitsTable analysis;
  ASSERT_TRUE(analysis.Build({}, true));
  const MemTable& table = *analysis.Table();
  ASSERT_EQ(table.RecordCount(), Competitors.size());
  int compared = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    const TCompetitorInfo& car = Competitors[FindCompetitor(table.Value(row, "No").toString())];
    SCOPED_TRACE(car.Number.toStdString());
    const DirectBest best = BestOverLaps(car);
    EXPECT_EQ(table.Value(row, "LapTime").toLongLong(), best.Theoretical);
    // Needed beside the equality above, which would also hold if both sides had found no lap and
    // were 0.
    EXPECT_GT(best.Theoretical, 0);
    for (int k = 0; k < TrackData.SectionList.size(); ++k) {
      const QVariant value = table.Value(row, BestSplitsSectionField(k));
      // Not splits: the whole lap (never shown) and the pit stop's stationary time.
      const QString& name = TrackData.SectionList[k].Name;
      if (value.isNull() || name == QLatin1String("LAP") || name == StopTimeSectionName()) continue;
      EXPECT_EQ(value.toLongLong(), best.Sections.value(k, kNoSectionTime))
          << TrackData.SectionList[k].Name.toStdString();
      ++compared;
    }
  }
  // Sections can be skipped above, so this makes sure that more than five per car on average were
  // really compared.
  EXPECT_GT(compared, table.RowCount() * 5);
}

TEST_F(DecodedRaceReports, RollingAndAveragedModes) {
  DecodeRace();
  BestSplitsTable analysis;
  BestSplitsOptions rolling;
  rolling.BestRollingLap = true;
  ASSERT_TRUE(analysis.Build(rolling, true));
  const MemTable* table = analysis.Table();
  for (int row = 0; row < table->RowCount(); ++row) {
    const TCompetitorInfo& car = Competitors[FindCompetitor(table->Value(row, "No").toString())];
    EXPECT_EQ(table->Value(row, "LapTime").toLongLong(), car.RollingLap.LapTime);
    EXPECT_GT(car.RollingLap.LapTime, 0);
    // The car's list and the track's list can differ in length, so only the sections present in
    // both are compared.
    for (int k = 0; k < std::min(car.RollingLap.Sections.size(), TrackData.SectionList.size()); ++k) {
      const int64_t time = car.RollingLap.Sections[k].SectionTime;
      // A rolling lap section without a time must appear as the marker, not as 0.
      EXPECT_EQ(table->Value(row, BestSplitsSectionField(k)).toLongLong(), time < 1 ? kNoSectionTime : time);
    }
  }

  // Averages (rounded half to even) of each car's 3 best green-flag times in the section rows.
  BestSplitsOptions averaged;
  averaged.AverageTimes = true;
  analysis.AverageTop = 3;
  ASSERT_TRUE(analysis.Build(averaged, true));
  // The pointer is fetched again after the second build instead of relying on the one from the
  // rolling mode.
  table = analysis.Table();
  int averages = 0;
  for (int row = 0; row < table->RowCount(); ++row) {
    const QString number = table->Value(row, "No").toString();
    for (int k = 0; k < TrackData.SectionList.size(); ++k) {
      QList<int64_t> times;
      Statement query = SessionDatabase.Prepare(
          "SELECT SectionTime FROM SectionLog WHERE Number = ? AND \"Section\" = ? AND TrackStatus = 'G'");
      query.BindText(1, number);
      query.BindText(2, TrackData.SectionList[k].Name);
      while (query.Step())
        if (query.ColumnInt64(0) > 0) times.append(query.ColumnInt64(0));
      // The rows come back in no set order, so they are sorted before the first three are taken. A
      // car with fewer times is averaged over those it has.
      std::sort(times.begin(), times.end());
      times = times.mid(0, 3);
      int64_t sum = 0;
      for (int64_t t : times) sum += t;
      // The empty case is handled first, as it would divide by zero. Of two times, 45000 and
      // 45001, the mean of 45000.5 rounds to the even 45000.
      const int64_t expected = times.isEmpty() ? kNoSectionTime : Round(double(sum) / double(times.size()));
      EXPECT_EQ(table->Value(row, BestSplitsSectionField(k)).toLongLong(), expected)
          << number.toStdString() << " " << k;
      // Counts only averages over three full times, so the final check shows that averaging took
      // place and not just single times or markers.
      averages += times.size() == 3 ? 1 : 0;
    }
  }
  EXPECT_GT(averages, table->RowCount() * 5);
}

}  // namespace
}  // namespace tarvik
