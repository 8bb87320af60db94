/*
 * Checks how "$E" entry messages create and update cars, and how they write the Competitors table
 * of the session database. Fields() builds the entry list, Entry() wraps it into a feed line, and
 * the tests compare the car in the model with its database row, which can differ on purpose. Tests
 * that read Column() or Rows() must call OpenDatabase() before the first message. Several tests
 * feed the same car repeatedly and depend on what the earlier messages left behind.
 */
#include "feed_test_fixture.h"
#include "model/class_registry.h"

namespace tarvik {
namespace {

// The feed carries the count in hexadecimal: 11 entry fields have the last index 10, which is sent
// as "A".
QByteArray Hex(qsizetype value) { return QByteArray::number(value, 16).toUpper(); }

// An entry line for car `number` whose entry fields are `entry` (the count field says how many).
QByteArray Entry(const QByteArray& number, const QByteArray& transponder, const QByteArray& driver,
                 const QByteArray& start, const QList<QByteArray>& entry) {
  // The count field holds the index of the last entry field, not the number of fields, so a single
  // field gives 0. The line end is cut off here so that the entry fields can follow, and is put
  // back at the end.
  QByteArray line =
      FeedLine({"$E", "R", "1", "R2", number, transponder, driver, start, Hex(entry.size() - 1)}).chopped(2);
  for (const QByteArray& field : entry) line += '\xA6' + field;
  return line + "\r\n";
}

// Entry fields e0..eN with the class in e0 and the maker code in e3.
QList<QByteArray> Fields(int n, const QByteArray& maker = "", const QByteArray& engine = "") {
  // Gives n + 1 fields. A maker code is dropped when n is below 3 and an engine when n is below 7,
  // as their places do not exist then. With the default arguments, e3 and e7 are empty rather than
  // "e3" and "e7".
  QList<QByteArray> entry;
  for (int i = 0; i <= n; ++i) entry.append("e" + QByteArray::number(i));
  entry[0] = "GTP";
  if (n >= 3) entry[3] = maker;
  if (n >= 7) entry[7] = engine;
  return entry;
}

class EntryMessage : public FeedTest {
 protected:
  // A missing car is reported as a failure and the first car is returned instead, so that the
  // index is never negative. The reference points into Competitors, so fetch it again after
  // feeding a message that may add a car.
  const TCompetitorInfo& Car(const char* number) {
    const int32_t slot = FindCompetitor(QString::fromLatin1(number));
    EXPECT_GE(slot, 0) << number;
    return Competitors.at(std::max(slot, 0));
  }
  QVariant Column(const char* column, const char* number = "7") {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT %1 FROM Competitors WHERE Number='%2'")
                                          .arg(QLatin1String(column), QLatin1String(number)));
  }
  int Rows() {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM Competitors")).toInt();
  }
};

TEST_F(EntryMessage, MakerCodesNameChassisAeroEngineAndTyres) {
  // Four letters stand for chassis, aero, engine and tyres; three leave out the aero. The same
  // letter can mean different things by position: in "C-Q-C" the first C gives the chassis Corvane
  // and the last one the tyres Copperton Tire. Unknown letters are kept as they are, except for
  // the Z in the engine place of the long form, which gives no engine.
  struct Case {
    const char* number;
    QByteArray code;
    int n;
    QByteArray engineField;
    const char *chassis, *aero, *engine, *tires;
  } cases[] = {
      {"1", "D-H-F", 5, "", "Dovalla", "", "Haruda", "Fenrock"},
      {"2", "D-D-C-B", 5, "", "Dovalla", "Dovalla", "Corvane", "Brightmoor"},
      {"3", "X-Y-Z-Q", 5, "", "X", "Y", "", "Q"},
      {"4", "C-Q-C", 5, "", "Corvane", "", "Q", "Copperton Tire"},          // another engine letter as itself
      {"5", "L-D-H-F", 8, "Vexa", "Lorent", "Dovalla", "Vexa", "Fenrock"},  // the engine is e7
      {"6", "D-H-F", 8, "Vexa", "", "", "Vexa", ""},  // the short form needs a car without engine
      {"7", "D-H-F", 7, "Vexa", "Dovalla", "", "Haruda", "Fenrock"},  // e7 only from N = 8
      {"8", "D-H", 5, "", "", "", "", ""},                            // four characters or fewer
      {"9", "D-H-F", 2, "", "", "", "", ""},                          // N below 3
  };
  // Each case uses its own car number, because the short form depends on whether the car already
  // has an engine.
  for (const Case& c : cases) {
    FeedOne(Entry(c.number, "1", "A Driver", "1", Fields(c.n, c.code, c.engineField)));
    const TCompetitorInfo& car = Car(c.number);
    EXPECT_EQ(car.Chassis, QLatin1String(c.chassis)) << c.number;
    EXPECT_EQ(car.Aero, QLatin1String(c.aero)) << c.number;
    EXPECT_EQ(car.Engine, QLatin1String(c.engine)) << c.number;
    EXPECT_EQ(car.Tires, QLatin1String(c.tires)) << c.number;
  }
  // Car 1 still has the engine Haruda from the first case. Were the code applied, the chassis
  // would become Corvane and the tyres Brightmoor.
  FeedOne(Entry("1", "1", "A Driver", "1", Fields(5, "C-C-B")));
  EXPECT_EQ(Car("1").Chassis, QLatin1String("Dovalla")) << "the engine is set: the short form sets nothing";
  EXPECT_EQ(Car("1").Tires, QLatin1String("Fenrock"));
}

TEST_F(EntryMessage, TheEntryFieldsFillTheCarAndItsRow) {
  OpenDatabase();
  // Eleven fields, so N is 10: the class is e0, the maker code e3, the team e5, the engine e7 and
  // the home town e9.
  QList<QByteArray> entry{"GTP", "x", "y", "D-D-C-B", "z", "Team Blue", "w", "Vexa", "v", "Springfield", "u"};
  EXPECT_EQ(FeedOne(Entry("7", "1F", "Ann Lee", "3", entry)), pmEntry);
  const TCompetitorInfo& car = Car("7");
  EXPECT_EQ(car.EntryFields.size(), 11);
  EXPECT_EQ(car.Class, QLatin1String("GTP"));
  EXPECT_EQ(car.ClassNr, FindClass(QStringLiteral("GTP")));
  EXPECT_GE(car.ClassNr, 0);
  EXPECT_EQ(car.TeamName, QLatin1String("Team Blue"));
  // Transponders are hexadecimal in this message, so "1F" is 31.
  EXPECT_EQ(car.TransponderID, 0x1F);
  EXPECT_EQ(car.StartPosition, 3);
  EXPECT_EQ(Column("SessionCode").toString(), "R2");
  EXPECT_EQ(Column("TransponderID").toInt(), 0x1F);
  EXPECT_EQ(Column("StartPosition").toInt(), 3);
  EXPECT_EQ(Column("Class").toString(), "GTP");
  EXPECT_EQ(Column("Chassis").toString(), "D-D-C-B") << "the code as received";
  EXPECT_EQ(Column("TeamName").toString(), "Team Blue");
  EXPECT_EQ(Column("Engine").toString(), "Vexa");
  EXPECT_EQ(Column("HomeTown").toString(), "Springfield");

  // The same car again updates its row; N = 0 reads only e0 and writes the columns up to FullName.
  FeedOne(Entry("8", "2", "Bo", "", {"GTP"}));
  EXPECT_TRUE(Car("8").Class.isEmpty()) << "the class needs N above 0";
  EXPECT_EQ(Car("8").EntryFields, QList<QString>{QStringLiteral("GTP")});
  EXPECT_TRUE(Column("Class", "8").isNull());
  EXPECT_TRUE(Column("StartPosition", "8").isNull()) << "an empty start position is not written";
  FeedOne(Entry("7", "1F", "Ann Lee", "4", entry));
  // Two rows for three messages: car 7 was updated in place and car 8 has its own row.
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Column("StartPosition").toInt(), 4);

