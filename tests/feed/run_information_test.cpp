/*
 * Feeds "$R" run information lines to the decoder and checks what they leave in LiveSessionInfo
 * and in the SessionInfo table. RunLine builds the nine-field message, FeedOne runs it, and Column
 * reads the stored row back by session code. Messages within a test build on each other: the run
 * id, series and run name left by one decide how the next is named, so their order matters. Tests
 * that look at the table call OpenDatabase before feeding.
 */
#include "common/time_format.h"
#include "feed_test_fixture.h"

namespace tarvik {
namespace {

// A run information line in the short layout (nine fields).
QByteArray RunLine(const QByteArray& runId, const QByteArray& code, const QByteArray& runName = "Main",
                   const QByteArray& runType = "R", const QByteArray& start = "5F5E1000") {
  return FeedLine({"$R", "R", runId, code, "Grand Prix", "GP", runName, runType, start});
}

class RunInformationMessage : public FeedTest {
 protected:
  // Both arguments are pasted into the SQL text, so they have to be plain literals without quotes.
  // A code that has no row gives a null value, which the malformed-run test relies on.
  QVariant Column(const char* column, const char* code) {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT %1 FROM SessionInfo WHERE SessionCode='%2'")
                                          .arg(QLatin1String(column), QLatin1String(code)));
  }
};

TEST_F(RunInformationMessage, SessionCodesNameTheSeriesAndRun) {
  struct Case {
    QByteArray code;
    const char* series;
    int32_t runNr;
  } cases[] = {
      {"R2.I", "VANTOR", 2},
      {"Q.L", "Vantor Lights", 1},
      {"RA.P", "Vantor Pro 2000", 10},
      {"RX.F", "Morvel2000", 1},
      {"R2.Z", "Z", 2},
      {"R.Z", "Z", 1},
      {"R2.ZZ", "Kept", 7},  // five characters
      {"R2Z.", "Kept", 7},   // no "." in third place
  };
  // Series and RunNr are reset for each code, so "Kept" and 7 afterwards mean the code left them
  // alone. In "R2.I" the character before the dot is the run, 2. "RA.P" reads A as hexadecimal,
  // 10, while "RX.F" has no hexadecimal digit there and falls back to 1, as does "Q.L" with no run
  // character.
  for (const Case& c : cases) {
    LiveSessionInfo.Series = QStringLiteral("Kept");
    LiveSessionInfo.RunNr = 7;
    EXPECT_EQ(FeedOne(RunLine("1", c.code)), pmHandled);
    EXPECT_EQ(LiveSessionInfo.Series, QLatin1String(c.series)) << c.code.constData();
    EXPECT_EQ(LiveSessionInfo.RunNr, c.runNr) << c.code.constData();
    EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String(c.code));
  }
}

TEST_F(RunInformationMessage, RunTypesNameTheRunAndTheRowKeepsWhatWasSent) {
  OpenDatabase();
  struct Case {
    QByteArray runType;
    const char* runName;
  } cases[] = {{"R", "Main"},      {"RACE", "Race"},     {"IQ", "Vantor Qualifying"},
               {"PR", "Practice"}, {"QU", "Qualifying"}, {"Z9", "Test"}};
  // The six rounds repeat run id 1 and code R2.I, so they rewrite one row, which the count below
  // checks. "R" leaves the name sent, "Main"; the other types replace it.
  for (const Case& c : cases) {
    FeedOne(RunLine("1", "R2.I", "Main", c.runType));
    EXPECT_EQ(LiveSessionInfo.RunName, QLatin1String(c.runName)) << c.runType.constData();
    EXPECT_EQ(LiveSessionInfo.RunType, QLatin1String(c.runType));
    EXPECT_EQ(Column("RunName", "R2.I").toString(), QLatin1String(c.runName));
  }
  // The last round leaves the name Test from Z9 and the run number 2 from R2.I.
  EXPECT_EQ(LiveSessionInfo.SessionTitle, QStringLiteral(" Test 2"));
  EXPECT_EQ(Column("RunType", "R2.I").toString(), "Z") << "the column holds one character";
  EXPECT_EQ(Column("EventName", "R2.I").toString(), "Grand Prix");
  EXPECT_EQ(Column("EventShortName", "R2.I").toString(), "GP");
  EXPECT_DOUBLE_EQ(Column("StartDateTime", "R2.I").toDouble(), UnixTimeToDateTime(0x5F5E1000));
  EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM SessionInfo")).toInt(), 1);

  // The long layout takes the run type from field 9 and the start from field 10.
  FeedOne(FeedLine({"$R", "R", "1", "R2.I", "Grand Prix", "", "Main", "ignored", "Q", "10", "more"}));
  EXPECT_EQ(LiveSessionInfo.RunType, QLatin1String("Q"));
  // The short name was sent empty in field 6 and is stored as "X".
  EXPECT_EQ(LiveSessionInfo.EventShortName, QLatin1String("X"));
  // Field 10 is hexadecimal too, so "10" means 16 seconds after the epoch.
  EXPECT_DOUBLE_EQ(Column("StartDateTime", "R2.I").toDouble(), UnixTimeToDateTime(0x10));

  // "OverRide Session" keeps the session's run name, type and title; the row still follows the feed.
  decoder_.SetSwitch(TKastrow::swOverrideSession, true);
  FeedOne(RunLine("1", "R2.I", "Main", "PRACTICE"));
  EXPECT_EQ(LiveSessionInfo.RunName, QLatin1String("Main"));
  EXPECT_EQ(LiveSessionInfo.RunType, QLatin1String("Q"));
  EXPECT_EQ(LiveSessionInfo.SessionTitle, QStringLiteral(" Main 2"));
  EXPECT_EQ(Column("RunName", "R2.I").toString(), "Practice");
}

