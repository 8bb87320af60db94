#pragma once
// The column layout of the live sections grid and of the best splits grid aligned to it: which
// columns exist, in which order, their header texts (the identity of a column: every routine finds a
// column by its exact header, the first match), their widths (0 = hidden, not filled) and which are
// shown as speeds (a trailing "*", or "LapSpeed" and "FastSpeed" for the lap-time columns). Works on a
// plain list of headers and widths, so the rules run and are tested without a window; the window
// copies the result into its grids.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "platform/ini_file.h"

namespace tarvik {

// A grid's columns: header text and width of each.
struct GridColumnSet {
  QStringList Headers;
  QList<int> Widths;

  int Count() const { return int(Headers.size()); }
  // New columns are empty and take `width`; extra columns are dropped.
  void SetCount(int count, int width);
  // Writes a header, growing the set when the column lies beyond it.
  void SetHeader(int col, const QString& header, int width);
  // The first column with exactly that header, or -1.
  int Find(const QString& header) const;
  // The column when it exists with a width above 0, else -1.
  int InUse(const QString& header) const;
  // The columns after it move one to the left.
  void Remove(int col);
};

// The text without the first occurrence of `c` (a header without its speed mark: "S1*" to "S1").
QString WithoutFirst(QString text, QChar c);

// The lap-time columns ("Time", "Proj.", "FastTime" and their speed forms) whose best splits live row
// shows the live car's own value, never a difference.
bool ShowsOwnLapValue(const QString& liveHeader);

// The width of a text in the grid's font.
using TextWidth = std::function<int(const QString&)>;

// A new grid's column width.
inline constexpr int kLiveSectionsDefaultWidth = 45;

// The check states of the live sections pop-up menu that shape the columns.
struct LiveSectionsLayoutOptions {
  bool TrackSections = true;            // "Track Sections (Sn/Tn)"
  bool Intermediates = false;           // "Intermediates (In)"
  bool LogicalSections = false;         // "Logical Sections (Ln)"
  bool PitSections = false;             // "Pit Sections (Pn/Pxx)"
  bool SpeedSections = false;           // "Speed Sections (SPn)"
  bool CustomSections = false;          // "Custom Sections"
  bool BasicFieldsOnly = true;          // "Basic Fields Only"
  bool ResetOnNewSession = true;        // "Reset on NewSession"
  bool AllAsSpeed = false;              // "Show as Speed"
  bool HideDeltas = true;               // "Hide Deltas"
  bool OnlyDeltas = false;              // "Only Deltas"
  bool QualifyingOvalTemplate = false;  // the layout template "Qualifying Oval" is checked
};

// Rebuilds the header row from the track's sections: the twelve fixed columns, "QTotal+" in oval
// qualifying, two columns per section and "Rolling" (the column build's header step).
void BuildLiveSectionsHeaders(GridColumnSet& columns, const LiveSectionsLayoutOptions& options);

// Marks every markable header as speed ("Show as Speed" checked) or as time (unchecked).
void MarkSpeedColumns(GridColumnSet& columns, bool allAsSpeed);

// Toggles one column between time and speed ("Show Column as Speed"); false when the column cannot
// be shown as speed (fixed columns, speed-trap sections, difference columns).
bool ToggleColumnSpeed(QString& header);

// Text width of a time with LiveSectionDigits decimals, plus 5 pixels.
int TimeColumnWidth(const TextWidth& textWidth);

// Who asked for the sizing: "Reset Columns" resets every width, "Basic Fields Only" gives the lap-time
// columns their width back.
enum class ColumnSizing { Other, ResetColumns, BasicFieldsOnly };

// Removes columns with an empty header and sizes the fixed columns (then the caller runs
// ResetSectionColumns).
void SizeLiveSectionsColumns(GridColumnSet& columns, const LiveSectionsLayoutOptions& options,
                             const TextWidth& textWidth, ColumnSizing sizing);

// Moves the section columns to the tail, in the track's order, with widths from the section groups
// checked in the menu.
void ResetSectionColumns(GridColumnSet& columns, const LiveSectionsLayoutOptions& options,
                         const TextWidth& textWidth);

// The layout template's column overrides: "ColumnWidth_" + i and "ColumnTitle_" + i of section
// "LiveSections" for every existing column, and the digits of [LiveSections] and [Reports]; absent
// keys leave a value as it is.
void ApplyTemplateColumns(GridColumnSet& columns, const IniFile& ini);

// What the best splits grid's fixed labels need.
struct BestSplitsLabels {
  QString TeamDriver;       // the team car's driver
  bool ShowLoss = false;    // "% Loss"
  bool OnlyDeltas = false;  // "Only Deltas"
  double DiffThreshold = 0;
};

// Gives the best splits grid the live grid's columns (hidden columns without a header, difference
// columns headed by their section under "Only Deltas"), blanks it below the header row and writes its
// fixed labels. Returns its columns; `best` holds the texts.
GridColumnSet AlignFastestSplitsColumns(const GridColumnSet& live, GridCells& best,
                                        const BestSplitsLabels& labels);

}  // namespace tarvik
