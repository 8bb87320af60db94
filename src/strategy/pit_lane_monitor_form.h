#pragma once
// The pit lane monitor window: a grid titled for the cars in the pit lane, its column order kept in
// "PitLaneMonitor.fields" in the data folder, its settings, and the commands of its pop-up menu (font,
// output, close, the pit time prompts). It fills no rows.
#include <QAction>
#include <QMenu>
#include <QStringList>
#include <optional>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"

namespace tarvik {

// The default titles, in order.
const QStringList& PitLaneMonitorTitles();

// The title row from a column file: the titles in the file's order; nothing when the file cannot be
// read or holds a title the monitor does not know.
std::optional<QStringList> ReadPitLaneMonitorFields(const QString& fileName);

class TfrmPitLaneMonitor : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmPitLaneMonitor(QWidget* owner = nullptr);

  // Without a sender the saved column order comes back; with one the default titles are written.
  void ResetColumns(QObject* sender);
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  int32_t GapThreshold = 0;
  StringGrid* sgdResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuShowDetails, *mnuDriverName, *mnuResetColumns, *mnuExcludeOtherClasses, *mnuClasses, *mnuAll;

 private:
  void BuildMenu();
  // Font, Refresh, the output commands, Close and the two pit time prompts.
  void ConnectCommands();
};

// "PitLaneMonitor.fields" in the data folder.
QString PitLaneMonitorFieldsFile();

}  // namespace tarvik
