/*
 * Gives the report windows their shared font handling and menu commands. ReadReportFont and
 * WriteReportFont use the same two keys of a section, so a chosen font survives from one run to
 * the next. ConnectReportCommands wires whichever menu items the window supplies to the grid, and
 * the right click records the column that the hide command later uses. It should run once per
 * window, as a second call would connect every command twice.
 */
#include "strategy/report_window_commands.h"

#include "common/bounded_reads.h"
#include "common/widgets/report_commands.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"

namespace tarvik {

void UseDesignFont(QWidget& form) {
  QFont font(QStringLiteral("Tahoma"), 8);
  // The hint lets Qt choose another sans serif font where Tahoma is not installed.
  font.setStyleHint(QFont::SansSerif);
  form.setFont(font);
}

void ReadReportFont(QWidget& form, QWidget& grid, const IniFile& ini, const QString& section) {
  // The grid's present font supplies the defaults and everything but family and size. Form and
  // grid get the same result, which is why WriteReportFont can read it from the form alone.
  QFont font = grid.font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ReadFontSize(ini, section, QStringLiteral("FontSize"), font.pointSize()));
  form.setFont(font);
  grid.setFont(font);
}

void WriteReportFont(const QWidget& form, IniFile& ini, const QString& section) {
  ini.WriteString(section, QStringLiteral("Font"), form.font().family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), form.font().pointSize());
}

void ConnectReportCommands(TDockableForm& form, ReportTableView& grid, QMenu& menu,
                           const ReportCommandItems& items, const std::function<void()>& fontChosen) {
  ReportTableView* view = &grid;
  TDockableForm* window = &form;
  // A negative copyDecimals means the session's digits, looked up at each copy so that a later
  // change counts; 0 is a real setting and copies no decimals.
  const auto decimals = [items] {
    return items.copyDecimals >= 0 ? items.copyDecimals : LiveSessionInfo.TimeDigits;
  };
  if (items.print)
    QObject::connect(items.print, &QAction::triggered, window, [window, view] {
      PrintTableReport(*view, window->windowTitle(), ShowMinutes, LiveSessionInfo.TimeDigits);
    });
  if (items.saveCsv)
    QObject::connect(items.saveCsv, &QAction::triggered, window, [view] { SaveTableCsvAs(*view); });
  if (items.copyText)
    QObject::connect(items.copyText, &QAction::triggered, window,
                     [view, decimals] { CopyTableText(*view, ShowMinutes, decimals()); });
  if (items.copyImage)
    QObject::connect(items.copyImage, &QAction::triggered, window, [view] { CopyPicture(*view); });
  if (items.close)
    QObject::connect(items.close, &QAction::triggered, window, [window] {
      // A docked window ignores the close command and stays in place.
      if (!window->Docked()) window->hide();
    });
  if (items.hideColumn)
    QObject::connect(items.hideColumn, &QAction::triggered, window, [view] {
      if (view->ActiveColumn >= 0) view->setColumnWidth(view->ActiveColumn, 0);
    });
  if (items.setFont)
    QObject::connect(items.setFont, &QAction::triggered, window, [window, view, fontChosen] {
      if (const std::optional<QFont> chosen = ChooseFont(view->font())) {
        window->setFont(*chosen);
        view->setFont(*chosen);
        // Runs after both fonts are set, so the handler sees the new ones. Unlike the menu items
        // it is not tested for being empty, and calling an empty function would throw.
        fontChosen();
      }
    });
  QAction* hide = items.hideColumn;
  QMenu* popup = &menu;
  grid.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&grid, &QWidget::customContextMenuRequested, window,
                   [view, hide, popup](const QPoint& at) {
                     // The column is recorded before the menu opens, because the hide command
                     // reads it afterwards. Right of the last column columnAt gives -1, which
                     // disables the command.
                     view->ActiveColumn = view->columnAt(at.x());
                     if (hide) hide->setEnabled(view->ActiveColumn >= 0);
                     // Qt reports the click of a scroll area in viewport coordinates, so the
                     // viewport does the mapping; the grid itself would be off by its headers.
                     popup->popup(view->viewport()->mapToGlobal(at));
                   });
}

}  // namespace tarvik
