#include "strategy/pit_lane_monitor_form.h"

#include <QDate>
#include <QFile>
#include <QVBoxLayout>

#include "common/install_location.h"
#include "common/widgets/report_commands.h"
#include "model/model_globals.h"
#include "model/session_time_prompt.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

struct MonitorColumn {
  const char* title;
  const char* sample;
};

const MonitorColumn kColumns[] = {{"#", "00"},
                                  {"Nr", "000"},
                                  {"Driver", "XXXXXXXXXXXXXXX"},
                                  {"Gap", "00.0000"},
                                  {"Lap", "0000"},
                                  {"Line", "XX0"},
                                  {"Elapsed", "0:00:00.0000"},
                                  {"P", "00"},
                                  {"PitIn", "00:00:00.0000"},
                                  {"PitLane", "00:00.0000"},
                                  {"CountDown", "CountDown"}};

}  // namespace

QString PitLaneMonitorFieldsFile() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("PitLaneMonitor.fields");
}

const QStringList& PitLaneMonitorTitles() {
  static const QStringList titles = [] {
    QStringList list;
    for (const MonitorColumn& column : kColumns) list.append(QString::fromUtf8(column.title));
    return list;
  }();
  return titles;
}

std::optional<QStringList> ReadPitLaneMonitorFields(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QStringList titles = QString::fromUtf8(file.readAll()).split(u'\n');
  for (QString& title : titles) title = title.trimmed();
  while (!titles.isEmpty() && titles.last().isEmpty()) titles.removeLast();
  if (titles.isEmpty() || titles.size() > PitLaneMonitorTitles().size()) return std::nullopt;
  for (const QString& title : titles)
    if (!PitLaneMonitorTitles().contains(title)) return std::nullopt;
  return titles;
}

TfrmPitLaneMonitor::TfrmPitLaneMonitor(QWidget* owner)
    : TDockableForm(owner, "frmPitLaneMonitor", "Pit Lane Monitor", DockableTraits().NoDetach().NoDrops()) {
  resize(349, 349);
  sgdResults = new StringGrid(this);
  sgdResults->setObjectName("sgdResults");
  sgdResults->SetColCount(11);
  sgdResults->SetRowCount(2);
  sgdResults->SetFixedRows(1);
  sgdResults->SetFixedCols(1);
  sgdResults->SetDefaultRowHeight(24);
  sgdResults->SetDefaultDrawing(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sgdResults);
  BuildMenu();
  ResetColumns(nullptr);
}

void TfrmPitLaneMonitor::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](const char* name, const char* caption, const char* shortcut = "",
                           bool check = false, bool checked = false) {
    return AddMenuItem(*ppmMenu, name, caption, shortcut, check, checked);
  };
  item("mnuUndo", "Undo", "Ctrl+Z");
  item("mnuPause", "Pause", "P", true);
  mnuShowDetails = item("mnuShowDetails", "Show Details", "D", true);
  mnuDriverName = item("mnuDriverName", "Driver Name", "N", true);
  item("mnuShadedRows", "Shaded  Rows", "", true, true);
  item("mnuHideInactive", "Hide Inactive", "", true);
  item("mnuSortByPitIn", "Sort by Pit In Time", "", true);
  ppmMenu->addSeparator();
  mnuExcludeOtherClasses = item("mnuExcludeOtherClasses", "Exclude Other Classes", "X", true);
  QMenu* classes = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAll = AddMenuItem(*classes, "mnuAll", "All");
  item("mnuShowAll", "Show All Cars", "", true, true);
  item("mnuShowLastStops", "Show Last Stops", "", true, true);
  ppmMenu->addSeparator();
  item("mnuFont", "Font");
  item("mnuRefreshRate", "Refresh Rate");
  item("mnuSaveCSV", "Save CSV", "Ctrl+S");
  item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  item("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Ctrl+Shift+C");
  item("mnuPrint", "Print", "Ctrl+P");
  item("mnuClose", "Close", "F9");
  item("mnuRefresh", "Refresh", "F5");
  mnuResetColumns = item("mnuResetColumns", "Reset Columns");
  ppmMenu->addSeparator();
  item("mnuMinimumRequiredPitTime", "Minimum Required Pit Stop Time");
  item("mnuPitBoxToPitOut", "PitBox to Pit Out Time")->setToolTip("Launch time");
  connect(mnuResetColumns, &QAction::triggered, this, [this] { ResetColumns(mnuResetColumns); });
  ConnectCommands();
  for (QAction* hidden : {mnuExcludeOtherClasses, mnuClasses, mnuAll}) {
    hidden->setChecked(false);
    hidden->setVisible(false);
  }
  sgdResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgdResults, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(sgdResults->viewport()->mapToGlobal(at)); });
}

