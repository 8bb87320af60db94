// Files beside the program that count more than they can hold: the built program, started as its user
// starts it, still comes up, records the race the timing server sends and ends on SIGTERM. The count is
// refused with a message in the program log.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>

#include "completed_laps.h"
#include "program_run_fixture.h"

namespace tarvik {
namespace {

struct HostileFile {
  const char* id;  // the test's name
  const char* name;
  const char* file;  // in the data folder
  QList<std::tuple<const char*, const char*, const char*>> keys;
  const char* refusal;  // what the program log says
};

void PrintTo(const HostileFile& hostile, std::ostream* out) { *out << hostile.id; }

const HostileFile kHostileFiles[] = {
    {"TrackDefinitionSections",
     "a track definition whose section count no file can hold",
     "map.ini",
     {{"Track", "Sections", "2081468555"}, {"Sections", "Section_0", "S1"}},
     "[Track] Sections=2081468555 is more than the file can hold"},
    {"ScoreboardColumns",
     "settings whose scoreboard has more columns than the file can hold",
     "tarvik.ini",
     {{"Application", "TimingWindows", "1"}, {"TimingWindow_0", "ColCount", "2000000000"}},
     "[TimingWindow_0] ColCount=2000000000 is more than"},
    {"ResultsDigits",
     "settings whose results show more decimals than any number has",
     "tarvik.ini",
     {{"SessionResults", "Digits", "2000000000"}},
     "[SessionResults] Digits=2000000000 is more than 9; 9 is used."},
};

class HostileFilesProgramTest : public test::ProgramRunTest,
                                public testing::WithParamInterface<HostileFile> {};

TEST_P(HostileFilesProgramTest, TheProgramRecordsTheRaceAndEndsOnSigterm) {
  FeedSimOptions options;
  options.seed = 84;
  options.cars = 6;
  options.laps = 5;
  const FeedSimSession race = FeedSimulator(options).Generate();
  QByteArray lines;
  for (const FeedSimEvent& event : race.events) lines += event.line;

  const HostileFile& hostile = GetParam();
  SCOPED_TRACE(hostile.name);
  IniFile ini(dir_.filePath(hostile.file));
  for (const auto& [section, key, value] : hostile.keys) ini.WriteString(section, key, value);
  ASSERT_TRUE(ini.UpdateFile());

  Start();
  ASSERT_TRUE(WaitForConnection()) << "the program never connected";
  client_->write(lines);
  client_->flush();
  EXPECT_TRUE(WaitForLaps(SessionFile(race), test::CompletedLaps(race)))
      << "files: " << QDir(DatabaseFolder()).entryList({"*.abs"}).join(", ").toStdString();

  ::kill(pid_t(program_.processId()), SIGTERM);
  ASSERT_TRUE(program_.waitForFinished(60000)) << "SIGTERM was not honoured";
  EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program_.exitCode(), 0);
  const QString log = ProgramLog();
  EXPECT_TRUE(log.contains("Closing on SIGTERM")) << log.toStdString();
  EXPECT_TRUE(log.contains(hostile.refusal)) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, HostileFilesProgramTest, testing::ValuesIn(kHostileFiles),
                         [](const testing::TestParamInfo<HostileFile>& info) { return info.param.id; });

}  // namespace
}  // namespace tarvik
