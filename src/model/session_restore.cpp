#include "model/session_restore.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <utility>

#include "model/best_sections.h"
#include "model/competitor_registry.h"
#include "model/crossing_places.h"
#include "model/lap_chart.h"
#include "model/lap_fuel.h"
#include "model/lap_summary.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/qualifying_crossings.h"
#include "model/restore_rows.h"
#include "model/session_database.h"
#include "model/session_restore_steps.h"
#include "model/standings.h"
#include "model/stints.h"
#include "model/struck_laps.h"
#include "model/team_car_copy.h"
#include "model/track_configuration.h"
#include "model/track_registry.h"
#include "model/view_refresh.h"
#include "platform/database_file.h"

namespace tarvik {

namespace {

// The "SessionInfo" row of the session with exactly that start, else of the latest start; -1 when the
// table has no row.
int64_t SelectSessionRow(Database& source, TDateTime startDateTime) {
  QVariant row;
  if (startDateTime > 0)
    row = source.QueryValue(
        QStringLiteral("SELECT IDX FROM SessionInfo WHERE StartDateTime = ?1 ORDER BY IDX LIMIT 1"),
        {startDateTime});
  if (row.isNull())
    row = source.QueryValue(
        QStringLiteral("SELECT IDX FROM SessionInfo ORDER BY StartDateTime DESC, IDX DESC LIMIT 1"));
  return row.isNull() ? -1 : row.toLongLong();
}

void ReadSessionRow(Database& source, int64_t rowId) {
  enum { kSessionCode, kEventName, kRunName, kRunType, kSeries, kTotalLaps, kSessionLength };
  constexpr SelectedColumn kColumns[] = {
      {"SessionCode"},     {"EventName"},          {"RunName"}, {"RunType"}, {"Series", true},
      {"TotalLaps", true}, {"SessionLength", true}};
  Statement row = SelectRowById(source, QStringLiteral("SessionInfo"), kColumns, rowId);
  if (!row.Step()) return;
  ReadColumn(row, kSessionCode, LiveSessionInfo.SessionCode);
  ReadColumn(row, kEventName, LiveSessionInfo.EventName);
  ReadColumn(row, kRunName, LiveSessionInfo.RunName);
  ReadColumn(row, kRunType, LiveSessionInfo.RunType);
  ReadColumn(row, kSeries, LiveSessionInfo.Series);
  ReadColumn(row, kTotalLaps, LiveSessionInfo.TotalLaps);
  ReadColumn(row, kSessionLength, LiveSessionInfo.SessionLength);
}

// The first team car, restored whole before the others; its slot, or -1.
int32_t RestoreTeamCar(RestoreState& state) {
  TeamCarSlot = -1;
  const QString first = TeamCars.section(u',', 0, 0).trimmed();
  if (first.isEmpty()) return -1;
  TeamCarSlot = FindOrAddCompetitor(first, -1, true, -1, -1, false);
  if (TeamCarSlot < 0) return -1;
  state.LapCounter = 0;
  RestoreCarLaps(state, TeamCarSlot);
  RestoreCarSections(state, TeamCarSlot);
  CopyTeamCar(Competitors.at(TeamCarSlot));
  return TeamCarSlot;
}

// The ideal lap from the car's best split sections; 0 while any of them has no time.
void UpdateOptimalLapTime(TCompetitorInfo& car) {
  car.OptimalLap.LapTime = 0;
  for (const TSectionData& section : TrackData.SectionList) {
    if (!section.SectionType.contains(u'S') || section.SectionType.contains(u'P')) continue;
    const int32_t k = FindSection(section.Name);
    if (k < 0 || k >= car.OptimalLap.Sections.size() || car.OptimalLap.Sections.at(k).SectionTime < 1) {
      car.OptimalLap.LapTime = 0;
      return;
    }
    car.OptimalLap.LapTime += car.OptimalLap.Sections.at(k).SectionTime;
  }
}

// The per-car values that depend on all of a car's laps, once its sections are restored, and what the
// feed keeps up lap by lap: the lap in progress, the fuel count and the stints' lap statistics.
void FinishCar(TCompetitorInfo& car) {
  KeepStruckLapsOutOfRestoredBest(car);
  if (car.FastLap >= 0 && car.FastLap < car.LapTimes.size()) car.FastLapData = car.LapTimes.at(car.FastLap);
  UpdateOptimalLapTime(car);
  RebuildRollingLap(car);
  UpdateLapSummary(car);
  if (car.Laps > 0 && car.CurrentLap <= car.Laps) car.CurrentLap = car.Laps + 1;
  RecountLapFuel(car);
  UpdateStintStats(car);
}

// A session file written before the feed told the start of the session keeps none: its laps tell it, as
// a crossing tells the feed (time of day less elapsed time).
void LearnStartTimeFromLaps() {
  if (LiveSessionInfo.StartTime > 0) return;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    for (const TLapTimes& lap : car.LapTimes.List()) {
      if (lap.ElapsedTime > 0 && lap.TOD > lap.ElapsedTime) {
        LiveSessionInfo.StartTime = static_cast<int32_t>(lap.TOD - lap.ElapsedTime);
        return;
      }
    }
  }
}

// Why the database cannot be restored from, as the end of a sentence naming it; empty when it can.
QString RestoreSourceProblem(Database& source) {
  for (const char* table :
       {"SessionInfo", "SectionInfo", "Competitors", "Session", "SessionLog", "SectionLog", "Stints"})
    if (!source.HasTable(QLatin1String(table)))
      return QStringLiteral(" is not a session database: it has no table ") + QLatin1String(table) + u'.';
  if (source.QueryValue(QStringLiteral("SELECT 1 FROM SessionInfo LIMIT 1")).isNull())
    return QStringLiteral(" holds no session.");
  return {};
}

}  // namespace