  // N = 7: the Engine column gets e7 while the car's engine comes from the maker code.
  FeedOne(Entry("9", "3", "Cy", "1", Fields(7, "D-H-F", "Vexa")));
  EXPECT_EQ(Car("9").Engine, QLatin1String("Haruda"));
  EXPECT_EQ(Column("Engine", "9").toString(), "Vexa");
}

TEST_F(EntryMessage, DriverNamesAndDriverChanges) {
  OpenDatabase();
  // The name is split at its first space, and the rest becomes the last name. The cases run in
  // order on one car: the third expects the driver "Ann" that the second one set, although its
  // first and last names are still taken from the joined text.
  struct Case {
    QByteArray name;
    const char *first, *last, *shortName, *driver;
  } cases[] = {
      {"Ann Marie Lee", "Ann", "Marie Lee", "Marie Lee", "Ann Marie Lee"},
      {"Ann", "Ann", "", "", "Ann"},
      {"Ann Lee/Bo Ray", "Ann", "Lee/Bo Ray", "Lee/Bo Ray", "Ann"},  // a driver is kept against "/"
  };
  for (const Case& c : cases) {
    FeedOne(Entry("7", "1", c.name, "1", Fields(1)));
    const TCompetitorInfo& car = Car("7");
    EXPECT_EQ(car.FirstName, QLatin1String(c.first)) << c.name.constData();
    EXPECT_EQ(car.LastName, QLatin1String(c.last)) << c.name.constData();
    EXPECT_EQ(car.Driver, QLatin1String(c.driver)) << c.name.constData();
    EXPECT_EQ(Column("ShortName").toString(), QLatin1String(c.shortName)) << c.name.constData();
    EXPECT_EQ(Column("FullName").toString(), QLatin1String(c.driver)) << c.name.constData();
  }
  const TCompetitorInfo& car = Car("7");
  // Three messages but two entries, since the joined name is not added to the team.
  ASSERT_EQ(car.TeamDrivers.size(), 2) << "each new driver is appended once";
  EXPECT_EQ(car.TeamDrivers[0].DisplayName, QLatin1String("Ann Marie Lee"));
  EXPECT_EQ(car.TeamDrivers[1].DisplayName, QLatin1String("Ann"));
  ASSERT_FALSE(car.Stints.isEmpty()) << "a driver change starts a stint";
  const qsizetype stints = car.Stints.size();
  FeedOne(Entry("7", "1", "Ann Lee/Bo Ray", "1", Fields(1)));
  EXPECT_EQ(Car("7").Stints.size(), stints) << "no driver change through a joined name";
}

