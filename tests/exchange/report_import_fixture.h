#pragma once
// Report import tests start from the model's start-up state with a session database in the test's
// folder (under the program's placeholder name), scripted dialogs, "." as the decimal separator and a
// time factor of 1 unless a test sets another.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "exchange/reportimport/report_importer.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

namespace tarvik {

inline const char kSessionDetailHeader[] =
    "EventName,TrackName,RunName,StartTime,RunType,No,LastName,TeamName,Equipment,License,StartPosition";
inline const char kPassingsHeader[] =
    "CarNumber,FirstName,LastName,TimelineName,PassingTime,ElapsedTime,Pit,Lap,LeaderLap,Flag,PassingTOD";
inline const char kSectionsHeader[] =
    "CarNumber,FirstName,LastName,SectionName,ShortName,Time,Speed,EntryTime,ExitTime,Lap,LeaderLap,"
    "AccumulatedTime,Difference,Flag,EntryTOD";
inline const char kResultsHeader[] =
    "Position,CarNumber,LastName,FirstName,CET,StartPosition,Laps,Difference,GapRace,BestLap,BestLapTime,"
    "BestSpeed,AvgSpeed,PitStops,LastPitLap,SincePit,Comment";

class ReportImportTest : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TheSessionDatabaseFolders;
    ResetModelGlobals();
    LiveSessionInfo.TimeFactor = 1;
    SetDecimalSeparator(u'.');
    InstallDialogs(&dialogs_);
    ASSERT_TRUE(dir_.isValid());
    TheSessionDatabaseFolders.DataFolder = dir_.path() + u'/';
    TheSessionDatabaseFolders.AppFileName = dir_.filePath(QStringLiteral("tarvik"));
    TheSessionDatabaseFolders.ProgramFileName = dir_.filePath(QStringLiteral("tarvik"));
    DatabasePath = dir_.path() + u'/';
  }
  void TearDown() override {
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    ResetDecimalSeparator();
    ResetModelGlobals();
    TheSessionDatabaseFolders = folders_;
  }

  // The program's start-up database, "tarvik.abs", with empty tables.
  void OpenDatabase() {
    OpenSessionDatabase(QStringLiteral("tarvik.abs"), true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
  }

  // Writes a report file into the test's folder and returns its path.
  QString WriteFile(const QString& name, const QByteArray& text) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  // A report of the header and the lines, CR LF each.
  QString WriteReport(const QString& name, const char* header, const QList<QByteArray>& lines) {
    QByteArray text = QByteArray(header) + "\r\n";
    for (const QByteArray& line : lines) text += line + "\r\n";
    return WriteFile(name, text);
  }

  // A passing of car `car` over "SF" with `lap` laps completed, a minute a lap from 10:00.
  static QByteArray PassingLine(int car, int lap) {
    return QStringLiteral("%1,Jo,Smith,SF,%2,%3,False,%4,0,G,")
        .arg(car)
        .arg(36000 + lap * 60)
        .arg(lap * 60)
        .arg(lap)
        .toLatin1();
  }
  static void AddControlLine() {
    TTimeLine line;
    line.Name = QStringLiteral("SF");
    TrackData.TimeLines.append(line);
  }

  TCompetitorInfo& Car(const char* number) {
    static TCompetitorInfo none;
    const int32_t slot = FindCompetitor(QString::fromLatin1(number));
    EXPECT_GE(slot, 0) << number;
    return slot < 0 ? none : Competitors[slot];
  }

  // Log lines that mention the text.
  QStringList LogWith(const QString& text) const { return importer_.Memo().filter(text); }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  TReportImporter importer_;
  SessionDatabaseFolders folders_;
};

}  // namespace tarvik