SessionRestoreJob::SessionRestoreJob(Database& source, RestoreProgress progress, TDateTime startDateTime)
    : progress_(std::move(progress)),
      state_(std::make_unique<RestoreState>(source, progress_)),
      startDateTime_(startDateTime),
      liveSessionCode_(LiveSessionInfo.SessionCode) {
  state_->RestoreStart = state_->PhaseStart = Now();
  // A session database held in memory has no file name of its own: the session file's name is shown.
  const QString fileName = &source == &SessionDatabase ? SessionDatabaseFileName() : source.FileName();
  state_->Name = QFileInfo(fileName).completeBaseName().replace(u'_', u' ');
  AbortRestore = false;
}

SessionRestoreJob::~SessionRestoreJob() = default;

bool SessionRestoreJob::ReadRows(const std::atomic<bool>& stop) {
  try {
    sessionRow_ = SelectSessionRow(state_->Source, startDateTime_);
    const QVariant code =
        sessionRow_ < 0
            ? QVariant()
            : state_->Source.QueryValue(QStringLiteral("SELECT SessionCode FROM SessionInfo WHERE IDX = ?1"),
                                        {qlonglong(sessionRow_)});
    state_->SessionCode = code.isNull() ? liveSessionCode_ : code.toString();
    if (!stop) ReadLapTables(*state_);
  } catch (const DatabaseError& e) {
    result_.Error = QStringLiteral("The session could not be restored: ") + e.Message();
  } catch (const std::exception& e) {
    result_.Error = QStringLiteral("The session could not be restored: ") + QString::fromStdString(e.what());
  }
  result_.Aborted = result_.Error.isEmpty() && stop;
  if (result_.Error.isEmpty() && !result_.Aborted) return true;
  stage_ = Stage::kDone;
  return false;
}

void SessionRestoreJob::NextStage(Stage stage) {
  slot_ = 0;
  stage_ = stage;
}

void SessionRestoreJob::RunStep() {
  RestoreState& state = *state_;
  switch (stage_) {
    case Stage::kSession:
      ReadSessionRow(state.Source, sessionRow_);
      LoadTrackConfiguration(state.Source, sessionRow_);
      stage_ = Stage::kCompetitors;
      break;
    case Stage::kCompetitors:
      if (!state.CompetitorRows.IsValid()) BeginCompetitors(state);
      if (RestoreNextCompetitor(state)) break;
      state.TotalLaps = 0;
      for (const TCompetitorInfo& car : std::as_const(Competitors)) state.TotalLaps += car.Laps;
      stage_ = Stage::kTeamCar;
      break;
    case Stage::kTeamCar:
      teamSlot_ = RestoreTeamCar(state);
      state.LapCounter = 0;
      state.PhaseStart = Now();
      slot_ = 0;
      stage_ = Stage::kLaps;
      break;
    case Stage::kLaps:
      if (slot_ < Competitors.size()) {
        if (slot_ != teamSlot_) RestoreCarLaps(state, slot_);
        ++slot_;
        break;
      }
      stage_ = Stage::kLapChart;
      break;
    case Stage::kLapChart:
      if (state.progress.HideAfterLaps) state.progress.HideAfterLaps();
      UpdateLapChartData(false);
      LearnStartTimeFromLaps();
      state.LapCounter = 0;
      state.PhaseStart = Now();
      slot_ = 0;
      stage_ = Stage::kSections;
      break;
    case Stage::kSections:
      if (slot_ < Competitors.size()) {
        if (slot_ != teamSlot_ && !AbortRestore) RestoreCarSections(state, slot_);
        FinishCar(Competitors[slot_]);
        ++slot_;
        break;
      }
      stage_ = Stage::kPlaces;
      break;
    case Stage::kPlaces:
      // The feed may send the session again from its start: its crossings are then known as ones held.
      PlaceCarsAtTheirLatestCrossings();
      lineCrossings_ = std::make_unique<LinesLatestCrossingsRebuild>();
      NextStage(Stage::kLineCrossings);
      break;
    case Stage::kLineCrossings:
      if (slot_ < Competitors.size()) {
        lineCrossings_->Add(Competitors.at(slot_++));
        break;
      }
      lineCrossings_->Finish();
      lineCrossings_.reset();
      validation_ = std::make_unique<LapValidationPass>();
      NextStage(Stage::kValidation);
      break;
    case Stage::kValidation:
      if (slot_ < ViewCompetitors->size()) {
        validation_->Validate((*ViewCompetitors)[slot_++]);
        break;
      }
      validation_->Finish();
      validation_.reset();
      NextStage(Stage::kBestSections);
      break;
    case Stage::kBestSections:
      // The best sections as the feed keeps them: over the lap in progress too.
      if (slot_ < Competitors.size()) {
        UpdateCarBestSections(Competitors[slot_], -1);
        ++slot_;
        break;
      }
      stage_ = Stage::kFinish;
      break;
    case Stage::kFinish:
      UpdateFastLapOrder();
      RestoreFlagPeriods(state);
      SettleRestoredSession();
      // The cars' places on the track, as the last crossing of each left them (the running order's
      // rows are read from them): no crossing comes to build them while the feed is off. They are
      // built on the view of the session restored.
      PointViewAtSources();
      UpdatePitStatus(false);
      EvaluateLatestCrossings();
      if (LiveSessionInfo.RunType == QLatin1String("R")) RankCarsByLinePosition();
      if (TeamCarSlot >= 0) CopyTeamCar(Competitors.at(TeamCarSlot));
      state.Percent = 100;
      ShowRestoreProgress(state, 4);
      result_.Completed = true;
      stage_ = Stage::kDone;
      break;
    case Stage::kDone:
      break;
  }
}

