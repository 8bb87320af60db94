#pragma once
// Form layout persistence: a window's position, style, font, docking state and the state of its own
// controls go to the ini section named after the form (its object name); panels, list boxes, grids and
// check-list boxes write a section named after the control alone. Data grids (table views other than
// StringGrid) keep their columns in a ".dbg" file in the data folder (see common/form_layout_values.h);
// a column file that cannot be restored is reported through the Dialogs seam and removed.
//
// The walk visits the form's descendants in child order, by class, skipping unnamed objects and Qt's
// internal ones ("qt_" names); it does not enter nested forms: main windows, dialogs, and widgets
// marked with MarkAsForm (every dockable window marks itself, so a docked window's controls stay in
// its own section).
#include <QList>
#include <QSize>
#include <QString>

#include "common/form_layout_values.h"

class QObject;
class QTableView;
class QWidget;

namespace tarvik {

class IniFile;
class StringGrid;

void MarkAsForm(QWidget& form);

// Writes the form section and the controls' values, then writes the ini out (false when that fails).
// A minimized window is normal afterwards.
bool SaveFormLayout(QWidget& form, IniFile& ini, bool withPosition);
// The same without writing the ini out, into the given section (the form's name when empty).
void WriteFormLayout(QWidget& form, IniFile& ini, const QString& section, bool withPosition);
// The same for an ini that writes every change at once: always with position, no "Visible" key.
void SaveFormLayoutToIniFile(QWidget& form, IniFile& ini);
// Applies the form section (the form's name when empty) and the controls' values, each with the
// current value as default; a minimized window comes back normal and a window is kept on the desktop.
void LoadFormLayout(QWidget& form, const IniFile& ini, const QString& section = {});

// Moves a window back onto the desktop when it lies beyond an edge (see KeepRectOnDesktop).
void KeepOnDesktop(QWidget& form);
// A window that sizes itself: it takes the size, frame included, at most the free area of the screen it
// is on, and stays inside that area.
void ResizeOnItsScreen(QWidget& window, const QSize& size);
// Moves a window, frame included, inside the free area of the screen it is on.
void KeepOnItsScreen(QWidget& window);
// A window grows no higher than the free area of the screen it is on, plus 15 pixels (its frame).
void LimitHeightToWorkArea(QWidget& window);

// Checked states of a named action and of the named actions of its menu, recursively. Accepts an
// action or a menu; unnamed actions are neither written nor changed. Loading does not trigger them.
void SaveMenuStates(QObject& menu, IniFile& ini, const QString& section);
void LoadMenuStates(QObject& menu, const IniFile& ini, const QString& section);

// A data grid's columns (field, title, width, visibility, order) in a ".dbg" file, and back onto the
// grid's columns of the same fields; false when the file cannot be written or read.
bool SaveDataGridColumns(const QTableView& grid, const QString& fileName);
bool LoadDataGridColumns(QTableView& grid, const QString& fileName);
// The same columns held in memory, and put back onto the grid's columns of the same fields.
QList<GridColumnLayout> DataGridColumns(const QTableView& grid);
void ApplyDataGridColumns(QTableView& grid, const QList<GridColumnLayout>& columns);

// "Col_<c>_Name" (the row-0 text) and "Col_<c>_Width" of every column, in the grid's section. Loading
// neither adds nor removes columns.
void SaveGridColumns(const StringGrid& grid, IniFile& ini);
void LoadGridColumns(StringGrid& grid, const IniFile& ini);

}  // namespace tarvik