void TfrmPitLaneMonitor::ConnectCommands() {
  const auto command = [this](const char* name, auto&& run) {
    connect(findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly), &QAction::triggered, this,
            run);
  };
  command("mnuFont", [this] {
    if (const std::optional<QFont> chosen = ChooseFont(sgdResults->font())) {
      sgdResults->setFont(*chosen);
      ResetColumns(nullptr);
    }
  });
  // The column widths follow the font, the check marks and the pit times.
  command("mnuRefresh", [this] { ResetColumns(nullptr); });
  command("mnuSaveCSV", [this] { SaveGridCsvAs(*sgdResults); });
  command("mnuCopyToClipboard", [this] { CopyGridText(*sgdResults); });
  command("mnuCopyImageToClipboard", [this] { CopyPicture(*sgdResults); });
  command("mnuPrint", [this] { PrintGridReport(*sgdResults, windowTitle()); });
  command("mnuClose", [this] {
    if (!Docked()) hide();
  });
  command("mnuMinimumRequiredPitTime", [this] {
    if (const std::optional<int32_t> time =
            AskSessionTime(QStringLiteral("Minimum Required Pit Stop Time"),
                           QStringLiteral("Enter Minimum Required Pit Stop Time"), MinimumRequiredPitTime)) {
      MinimumRequiredPitTime = *time;
      ResetColumns(nullptr);
    }
  });
  command("mnuPitBoxToPitOut", [] {
    if (const std::optional<int32_t> time =
            AskSessionTime(QStringLiteral("Pit Box To Pit Out Time"),
                           QStringLiteral("Pit Box To Pit Out Time"), PitBoxToPitOutTime))
      PitBoxToPitOutTime = *time;
  });
}

void TfrmPitLaneMonitor::ResetColumns(QObject* sender) {
  sgdResults->SetColCount(11);
  const QString file = PitLaneMonitorFieldsFile();
  if (!sender && !file.isEmpty() && QFile::exists(file)) {
    // A file that cannot be read is moved aside; the titles stay as they were and are saved again.
    if (const std::optional<QStringList> saved = ReadPitLaneMonitorFields(file)) {
      for (int col = 0; col < 11; ++col) sgdResults->SetCell(col, 0, saved->value(col));
    } else {
      QFile::rename(file, DataFolder + QStringLiteral("PitLaneMonitor_") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                              QStringLiteral(".fields"));
    }
  } else {
    for (int col = 0; col < 11; ++col) sgdResults->SetCell(col, 0, PitLaneMonitorTitles().at(col));
  }
  const QFontMetrics metrics(sgdResults->font());
  for (const MonitorColumn& column : kColumns) {
    const QString title = QString::fromUtf8(column.title);
    const int col = sgdResults->Cells().FindColumn(title);
    if (col < 0) continue;
    bool visible = true;
    if (title == QLatin1String("Driver")) visible = mnuDriverName->isChecked();
    if (title == QLatin1String("Line") || title == QLatin1String("Elapsed"))
      visible = mnuShowDetails->isChecked();
    if (title == QLatin1String("CountDown")) visible = MinimumRequiredPitTime >= 1;
    sgdResults->SetColWidth(col,
                            visible ? metrics.horizontalAdvance(QString::fromUtf8(column.sample)) + 5 : 0);
  }
  if (file.isEmpty()) return;
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
  for (int col = 0; col < sgdResults->ColCount(); ++col)
    out.write((sgdResults->Cell(col, 0) + u'\n').toUtf8());
}

void TfrmPitLaneMonitor::LoadOwnSettings(const IniFile& ini, const QString& section) {
  PitBoxToPitOutTime = ini.ReadInteger(section, QStringLiteral("PitBoxToPitOutTime"), 0);
  QFont font = sgdResults->font();
  font.setFamily(ini.ReadString(section, QStringLiteral("Font"), font.family()));
  font.setPointSize(ini.ReadInteger(section, QStringLiteral("FontSize"), font.pointSize()));
  sgdResults->setFont(font);
  GapThreshold = ini.ReadInteger(section, QStringLiteral("GapThreshold"), 0);
  PassAroundColor = TColor(ini.ReadInteger(section, QStringLiteral("PassAroundColor"), 255));
  for (QAction* hidden : {mnuExcludeOtherClasses, mnuClasses, mnuAll}) hidden->setChecked(false);
  ResetColumns(nullptr);
}

void TfrmPitLaneMonitor::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteString(section, QStringLiteral("Font"), sgdResults->font().family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), sgdResults->font().pointSize());
  ini.WriteInteger(section, QStringLiteral("GapThreshold"), GapThreshold);
  ini.WriteInteger(section, QStringLiteral("PassAroundColor"), int32_t(PassAroundColor));
  ini.WriteInteger(section, QStringLiteral("PitBoxToPitOutTime"), PitBoxToPitOutTime);
}

}  // namespace tarvik