bool SessionRestoreJob::ApplySteps(std::chrono::nanoseconds budget) {
  if (stage_ == Stage::kDone) return true;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  try {
    do {
      RunStep();
      ++stepsRun_;
    } while (stage_ != Stage::kDone && std::chrono::steady_clock::now() < deadline);
  } catch (const DatabaseError& e) {
    result_.Error = QStringLiteral("The session could not be restored: ") + e.Message();
    stage_ = Stage::kDone;
  } catch (const std::exception& e) {
    result_.Error = QStringLiteral("The session could not be restored: ") + QString::fromStdString(e.what());
    stage_ = Stage::kDone;
  }
  if (stage_ != Stage::kDone) return false;
  result_.Aborted = AbortRestore;
  return true;
}

RestoreResult RestoreSessionFromDatabase(Database& source, const RestoreProgress& progress,
                                         TDateTime startDateTime) {
  SessionRestoreJob job(source, progress, startDateTime);
  const std::atomic<bool> never{false};
  if (job.ReadRows(never)) {
    while (!job.ApplySteps(std::chrono::hours(1))) {
    }
  }
  return job.Result();
}

RestoreResult RestoreSessionFromDatabase(const RestoreProgress& progress, TDateTime startDateTime) {
  return RestoreSessionFromDatabase(SessionDatabase, progress, startDateTime);
}

bool RestoresAnotherSession(Database& source, TDateTime startDateTime) {
  if (Competitors.isEmpty() && LiveSessionInfo.SessionCode.isEmpty()) return false;
  const int64_t rowId = SelectSessionRow(source, startDateTime);
  if (rowId < 0) return false;
  enum { kSessionCode, kEventName };
  constexpr SelectedColumn kColumns[] = {{"SessionCode"}, {"EventName"}};
  Statement row = SelectRowById(source, QStringLiteral("SessionInfo"), kColumns, rowId);
  if (!row.Step()) return false;
  // A column the row leaves empty keeps the live value in the restore, as here.
  const auto differs = [&row](int column, const QString& live) {
    return !row.IsNull(column) && row.ColumnText(column) != live;
  };
  return differs(kSessionCode, LiveSessionInfo.SessionCode) || differs(kEventName, LiveSessionInfo.EventName);
}

QString OpenRestoreSource(Database& source, const QString& fileName) {
  const bool logFilesBefore = HasLogFiles(fileName);
  QString problem;
  try {
    source.Open(fileName, Database::OpenMode::kReadOnly);
    problem = RestoreSourceProblem(source);
  } catch (const DatabaseError& e) {
    problem = QStringLiteral(" is not a session database: ") + e.Message();
  }
  if (problem.isEmpty()) return {};
  CloseRestoreSource(source, fileName, logFilesBefore);
  return fileName + problem;
}

void CloseRestoreSource(Database& source, const QString& fileName, bool logFilesBefore) {
  source.Close();
  if (!logFilesBefore) RemoveLogFiles(fileName);
}

}  // namespace tarvik
