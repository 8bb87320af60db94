#include "scoreboard/time_line_audit_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

#include "common/install_location.h"
#include "common/time_format.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/menu_command.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

const QString kLayoutSection = QStringLiteral("TimeLineAudit");
constexpr int kFirstMonitorWidth = 275;

QString ColumnFile() { return DataFolder + "TimeLineAudit.dbg"; }

// Times in time units as "m:ss.fff"; the other columns as the table holds them.
QString CellText(const MemTable& table, int row, int field, const QVariant& value) {
  const QString name = table.FieldDef(field).name;
  if (name == u"TOD" || name == u"ElapsedTime" || name == u"SectionTime" || name == u"Delta") {
    const int factor = LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1;
    return FormatSeconds(value.toLongLong() / 1000.0 / factor, true, 3);
  }
  return MemTableModel::DefaultText(table.FieldDef(field).type, value);
}

}  // namespace

TfrmTimeLineAudit::TfrmTimeLineAudit(QWidget* owner)
    : TDockableForm(owner, "frmTimeLineAudit", "Time Line Audit", DockableTraits().NoDetach().NoDrops()) {
  resize(693, 322);
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(mapToGlobal(at)); });
  const auto command = [this](const char* name, const QString& caption, void (TfrmTimeLineAudit::*handler)(),
                              const QString& shortcut = {}) {
    QAction* item = AddMenuItem(*ppmMenu, name, caption, shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  mnuAddMonitor = command("mnuAddMonitor", "Add Monitor", &TfrmTimeLineAudit::AddMonitor);
  mnuDeleteMonitor = command("mnuDeleteMonitor", "Delete Monitor", &TfrmTimeLineAudit::DeleteMonitor);
  mnuSaveLayout = command("mnuSaveLayout", "Save Layout", &TfrmTimeLineAudit::SaveLayout);
  mnuLoadLayout = command("mnuLoadLayout", "Load Layout", &TfrmTimeLineAudit::LoadLayout);
  ppmMenu->addSeparator();
  mnuTeamCarOnly = AddMenuItem(*ppmMenu, "mnuTeamCarOnly", "Team Car Only", {}, true);
  connect(mnuTeamCarOnly, &QAction::triggered, this, &TfrmTimeLineAudit::toggleMenuItem);
  mnuCopyDataToClipboard = command("mnuCopyDataToClipboard", "Copy Data To Clipboard",
                                   &TfrmTimeLineAudit::CopyDataToClipboard, "Ctrl+C");
  mnuCopyImagetoClipboard = command("mnuCopyImagetoClipboard", "Copy Image to Clipboard",
                                    &TfrmTimeLineAudit::CopyImagetoClipboard, "Ctrl+Shift+C");
  mnuClearData = command("mnuClearData", "Clear Data", &TfrmTimeLineAudit::ClearData);
  mnuStayOnTop = AddMenuItem(*ppmMenu, "mnuStayOnTop", "Stay On Top", {}, true, true);
  connect(mnuStayOnTop, &QAction::triggered, this, &TfrmTimeLineAudit::toggleMenuItem);
}

TfrmTimeLineAudit::~TfrmTimeLineAudit() = default;

void TfrmTimeLineAudit::RefreshContents(DataChange change) {
  if (change != DataChange::Shown) return;
  if (Monitors.empty()) AddMonitor();
  for (const auto& monitor : Monitors) RebuildButtons(*monitor);
  RefreshMonitors();
}

void TfrmTimeLineAudit::AddMonitor() {
  for (const auto& monitor : Monitors) {
    if (monitor->Rows.TimeLine == u"Tn") return;
  }
  auto monitor = std::make_unique<TTimeLineMonitor>();
  TTimeLineMonitor& m = *monitor;
  m.Box = new QGroupBox(this);
  m.Box->setObjectName("Monitor" + QString::number(Monitors.size()));
  const int width = Monitors.empty() ? kFirstMonitorWidth : Monitors.front()->Box->width();
  const int left = Monitors.empty() ? 0 : Monitors.back()->Box->geometry().right() + 1;
  m.Box->setGeometry(left, 0, width, height());
  m.TitleLabel = new QLabel(QStringLiteral("Tn"), m.Box);
  QFont title = m.TitleLabel->font();
  title.setPointSize(20);
  m.TitleLabel->setFont(title);
  m.TitleLabel->move(width - 50, 10);
  m.TitleLabel->installEventFilter(this);
  m.Grid = new QTableView(m.Box);
  m.Source = new MemTableModel(&m.Rows.Table, m.Grid);
  m.Source->SetFormatter(CellText);
  m.Grid->setModel(m.Source);
  m.Grid->setGeometry(0, 50, 200, height() - 50);
  m.Grid->viewport()->installEventFilter(this);
  m.Grid->setColumnHidden(m.Rows.Table.FieldIndex("ElapsedTime"), true);
  if (QFileInfo::exists(ColumnFile())) LoadDataGridColumns(*m.Grid, ColumnFile());
  Monitors.push_back(std::move(monitor));
  RebuildButtons(m);
  m.Box->show();
  resize(m.Box->geometry().right() + 1 + 5, height());
}

void TfrmTimeLineAudit::RebuildButtons(TTimeLineMonitor& monitor) {
  qDeleteAll(monitor.Buttons);
  monitor.Buttons.clear();
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    auto* button = new QPushButton(lines[i].Name, monitor.Box);
    button->setGeometry(int(20 * i), 10, 20, 20);
    TTimeLineMonitor* target = &monitor;
    connect(button, &QPushButton::clicked, this,
            [this, target, button] { ChooseTimeline(*target, button->text()); });
    button->show();
    monitor.Buttons.append(button);
  }
}

