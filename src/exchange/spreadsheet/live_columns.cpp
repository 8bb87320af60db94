/*
 * Holds the fixed description of the team export's columns and the operations that work on their
 * settings: defaults, title row, bulk layout and the switch's caption. The column's enum value is
 * the index into both the description table and the settings array, so the two stay in step only
 * while their order agrees. Titles are appended to a SheetWriter rather than written here, so they
 * take effect when the caller runs its job.
 */
#include "exchange/spreadsheet/live_columns.h"

#include "common/colours.h"
#include "common/spreadsheet_columns.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// Rows must stand in the order of the LiveColumn enumerators, because LiveColumnDescription
// indexes the table with the enum value. A row out of place would give a column another one's
// title, cell edit and default.
const std::array<LiveColumnInfo, kLiveColumnCount> kColumns{{
    {"ckLap", "Lap", true, "edtLapCell", "cbxLapSheet", "LAP"},
    {"ckDriver", "Driver", true, "edtDriverCell", "cbxDriverSheet", "Driver"},
    {"ckLapTime", "Lap Time", true, "edtLapTimeCell", "cbxLapTimeSheet", "Time"},
    {"ckTrackStatus", "Track Status", true, "edtTrackStatusCell", "cbxTrackStatusSheet", "Flag"},
    {"ckElapsedTime", "Elapsed Time", true, "edtElapsedTimeCell", "cbxElapsedTimeSheet", "Elapsed"},
    {"ckTOD", "TOD", true, "edtTODCell", "cbxTODSheet", "TOD"},
    {"ckPIC", "Position", true, "edtPICCell", "cbxPICSheet", "P"},
    {"ckDiff", "Diff", true, "edtDiffCell", "cbxDiffSheet", "Diff"},
    {"ckGapBehind", "Gap Behind", true, "edtGAPBehindCell", "cbxGAPBehindSheet", "Behind"},
    {"ckGapAhead", "Gap Ahead", true, "edtGAPAheadCell", "cbxGAPAheadSheet", "Ahead"},
    {"ckTopSpeed", "Top Speed", true, "edtTopSpeedCell", "cbxTopSpeedSheet", "Top Speed"},
    {"ckStatus", "S/F Status", true, "edtStatusCELL", "cbxStatusSheet", "S/F"},
    {"ckTeamLapsDown", "Laps Down", true, "edtTeamLapsDownCell", "cbxTeamLapsDownSheet", "LD"},
    {"ckTeamDiffOnTrack", "Diff On Track", true, "edtTeamGapOnTrackCell", "cbxTeamGapOnTrackSheet",
     "DiffOnTrack"},
    {"ckP2P", "P2P", true, "edtP2PCell", "cbxP2PSheet", "P2P"},
    {"ckTire", "Tire Type", true, "edtTireCell", "cbxTireSheet", "Tire"},
    {"ckPitStatus", "Pit Lap (0/1)", false, "edtPitStatusCELL", "cbxPitStatusSheet", "Pit"},
    {"ckPitInTime", "Pit In Time", false, "edtPitInTimeCELL", "cbxPitInTimeSheet", "Pit In"},
    {"ckPitOutTime", "Pit Out Time", false, "edtPitOutTimeCELL", "cbxPitOutTimeSheet", "Pit Out"},
}};

using C = LiveColumn;
// The order in which titles are appended, which differs from the enum's: TOD comes before
// ElapsedTime here, for instance. A new column needs an entry here as well, or it never gets a
// title.
constexpr std::array kTitleOrder{C::Lap,
                                 C::Driver,
                                 C::LapTime,
                                 C::TrackStatus,
                                 C::TOD,
                                 C::ElapsedTime,
                                 C::PIC,
                                 C::GapBehind,
                                 C::Diff,
                                 C::GapAhead,
                                 C::TopSpeed,
                                 C::Status,
                                 C::PitStatus,
                                 C::PitInTime,
                                 C::PitOutTime,
                                 C::TeamLapsDown,
                                 C::TeamDiffOnTrack,
                                 C::P2P,
                                 C::Tire};

}  // namespace

const LiveColumnInfo& LiveColumnDescription(LiveColumn column) { return kColumns[size_t(column)]; }

LiveExportSettings::LiveExportSettings() {
  for (int i = 0; i < kLiveColumnCount; ++i) {
    columns[i].checked = kColumns[i].onByDefault;
    // Letters count from 1, so index 0 gives A1 and index 18 gives S1.
    columns[i].cell = ExcelColumnLetters(i + 1) + "1";
  }
}

void AppendLiveTitles(SheetWriter& writer, const LiveExportSettings& settings) {
  if (!settings.title || TeamCar.Number.isEmpty()) return;
  const TColor font = ReadableFontColor(TitleColor, kBlack);
  for (LiveColumn column : kTitleOrder) {
    const LiveColumnSetting& setting = settings[column];
    const int32_t sheet = settings.SheetOf(setting.sheet);
    // An unchecked column, or one whose sheet box names no worksheet of the workbook, is passed
    // over alone; the remaining columns still get their titles. Each column can go to a different
    // sheet, so the sheet is chosen anew per column.
    if (!setting.checked || sheet == 0) continue;
    writer.UseSheet(sheet);
    const int32_t row = ExcelRowNumber(setting.cell), col = ExcelColumnNumber(setting.cell);
    QString title = LiveColumnDescription(column).title;
    if (column == LiveColumn::Diff && settings.byClass) title = QStringLiteral("CLS Diff");
    writer.Set(row, col, SheetValue::Literal(title));
    writer.Fill(SheetRange::Cell(row, col), TitleColor);
    writer.FontColor(SheetRange::Cell(row, col), font);
  }
}

void AutoPopulateCells(LiveExportSettings& settings) {
  // The reference stays valid through the loop, which starts at 1 and so never rewrites the Lap
  // cell. With Lap at C5, the Driver cell becomes D5 and the last column, 18 further on, U5.
  // Columns are moved whether or not they are checked.
  const QString& lapCell = settings[LiveColumn::Lap].cell;
  const int32_t row = ExcelRowNumber(lapCell), column = ExcelColumnNumber(lapCell);
  for (int k = 1; k < kLiveColumnCount; ++k)
    settings.columns[k].cell = ExcelColumnLetters(column + k) + QString::number(row);
}

void ApplySheetToAllTeams(LiveExportSettings& settings) {
  // Only the sheet names change; the check marks and cell addresses stay as they were.
  const QString sheet = settings[LiveColumn::Lap].sheet;
  for (LiveColumnSetting& column : settings.columns) column.sheet = sheet;
  for (LiveSummaryCell* cell :
       {&settings.p1Average, &settings.p1Laps, &settings.teamAverage, &settings.teamLaps})
    cell->sheet = sheet;
}

QString TeamCarCaption() {
  if (TeamCar.Number.isEmpty()) return QStringLiteral("Enabled (TeamCar not selected)");
  // The lap is named only when the lap list has at least as many entries as the car's lap count; a
  // car with no laps, or with a shorter list, gets the "No Lap data" text.
  if (TeamCar.Laps > 0 && TeamCar.LapTimes.size() >= TeamCar.Laps)
    return QStringLiteral("Enabled for TeamCar #%1 Lap %2").arg(TeamCar.Number).arg(TeamCar.Laps);
  return QStringLiteral("Enabled for TeamCar #%1 No Lap data").arg(TeamCar.Number);
}

}  // namespace tarvik
