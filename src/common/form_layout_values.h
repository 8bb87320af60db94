#pragma once
// The window-free pieces of form layout persistence: where the grid column files (".dbg") live, their
// text format, the combo-box item list escape of the settings files, and the desktop clamp that a
// restored window goes through.
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvik {

// Form name + "_" + grid name + ".dbg" in the data folder (DataFolder), never the process's current
// folder; empty while the data folder is not set. Both names are component names and pass through
// ValidFileName, so neither can leave the folder.
QString GridColumnFileName(const QString& formName, const QString& gridName);

// One column of a data grid as its column file keeps it.
struct GridColumnLayout {
  QString Field;  // the model's column (its field name), the key when reading back
  QString Title;
  int Width = 0;
  bool Visible = true;
  int Order = 0;  // visual position, 0 = leftmost
};

// Writes the columns as text (a header line, then one tab-separated line per column); false when the
// file cannot be written. Reading gives nothing for a missing, unreadable or malformed file (a width
// above kMostColumnWidth included).
bool WriteGridColumnFile(const QString& fileName, const QList<GridColumnLayout>& columns);
std::optional<QList<GridColumnLayout>> ReadGridColumnFile(const QString& fileName);

// A combo box's item list as stored: every item followed by "<CRLF>".
QString EncodeComboItems(const QStringList& items);

// The item list read back from a stored value (older comma lists included); nothing when the stored
// text is blank, so the current items stay.
std::optional<QStringList> DecodeComboItems(const QString& stored);

// A window's rectangle made to fit the screen's area: no larger than it, and moved inside it.
QRect FitRectOnScreen(const QRect& window, const QRect& screen);

// The items joined the way the settings reader sees a list it has not stored: each followed by CR LF.
QString ComboItemsText(const QStringList& items);

// A window rectangle moved back onto the desktop: never above or left of it; a top (left) at or below
// (right of) the desktop's far edge comes back one window height (width) inside it.
QRect KeepRectOnDesktop(const QRect& window, const QRect& desktop);

// Where a window that has no place of its own opens: the `step`-th (from 1) of a cascade down and to the
// right from the owner's corner, its size cut to the desktop, moved wholly onto the desktop.
QRect CascadedRect(const QRect& owner, const QSize& size, int step, const QRect& desktop);

}  // namespace tarvik