void TfrmTimeLineAudit::DeleteMonitor() {
  if (!RememberedControl) return;
  const auto found = std::find_if(Monitors.begin(), Monitors.end(), [this](const auto& monitor) {
    return monitor->Box == RememberedControl || monitor->Box->isAncestorOf(RememberedControl);
  });
  if (found == Monitors.end()) return;
  Monitors.erase(found);
  PlaceMonitors();
}

void TfrmTimeLineAudit::PlaceMonitors() {
  int left = 0;
  for (const auto& monitor : Monitors) {
    monitor->Box->move(left, 0);
    left = monitor->Box->geometry().right() + 1;
  }
  if (!Monitors.empty()) resize(left, height());
}

void TfrmTimeLineAudit::ChooseTimeline(TTimeLineMonitor& monitor, const QString& timeLine) {
  if (monitor.Rows.ChooseTimeLine(timeLine)) monitor.TitleLabel->setText(timeLine);
  monitor.TitleLabel->adjustSize();
  RefreshMonitors();
}

void TfrmTimeLineAudit::RefreshMonitors() {
  for (const auto& monitor : Monitors) {
    monitor->Rows.AddNewCrossings();
    monitor->Rows.FilterTeamCar(mnuTeamCarOnly->isChecked());
    monitor->Source->Refresh();
    monitor->Grid->scrollToBottom();
  }
}

void TfrmTimeLineAudit::SelectTimeline(TTimeLineMonitor& monitor) {
  const std::optional<QString> answer =
      AppDialogs().InputQuery("Select Timeline", "Enter Timeline", monitor.TitleLabel->text());
  if (!answer || answer->trimmed().isEmpty() || *answer == u"Tn") return;
  const QString line = answer->trimmed();
  if (TimeLineIndex(line) < 0) {
    ShowMessage("Timeline " + line + " is not a line of this track.");
    return;
  }
  ChooseTimeline(monitor, line);
}

void TfrmTimeLineAudit::ClearData() {
  for (const auto& monitor : Monitors) {
    monitor->Rows.ClearData();
    monitor->Source->Refresh();
  }
}

void TfrmTimeLineAudit::toggleMenuItem() {
  if (!Docked()) {
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, mnuStayOnTop->isChecked());
    if (visible && !isVisible()) show();
  }
  for (const auto& monitor : Monitors) {
    monitor->Rows.FilterTeamCar(mnuTeamCarOnly->isChecked());
    monitor->Source->Refresh();
  }
}

void TfrmTimeLineAudit::SaveLayout() {
  IniFile ini(SettingsFileToWrite());
  ini.WriteInteger(kLayoutSection, "Top", y());
  ini.WriteInteger(kLayoutSection, "Left", x());
  ini.WriteInteger(kLayoutSection, "Monitors", int(Monitors.size()));
  for (size_t i = 0; i < Monitors.size(); ++i)
    ini.WriteString(kLayoutSection, "Line_" + QString::number(i), Monitors[i]->Rows.TimeLine);
  ini.WriteInteger(kLayoutSection, "Width", width());
  ini.WriteInteger(kLayoutSection, "Height", height());
  if (!ini.UpdateFile()) ShowError("The audit layout could not be saved: " + ini.ErrorString());
  if (!Monitors.empty()) SaveDataGridColumns(*Monitors.front()->Grid, ColumnFile());
}

void TfrmTimeLineAudit::LoadLayout() {
  const IniFile ini(SettingsFileToRead());
  move(ini.ReadInteger(kLayoutSection, "Left", x()), ini.ReadInteger(kLayoutSection, "Top", y()));
  const int count = std::clamp(ini.ReadInteger(kLayoutSection, "Monitors", 1), 0, 32);
  for (int i = 0; i < count; ++i) {
    if (size_t(i) >= Monitors.size()) AddMonitor();
    if (size_t(i) >= Monitors.size()) break;
    TTimeLineMonitor& monitor = *Monitors[i];
    ChooseTimeline(monitor,
                   ini.ReadString(kLayoutSection, "Line_" + QString::number(i), monitor.Rows.TimeLine));
  }
  resize(ini.ReadInteger(kLayoutSection, "Width", width()),
         ini.ReadInteger(kLayoutSection, "Height", height()));
  toggleMenuItem();
}

void TfrmTimeLineAudit::CopyDataToClipboard() {
  QString text;
  for (const auto& monitor : Monitors) {
    const MemTable& table = monitor->Rows.Table;
    for (int row = 0; row < table.RowCount(); ++row) {
      QStringList cells;
      for (int field = 0; field < table.FieldCount(); ++field)
        cells << CellText(table, row, field, table.Value(row, field));
      text += cells.join(u'\t') + "\r\n";
    }
  }
  QApplication::clipboard()->setText(text);
}

void TfrmTimeLineAudit::CopyImagetoClipboard() { QApplication::clipboard()->setImage(grab().toImage()); }

bool TfrmTimeLineAudit::eventFilter(QObject* watched, QEvent* event) {
  for (const auto& monitor : Monitors) {
    if (event->type() == QEvent::MouseButtonPress && watched == monitor->Grid->viewport())
      RememberedControl = monitor->Grid;
    if (event->type() == QEvent::MouseButtonDblClick && watched == monitor->TitleLabel) {
      SelectTimeline(*monitor);
      return true;
    }
  }
  return TDockableForm::eventFilter(watched, event);
}

}  // namespace tarvik
