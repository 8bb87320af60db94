#pragma once
// The team live export's columns (one check box, cell edit and sheet box each), its options and
// summary cells as plain settings, the title row and the commands that lay the columns out.
#include <QString>
#include <QStringList>
#include <array>

#include "exchange/spreadsheet/sheet_writer.h"

namespace tarvik {

// The 19 team columns in the order of their default cells (A1 to S1).
enum class LiveColumn {
  Lap,
  Driver,
  LapTime,
  TrackStatus,
  ElapsedTime,
  TOD,
  PIC,
  Diff,
  GapBehind,
  GapAhead,
  TopSpeed,
  Status,
  TeamLapsDown,
  TeamDiffOnTrack,
  P2P,
  Tire,
  PitStatus,
  PitInTime,
  PitOutTime
};
inline constexpr int kLiveColumnCount = 19;

struct LiveColumnInfo {
  const char* checkBox;
  const char* caption;
  bool onByDefault;
  const char* cellEdit;
  const char* sheetBox;
  const char* title;
};
const LiveColumnInfo& LiveColumnDescription(LiveColumn column);

struct LiveColumnSetting {
  bool checked = false;
  QString cell;
  QString sheet = QStringLiteral("Select");
};

// One summary line: the team's or the leader's rolling average or lap count.
struct LiveSummaryCell {
  bool checked = false;
  QString cell = QStringLiteral("A1");
  QString sheet = QStringLiteral("Select");
};

struct LiveExportSettings {
  std::array<LiveColumnSetting, kLiveColumnCount> columns;
  bool title = true;               // ckTitle
  bool driverInitials = false;     // ckDriverInitials
  bool lapTimeMinutes = true;      // ckLapTimeMinutes
  bool colorCells = true;          // ckColorCells
  bool elapsedTimeMinutes = true;  // ckElapsedTimeMinutes
  bool byClass = false;            // ckClass
  LiveSummaryCell p1Average, p1Laps, teamAverage, teamLaps;
  QString updateInterval = QStringLiteral("1");
  QString p1UpdateInterval = QStringLiteral("1");
  // The live workbook's worksheet names, the list every sheet box holds.
  QStringList sheetNames;

  LiveExportSettings();
  LiveColumnSetting& operator[](LiveColumn c) { return columns[size_t(c)]; }
  const LiveColumnSetting& operator[](LiveColumn c) const { return columns[size_t(c)]; }
  // The worksheet number a sheet box names, 0 when its text is not in the list.
  int32_t SheetOf(const QString& sheetBox) const { return WorksheetNumber(sheetNames, sheetBox); }
};

// The title row of the checked columns (nothing without a team car or with Title unchecked).
void AppendLiveTitles(SheetWriter& writer, const LiveExportSettings& settings);

// "Populate CELLS": every other column's cell follows the Lap column's cell to the right.
void AutoPopulateCells(LiveExportSettings& settings);
// "Apply Sheet to All": every column and summary sheet box takes the Lap column's sheet.
void ApplySheetToAllTeams(LiveExportSettings& settings);

// The caption of the live switch for the current team car.
QString TeamCarCaption();

}  // namespace tarvik
