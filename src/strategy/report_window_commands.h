#pragma once
// What the strategy report windows share around their data grid: the window's font kept in its settings
// section ("Font", "FontSize"), and the output and column commands of its pop-up menu (Print, Save CSV,
// Copy To Clipboard, Copy Image, Close, Hide Column, Set Font) with the menu opened over the grid.
#include <QAction>
#include <QMenu>
#include <functional>

#include "common/widgets/dockable_form.h"
#include "strategy/report_table_view.h"

namespace tarvik {

class IniFile;

// The windows' design font, Tahoma 8 pt (an installed sans-serif font where Tahoma is missing).
void UseDesignFont(QWidget& form);

// The font of the section (the current one for missing keys) given to the window and its grid.
void ReadReportFont(QWidget& form, QWidget& grid, const IniFile& ini, const QString& section);
void WriteReportFont(const QWidget& form, IniFile& ini, const QString& section);

// The items of the commands; an item left out has no command.
struct ReportCommandItems {
  QAction* print = nullptr;
  QAction* saveCsv = nullptr;
  QAction* copyText = nullptr;
  QAction* copyImage = nullptr;
  QAction* close = nullptr;
  QAction* hideColumn = nullptr;
  QAction* setFont = nullptr;
  int copyDecimals = -1;  // -1: the session's TimeDigits
};

// Binds the commands; a chosen font is given to the window and the grid, then `fontChosen` runs. A
// right click over the grid opens the menu with that column as the one "Hide Column" hides.
void ConnectReportCommands(TDockableForm& form, ReportTableView& grid, QMenu& menu,
                           const ReportCommandItems& items, const std::function<void()>& fontChosen);

}  // namespace tarvik