TEST_F(RunInformationMessage, ANewRunIdUnderTheSameCodeIsANewSession) {
  OpenDatabase();
  FeedOne(RunLine("5", "R2.I"));
  EXPECT_EQ(LiveSessionInfo.RunID, 5);
  // Run id 6 differs from the stored 5 while the code is unchanged, so this message files the run
  // under "new". The next message has the same id and brings R2.I back.
  FeedOne(RunLine("6", "R2.I"));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String("new"));
  EXPECT_EQ(Column("RunName", "new").toString(), "Main") << "the row is keyed new";
  FeedOne(RunLine("6", "R2.I"));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String("R2.I"));

  // Without a code, the first or same run is named by the series and the previous run name.
  FeedOne(RunLine("6", "", "Heat"));
  // VANTOR is the series that R2.I set earlier and Main is the run name held before this message,
  // so "Heat" does not appear in the code.
  EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String("VANTOR_Main"));
  FeedOne(RunLine("7", ""));
  EXPECT_EQ(LiveSessionInfo.Series, QLatin1String("Series")) << "a new run without a code";
  EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String("VANTOR_Main")) << "an empty code changes nothing";
  const QString code = LiveSessionInfo.SessionCode;
  FeedOne(RunLine("7", ""));
  EXPECT_EQ(LiveSessionInfo.SessionCode, code) << "with the series \"Series\" the code stays";
}

TEST_F(RunInformationMessage, MalformedRunsFailOrSkipTheRow) {
  OpenDatabase();
  // The -5 is a marker: the 0 found afterwards shows that the message overwrote the start time
  // even though "zz" is no number.
  LiveSessionInfo.StartTime = -5;
  FeedOne(RunLine("1", "R2.I", "Main", "R", "zz"));
  EXPECT_EQ(LiveSessionInfo.RunName, QLatin1String("Main")) << "a bad start time skips only the row";
  EXPECT_EQ(LiveSessionInfo.StartTime, 0);
  EXPECT_TRUE(Column("RunName", "R2.I").isNull());

  // Clearing RunNr proves that the 3 below comes from Q3.L. The run id "x1" is no number and ends
  // the message there, so RunID keeps the 1 of the first message.
  LiveSessionInfo.RunNr = 0;
  EXPECT_EQ(FeedOne(FeedLine({"$R", "R", "x1", "Q3.L", "Other \xE9v\xE9nement", "O", "Warm", "R", "0"})),
            pmNoMessage);
  EXPECT_EQ(LiveSessionInfo.Series, QLatin1String("Vantor Lights")) << "the series is set before the run id";
  EXPECT_EQ(LiveSessionInfo.RunNr, 3);
  EXPECT_EQ(LiveSessionInfo.RunID, 1);
  EXPECT_EQ(LiveSessionInfo.EventName, QLatin1String("Grand Prix")) << "nothing after the run id";

  // Five fields are enough to set the event and the code, and the missing short name becomes "X".
  // The single byte \xE9 has to arrive as the letter é.
  EXPECT_EQ(FeedOne(FeedLine({"$R", "R", "2", "Q3.L", "Other \xE9v\xE9nement"})), pmHandled);
  EXPECT_EQ(LiveSessionInfo.EventName, QString::fromUtf8("Other \u00e9v\u00e9nement"));
  EXPECT_EQ(LiveSessionInfo.EventShortName, QLatin1String("X"));
  EXPECT_EQ(LiveSessionInfo.SessionCode, QLatin1String("Q3.L"));
}

}  // namespace
}  // namespace tarvik
