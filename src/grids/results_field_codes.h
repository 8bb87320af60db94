#pragma once
// The results grid's field codes: the header text in row 0 of a column names the value its cells
// show. A header is matched against the exact codes first (case-sensitive, in a fixed order), then
// against the numbered codes ("3rdFTime", "LAP_12", "LRank_5", "QRank_2", "TOP_5", "TOP_10%") and
// the section codes (a section name, "BL_", "BLD_", "BS_", "BSD_" and a section name).
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// Main-window options that change what a column shows.
struct ResultsOptions {
  bool SortByQRank = false;                // "Sort by QRank"
  bool FullName = false;                   // "Full Name"
  bool ShowAsSpeed = false;                // "Show As Speed"
  bool LiveGapOnTrack = false;             // "LiveGapOnTrack"
  bool IncludeTowCar = false;              // "Include Tow Car"
  int LapTimeRemainingMode = 0;            // 0 Average Lap ... 5 P1 Last Lap
  double LapTimeRemainingThreshold = 0.1;  // "LTRThreshold"
};

// What a column writer works from.
struct ColumnContext {
  const TCompetitorInfo& Car;
  const TSessionInfo& Session;
  const ResultsOptions& Options;
  int Number = 0;    // of a numbered code
  int Section = -1;  // of a section code
  // Where a picture writer ("Make", "Engine") puts the picture the cell shows instead of a text.
  QImage* Picture = nullptr;
};

// The text of one cell; nothing means the cell keeps its text.
using ColumnWriter = std::optional<QString> (*)(const ColumnContext&);

enum class FieldKind {
  Exact,
  NthBestLap,
  LapTime,
  LapRank,
  QualifyingLapRank,
  BestLapsAverage,
  SectionTime,
  BestLapSection,
  BestLapSectionDelta,
  BestSection,
  BestSectionDelta,
  BadNumber,  // a numbered code whose number does not read: empty cell
  Unknown,    // no code: empty cell
};

struct FieldMatch {
  FieldKind Kind = FieldKind::Unknown;
  ColumnWriter Writer = nullptr;
  int Number = 0;
  int Section = -1;
};

// The writer for a header; the car's laps scale a "TOP_<p>%" code.
FieldMatch MatchFieldCode(const QString& header, const TCompetitorInfo& car);

// Every exact code in the order they are tested.
QStringList ResultsFieldCodes();

// The 85 codes the column editor offers, in its order.
QStringList AvailableResultsFields();

}  // namespace tarvik
