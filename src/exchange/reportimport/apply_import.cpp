// "Apply": finishes an import. The orders are rebuilt, the import analysis runs, the competitors are
// saved, the first team car is selected, the session's SessionInfo row is written, a session database
// that still has a placeholder name is named after the event, run and session, and the lap chart
// data are filled. A stopped or failed Apply leaves the model and the database as they were.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/file_names.h"
#include "exchange/reportimport/import_transaction.h"
#include "exchange/reportimport/report_importer.h"
#include "model/class_ranks.h"
#include "model/competitor_registry.h"
#include "model/lap_chart.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/session_rows.h"
#include "model/standings.h"
#include "model/team_car_copy.h"
#include "platform/database_file.h"

namespace tarvik {

namespace {

void SelectTeamCar() {
  const QString number = TeamCars.section(u',', 0, 0).trimmed();
  TeamCarSlot = FindOrAddCompetitor(number, -1, false);
  if (TeamCarSlot >= 0) CopyTeamCar(Competitors.at(TeamCarSlot));
}

// The session's row; its start time only when known, so an unknown start (-1) is never stored.
void WriteSessionInfoRow() {
  QStringList columns{QStringLiteral("SessionCode"), QStringLiteral("EventName"),
                      QStringLiteral("EventShortName"), QStringLiteral("RunName"), QStringLiteral("RunType")};
  QVariantList values{LiveSessionInfo.SessionCode, LiveSessionInfo.EventName, LiveSessionInfo.EventName,
                      LiveSessionInfo.RunName, LiveSessionInfo.RunType};
  if (LiveSessionInfo.StartTime > 0) {
    columns.append(QStringLiteral("StartTime"));
    values.append(LiveSessionInfo.StartTime);
  }
  UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {QStringLiteral("SessionCode")},
            {LiveSessionInfo.SessionCode}, columns, values);
}

// Reports are made of a session that has run. A session that still waits to begin under an unflagged
// track (as the program starts, or after a clear) is given the state it ended in: finished, under the
// flag of the last lap driven. Otherwise the orders would keep the start grid, with no gaps.
void TakeTheStateTheSessionEndedIn() {
  const auto last = std::max_element(
      Competitors.cbegin(), Competitors.cend(), [](const TCompetitorInfo& a, const TCompetitorInfo& b) {
        return (a.Laps > 0 ? a.ElapsedTime : -1) < (b.Laps > 0 ? b.ElapsedTime : -1);
      });
  if (last == Competitors.cend() || last->Laps <= 0) return;
  TSessionInfo& session = LiveSessionInfo;
  if (session.SessionStatus.startsWith(u'W')) session.SessionStatus = QStringLiteral("FINISHED");
  if ((session.TrackStatus.isEmpty() || session.TrackStatus.startsWith(u'U')) && !last->TrackStatus.isEmpty())
    session.TrackStatus = last->TrackStatus;
}

// The names a session database has before it is named after its session.
bool HasPlaceholderName(const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  const QString programName = QFileInfo(TheSessionDatabaseFolders.ProgramFileName).completeBaseName();
  return name == QLatin1String("database.abs") || name == programName + QStringLiteral(".abs");
}

QString DatabaseFolderOf(const QString& fileName) {
  return DatabasePath.isEmpty() ? QFileInfo(fileName).absolutePath() + u'/' : DatabasePath;
}

}  // namespace

bool TReportImporter::ApplyImport() {
  const int64_t startMs = QDateTime::currentMSecsSinceEpoch();
  applyEnabled_ = processEnabled_ = false;
  log_.clear();
  Log(QStringLiteral("Finalizing Import..."));
  SetCaption(QStringLiteral("Finalizing Import."));
  try {
    ImportTransaction transaction;
    TakeTheStateTheSessionEndedIn();
    ViewCompetitors = &Competitors;
    ViewSessionInfo = LiveSessionInfo;
    UpdateClassRank();
    UpdateRunningOrder();
    UpdateFastLapOrder();
    CalculateImport();
    Log(QStringLiteral("Finalize Import. (") + ElapsedText(startMs) + QStringLiteral(" s.)"));
    UpdateRunningOrder();
    UpdateFastLapOrder();
    RankFastLaps(Competitors);
    SaveCompetitorsToDatabase();
    SelectTeamCar();
    if (SessionInfoTable.IsOpen()) {
      try {
        WriteSessionInfoRow();
      } catch (const DatabaseError& error) {
        Log(QStringLiteral("The SessionInfo row was not written: ") + error.Message());
      }
    }
    transaction.Commit();
  } catch (const ImportStopped&) {
    const QString text =
        QStringLiteral("Apply stopped: the import was analysed in part, and nothing of it was kept.");
    Log(text);
    SetCaption(text);
    memo_ = log_;
    processEnabled_ = applyEnabled_ = true;
    return false;
  } catch (const DatabaseError& failure) {
    const QString text = QStringLiteral("Apply failed: %1. Nothing of it was kept.").arg(failure.Message());
    Log(text);
    SetCaption(text);
    ShowError(text);
    memo_ = log_;
    processEnabled_ = applyEnabled_ = true;
    return false;
  }
  if (SessionInfoTable.IsOpen()) {
    NameSessionDatabase();
    UpdateLapChartData(false);
    SetCaption(QStringLiteral("Import applied. Close window to continue."));
    Log(QStringLiteral("-----------------------------------------"));
    Log(QStringLiteral("Import applied. Close window to continue."));
  }
  memo_ = log_;
  return true;
}

// A database with a placeholder name takes the session's name. A file of that name becomes its
// backup; an older backup is replaced only when the user agrees, and when a file cannot be moved the
// database keeps its name.
void TReportImporter::NameSessionDatabase() {
  const QString current = SessionDatabaseFileName();
  if (!HasPlaceholderName(current)) return;
  const QString stem =
      LiveSessionInfo.EventName + u'_' + LiveSessionInfo.RunName + u'_' + LiveSessionInfo.SessionCode;
  const QString folder = DatabaseFolderOf(current);
  const QString target = folder + ValidFileName(stem + QStringLiteral(".abs"));
  auto keepName = [this, &current](const QString& why) {
    Log(QStringLiteral("The session database keeps its name %1: %2").arg(current, why));
  };
  if (QFileInfo::exists(target)) {
    const QString backup = folder + ValidFileName(stem + QStringLiteral("_bak.abs"));
    if (QFileInfo::exists(backup)) {
      if (!ConfirmYesNo(QStringLiteral("Replace the backup %1 with %2?").arg(backup, target)))
        return keepName(target + QStringLiteral(" and its backup exist."));
      if (!QFile::remove(backup)) return keepName(QStringLiteral("could not remove ") + backup);
    }
    if (!MoveDatabaseFile(target, backup)) return keepName(QStringLiteral("could not move ") + target);
    Log(QStringLiteral("%1 was kept as %2.").arg(target, backup));
  }
  QString error;
  if (!RenameSessionDatabase(target, &error)) return keepName(error);
  Log(QStringLiteral("The session database is now %1.").arg(target));
}

}  // namespace tarvik
