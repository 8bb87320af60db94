#pragma once
// What the report exports share: their options, the start cell and its columns, the header row, the
// car row colours, the section filter and the values every report writes the same way.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "exchange/spreadsheet/sheet_writer.h"
#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// The shared options of the Reports tab.
struct ReportOptions {
  bool clearCells = false;                                                                    // mnuClearCells
  bool carColors = false;                                                                     // cbxCarColors
  bool speed = false;                                                                         // ckSpeed
  bool engine = false;                                                                        // ckEngine
  bool includeTOD = false;                                                                    // ckIncludeTOD
  bool physical = false, track = false, logical = false, pit = false, intermediates = false;  // cbxSn..cbxIn
  bool byDriver = false;                                                                      // ckByDriver
  QString lapsToAverage = QStringLiteral("10");  // edtLapsToAverage
};

// The last row that "Clear Cells" clears under a report's header: the report's own rows, one per car
// slot (or more when the report writes more rows), so that what the user keeps below a report stays.
int32_t LastClearedRow(int32_t headerRow, qsizetype dataRows = 0);

// A start cell split into the column letters (the leading capitals) and the row that follows;
// column or row 0 when either is missing, which the first write then refuses.
struct ReportStart {
  int32_t column = 0;
  int32_t row = 0;
  static ReportStart Of(const QString& cell);
  QString Letters(int32_t offset) const;
};

// A report's header row: titles from the start column, their widths, then the title colour over
// `fillColumns` columns and the readable bold font over the whole row.
struct HeaderColumn {
  QString title;
  double width = 0;
};
void AppendHeader(SheetWriter& writer, const ReportStart& start, const QList<HeaderColumn>& columns,
                  int32_t fillColumns);

// The formula of a delta column: this row's value in `column` minus that of the first data row.
SheetValue DeltaFormula(const ReportStart& start, int32_t column, int32_t row);

// A time in time units as seconds; no value for 0 and below and for the one-hour placeholder that the
// rankings give a car without a time.
std::optional<double> ReportSeconds(int64_t timeUnits);
SheetValue SecondsCell(int64_t timeUnits);
SheetValue DeltaCell(const ReportStart& start, int32_t column, int32_t row, int64_t timeUnits);

// The colour of a car's data row: its own colour (when asked for and set), else the team colours.
std::optional<TColor> CarRowColor(const TCompetitorInfo& car, bool useCarColors);
void FillCarRow(SheetWriter& writer, const TCompetitorInfo& car, bool useCarColors, int32_t row,
                int32_t firstColumn, int32_t lastColumn);

// Whether the section filter lets a section through.
bool SectionReported(const TSectionData& section, const ReportOptions& options);
// Why a report over sections would write nothing: no section type ticked, or no section of the track
// of a ticked type; empty when some section is reported.
QString NoSectionReason(const ReportOptions& options);
// A section whose time is shown as a speed: type exactly "T", a name starting with T or whose first
// T is its last character, and a length.
bool SpeedSection(const TSectionData& section);
// A section's speed for a time, in mph or km/h, with ReportDigits (at most 3) decimals.
SheetValue SectionSpeed(const TSectionData& section, int64_t timeUnits);

// The slots whose rank is above 0, ordered by rank and then table order: equal or stale ranks get
// rows of their own.
QList<int32_t> RankedSlots(const std::function<int32_t(const TCompetitorInfo&)>& rankOf);

}  // namespace tarvik