TEST_F(EntryMessage, TransponderIdsKeepCarsApart) {
  FeedOne(Entry("7", "10", "Ann", "1", Fields(1)));
  FeedOne(Entry("7", "11", "Bo", "1", Fields(1)));
  // The number is 7 both times, so the transponder alone separates the cars. The size is asserted
  // because slot 1 is read next.
  ASSERT_EQ(Competitors.size(), 2) << "a known transponder that differs is another car";
  EXPECT_EQ(Competitors[1].TransponderID, 0x11);
  FeedOne(Entry("7", "zz", "Cy", "1", Fields(1)));
  EXPECT_EQ(Competitors.size(), 2) << "no transponder matches any car";
  // An unreadable transponder is stored as -1, replacing 0x11. Both cars have number 7, and the
  // message goes to the one in slot 1.
  EXPECT_EQ(Competitors[1].TransponderID, -1);
  EXPECT_EQ(Competitors[1].Driver, QLatin1String("Cy"));
}

TEST_F(EntryMessage, MalformedEntriesKeepWhatTheyCanAndTheNextOneDecodes) {
  OpenDatabase();
  // Sets the baseline for the loop below: six entry fields, class GTP, start position 5 and a row
  // with the full name Ann.
  FeedOne(Entry("7", "1", "Ann", "5", Fields(5, "D-H-F")));
  // A count that is no number (or none at all, or one beyond any entry list) keeps the car's names,
  // transponder and start position but not its entry fields, and writes no row.
  for (const QByteArray& count :
       {QByteArray(""), QByteArray("zz"), QByteArray("7FFFFFFF"), QByteArray("FFFFFFFF")}) {
    // Driver and start position differ from the baseline and must be taken over, while the class
    // LMP comes after the bad count and must not be.
    FeedOne(FeedLine({"$E", "R", "1", "R2", "7", "1", "Bo Ray", "6", count, "LMP"}));
    const TCompetitorInfo& car = Car("7");
    EXPECT_EQ(car.Driver, QLatin1String("Bo Ray")) << count.constData();
    EXPECT_EQ(car.StartPosition, 6);
    EXPECT_EQ(car.EntryFields.size(), 6) << "the entry fields stay";
    EXPECT_EQ(car.Class, QLatin1String("GTP"));
    EXPECT_EQ(Column("FullName").toString(), "Ann") << "no row";
  }
  FeedOne(FeedLine({"$E", "R", "1", "R2", "7", "1", "Bo Ray", "x6", "1", "LMP", "y"}));
  EXPECT_EQ(Car("7").StartPosition, 6) << "a start position that is no number is not taken";
  EXPECT_EQ(Car("7").Class, QLatin1String("LMP"));

  // A truncated entry list reads its missing fields as empty; Latin-1 names stay Latin-1 text.
  FeedOne(FeedLine({"$E", "R", "1", "R2", "8", "3", "J\xF6rg M\xFCller", "1", "3", "GTP"}));
  // A count of 3 promises four fields but only e0 is sent, so the other three are filled in as
  // empty.
  EXPECT_EQ(Car("8").EntryFields.size(), 4);
  EXPECT_EQ(Car("8").Driver, QString::fromUtf8("J\u00f6rg M\u00fcller"));
  EXPECT_EQ(Column("LastName", "8").toString(), QString::fromUtf8("M\u00fcller"));

  // A message without a car number finds no car; the next good message decodes.
  const qsizetype cars = Competitors.size();
  // Both lines still return pmEntry, so the result does not tell whether a car was found; the
  // unchanged number of cars does.
  EXPECT_EQ(FeedOne(FeedLine({"$E", "R", "1", "R2", "", "1", "Nobody", "1", "0", "GTP"})), pmEntry);
  EXPECT_EQ(FeedOne(FeedLine({"$E", "R", "1", "R2"})), pmEntry);
  EXPECT_EQ(Competitors.size(), cars);
  FeedOne(Entry("9", "4", "Cy", "1", Fields(1)));
  EXPECT_EQ(Car("9").Class, QLatin1String("GTP"));
}

}  // namespace
}  // namespace tarvik
