/*
 * Connects one graph window to the chart code that works on its GraphAnalysis, the member Graph. A
 * menu click enters ClickItem, which updates the options and picks a handler; timer ticks, data
 * changes and clicks on the chart call the handlers or RefreshChart directly. Handlers that change
 * what is plotted go through RefreshChart, while those that change just the look call ShowChart,
 * which shows Graph.Chart as it stands. Graph.Options decides what the menu shows, and ShowOptions
 * copies it to the menu items. LoadOwnSettings is the one place where check marks travel the other
 * way.
 */
#include "graphs/graph_analysis_form.h"

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLegend>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "common/brelvin_timer.h"
#include "common/csv_file.h"
#include "common/install_location.h"
#include "common/program_log.h"
#include "graphs/chart_decorations.h"
#include "graphs/chart_option_rules.h"
#include "graphs/chart_refresh.h"
#include "graphs/chart_template.h"
#include "graphs/chart_value_table.h"
#include "graphs/chart_view.h"
#include "graphs/series_styling.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

// The chart's template, shared by every graph window: the window saved last decides.
QString PopUpGraphTemplate() { return DataFolder + QStringLiteral("PopUpGraph.tee"); }

// The chart's own print margins, percent of the page within the program's margins.
const QMarginsF kChartPrintMargins(24, 15, 24, 15);

const QString kTemplateFilter = QStringLiteral("Chart Template|*.tee|All Files|*.*");

}  // namespace

// The view and the timer have to exist before BuildMenus, which ends in ShowOptions and so writes
// the hint to dbcLapTimes. The option rules run last, with no sender, because they may need all of
// these.
TfrmGraphAnalysis::TfrmGraphAnalysis(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, QStringLiteral("Graphing Analysis"),
                    DockableTraits().RefreshOnDisplayTick()) {
  resize(547, 521);
  // These values hold until LoadOwnSettings replaces them, and it falls back on the same numbers
  // for missing keys, so change both places together. A line width of 0 would hide the lines.
  Graph.LineWidth = 1;
  Graph.PointSize = 3;
  // In milliseconds, so 300000 is five minutes.
  Graph.TelemetryDuration = 300000;
  Graph.TelemetryLaps = 2;
  Graph.BaseLapColor = 0x808080;
  // No chart library editor here: the item stays hidden.
  Graph.Options.SetVisible(QStringLiteral("mnuChartEditor"), false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  dbcLapTimes = new ChartView(this);
  dbcLapTimes->setObjectName(QStringLiteral("dbcLapTimes"));
  dbcLapTimes->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(dbcLapTimes);
  tmrUpdate = new TBrelvinTimer(this);
  tmrUpdate->SetInterval(30000);
  // The tick passes an empty text and not nullopt: a refresh with no sender is refused while the
  // chart is paused.
  tmrUpdate->SetOnTimer([this](QObject*) { RefreshChart(QString()); });
  BuildMenus();
  connect(dbcLapTimes, &QWidget::customContextMenuRequested, this, &TfrmGraphAnalysis::ShowContextMenu);
  connect(dbcLapTimes, &ChartView::SeriesClicked, this, &TfrmGraphAnalysis::HighlightSeries);
  connect(dbcLapTimes, &ChartView::LegendClicked, this, &TfrmGraphAnalysis::dbcLapTimesClickLegend);
  connect(dbcLapTimes, &ChartView::LeftAxisClicked, this, [this] { SetMinMax(std::nullopt); });
  connect(dbcLapTimes, &ChartView::BottomAxisClicked, this, [this] {
    AskBottomAxisRange(Graph);
    ShowOptions();
    ShowChart();
  });
  connect(dbcLapTimes, &ChartView::TitleClicked, this, &TfrmGraphAnalysis::dbcLapTimesClickTitle);
  // A click on the chart takes back the choice of the car menu that a right click on the legend
  // made, so the next context menu is the chart's own.
  connect(dbcLapTimes, &ChartView::ChartClicked, this, [this] { edit_car_menu_ = false; });
  connect(dbcLapTimes, &ChartView::LeftAxisWheel, this, &TfrmGraphAnalysis::dbcLapTimesMouseWheel);
  toggleChartMenuItem({});
  // With a locked scale the axes keep the range they have; otherwise they start out following the
  // data.
  if (!Graph.Options.Checked(QStringLiteral("mnuLockScale"))) {
    Graph.Chart.BottomAxis.SetAutomatic();
    Graph.Chart.LeftAxis.SetAutomatic();
  }
}

// An empty parent means the top level. An unknown parent gives a null menu, which ShowOptions
// takes as a sign to leave the item out for now.
QMenu* TfrmGraphAnalysis::MenuOf(const QString& parent) {
  return parent.isEmpty() ? ppmChart : menus_.value(parent);
}

// The car menu is fixed and built here, while the chart menu starts empty and gets its items from
// the options in the closing ShowOptions. Connecting aboutToShow lets the options be adjusted each
// time before the menu appears.
void TfrmGraphAnalysis::BuildMenus() {
  ppmChart = new QMenu(this);
  ppmChart->setObjectName(QStringLiteral("ppmChart"));
  connect(ppmChart, &QMenu::aboutToShow, this, &TfrmGraphAnalysis::ppmChartPopup);
  ppmEditCar = new QMenu(this);
  ppmEditCar->setObjectName(QStringLiteral("ppmEditCar"));
  const struct {
    const char* name;
    const char* caption;
    CarGraphStyle what;
  } kEditItems[] = {{"mnuEditCarColor", "Color", CarGraphStyle::Color},
                    {"mnuEditCarLineWidth", "Line Width", CarGraphStyle::LineWidth},
                    {"mnuEditCarShape", "Shape", CarGraphStyle::Shape},
                    {"mnuEditCarShapeSize", "Shape Size", CarGraphStyle::ShapeSize}};
  for (const auto& entry : kEditItems) {
    QAction* item = ppmEditCar->addAction(QString::fromLatin1(entry.caption));
    item->setObjectName(QString::fromLatin1(entry.name));
    // The style is copied into the lambda because the table is a local that is gone when the menu
    // is used.
    connect(item, &QAction::triggered, this,
            [this, what = entry.what] { EditCarStyle(static_cast<int>(what)); });
  }
  ShowOptions();
}

// Makes the menu show the options: items made for options added since, then every item's state.
void TfrmGraphAnalysis::ShowOptions() {
  // A submenu has to come before its children in Items(), since a child finds its menu through
  // menus_. A child that comes too early is skipped in this pass and made by a later call.
  for (const ChartItem& option : Graph.Options.Items()) {
    QAction* item = items_.value(option.Name);
    // An item is made once and then found by name, so later calls just bring its text and state up
    // to date and add no second connection.
    if (!item) {
      QMenu* menu = MenuOf(option.Parent);
      if (!menu) continue;
      if (option.SeparatorBefore) menu->addSeparator();
      if (option.Kind == ChartItemKind::Submenu) {
        QMenu* submenu = menu->addMenu(option.Caption);
        menus_.insert(option.Name, submenu);
        // The submenu is represented by its menu action, so caption, visibility and enabling below
        // work the same way for submenus and plain items.
        item = submenu->menuAction();
      } else {
        item = new QAction(option.Caption, this);
        menu->addAction(item);
        item->setCheckable(option.Kind != ChartItemKind::Command);
        if (!option.Shortcut.isEmpty()) {
          item->setShortcut(QKeySequence(option.Shortcut));
          item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
          // Adding the action to the window as well lets its shortcut work while the window or one
          // of its children has the focus, without the menu being open.
          addAction(item);
        }
        // The name is captured by value, so the handler does not depend on the option reference of
        // this loop.
        connect(item, &QAction::triggered, this, [this, name = option.Name] { ClickItem(name); });
      }
      item->setObjectName(option.Name);
      items_.insert(option.Name, item);
    }
    item->setText(option.Caption);
    // setChecked does not emit triggered, so copying the state here cannot lead back into
    // ClickItem. It also corrects the mark that Qt itself flipped on a click when the option rules
    // decided otherwise.
    item->setChecked(option.Checked);
    item->setVisible(option.Visible);
    item->setEnabled(option.Enabled);
  }
  // The error text stays in the caption until a refresh that draws replaces it.
  const QString caption = refresh_error_.isEmpty()
                              ? Graph.Caption
                              : Graph.Caption + QStringLiteral(" - Error in RefreshChart: ") + refresh_error_;
  setWindowTitle(caption);
  dbcLapTimes->SetHint(Graph.Hint, Graph.ShowHint);
}

// Painting is held back so that the series and the backdrop appear together. The guard turns it on
// again however the function is left.
void TfrmGraphAnalysis::ShowChart() {
  dbcLapTimes->setUpdatesEnabled(false);
  const auto resume = qScopeGuard([this] { dbcLapTimes->setUpdatesEnabled(true); });
  dbcLapTimes->Show(Graph.Chart);
  dbcLapTimes->SetBackdrop(CautionBands(Graph), ExtrapolationMarker(Graph));
}

// Line crossings matter just while the lap in progress is compared, because a completed lap is
// already reported as Laps.
bool TfrmGraphAnalysis::Follows(DataChange change) const {
  return change == DataChange::Laps ||
         (change == DataChange::Crossings && Graph.Options.Checked(QStringLiteral("mnuCompareCurrentLap")));
}

// A data change refreshes with no sender, so a paused chart stays as it is. Showing the window
// counts as a sender and draws even then.
void TfrmGraphAnalysis::RefreshContents(DataChange change) {
  if (change != DataChange::Shown) {
    RefreshChart(std::nullopt);
    return;
  }
  // A lap count above 0 means extrapolation is in use, so its item is checked again before the
  // chart is drawn.
  if (Graph.ExtrapolateLaps > 0) Graph.Options.Check(QStringLiteral("mnuExtrapolateLaps"));
  RefreshChart(QString());
}

void TfrmGraphAnalysis::RefreshChart(const std::optional<QString>& sender) {
  // A hidden window does no chart work; RefreshContents draws it when it is shown.
  if (!Shown()) return;
  const ChartRefreshResult result = tarvik::RefreshChart(Graph, sender);
  // When nothing was drawn, the previous picture and the previous error text both stay. The menu
  // and caption below are updated in either case.
  if (result.Drawn) {
    refresh_error_ = result.Error;
    if (!refresh_error_.isEmpty())
      ReportProblem(objectName(),
                    Graph.Caption + QStringLiteral(" - Error in RefreshChart: ") + refresh_error_);
    ShowChart();
  }
  ShowOptions();
}

// Options.Click runs before the switch, so the handlers read the state after the click: for Pause,
// checked means the chart has just been paused. Names the options do not know are ignored.
void TfrmGraphAnalysis::ClickItem(const QString& name) {
  if (!Graph.Options.Has(name)) return;
  Graph.Options.Click(name);
  switch (Graph.Options.Item(name).Command) {
    case ChartCommand::None:
    case ChartCommand::ChartEditor:
      break;
    case ChartCommand::Pause:
      // Paused, the caption says so; resumed, the chart catches up at once and the mark goes.
      MarkPause(Graph);
      if (!Graph.Options.Checked(name)) RefreshChart(name);
      break;
    case ChartCommand::ToggleChartMenuItem:
      toggleChartMenuItem(name);
      break;
    case ChartCommand::SynchronizeCarList:
      // Checking it again after Click leaves the item checked, even if the click had just cleared
      // it.
      Graph.Options.Check(name);
      RefreshChart(name);
      break;
    case ChartCommand::EditCarList:
      EditCarList(Graph, name);
      RefreshChart(name);
      break;
    case ChartCommand::AddVirtualCar:
      AddVirtualCar(Graph);
      RefreshChart(name);
      break;
    case ChartCommand::SetExtrapolateLaps:
      SetExtrapolateLaps(Graph);
      // Passing no sender means that a paused chart does not redraw for a new extrapolation count.
      RefreshChart(std::nullopt);
      break;
    case ChartCommand::TimeRange:
      AskTimeRange(Graph, name);
      RefreshChart(name);
      break;
    case ChartCommand::BaseLapColor:
      // The rules and the redraw run just when SetBaseLapColor reports success.
      if (SetBaseLapColor(Graph)) toggleChartMenuItem(name);
      break;
    case ChartCommand::LineWidth:
      setLineWidth(name);
      break;
    case ChartCommand::PointSize:
      setPointSize(name);
      break;
    case ChartCommand::SetMinMax:
      SetMinMax(name);
      break;
    case ChartCommand::Print:
      mnuPrintClick();
      break;
    case ChartCommand::SaveChartSettings:
      SaveChartSettings();
      break;
    case ChartCommand::LoadChartSettings:
      LoadChartSettings();
      break;
    case ChartCommand::CopyData:
      CopyDatatoClipboard();
      break;
    case ChartCommand::CopyImage:
      CopyImageToClipboard1Click();
      break;
    case ChartCommand::SaveCSV:
      SaveCSV();
      break;
    case ChartCommand::WindowStyle:
      toggleMenuItem();
      break;
    case ChartCommand::DarkMode:
      togglDarkMode();
      break;
  }
  // Several handlers, such as printing, copying and the window style, do not update the menu
  // themselves, so it is brought in line with the options here for all commands.
  ShowOptions();
}

// ToggleChartMenuItem applies the option rules and tells whether a redraw is wanted; if not, just
// the menu is updated.
void TfrmGraphAnalysis::toggleChartMenuItem(const QString& sender) {
  if (!ToggleChartMenuItem(Graph, sender)) {
    ShowOptions();
    return;
  }
  // RefreshChart treats an empty text as a sender, so "no sender" has to be turned into nullopt
  // here. Otherwise the call would draw while paused.
  RefreshChart(sender.isEmpty() ? std::nullopt : std::optional<QString>(sender));
  if (Graph.UpdateTimerOn) tmrUpdate->SetEnabled(true);
}

// The flag is true when the menu item itself was clicked and false when the settings dialog calls
// after storing a width. A false result means there is nothing new to show.
void TfrmGraphAnalysis::setLineWidth(const QString& sender) {
  if (tarvik::SetLineWidth(Graph, sender == QLatin1String("mnuLineWidth"))) ShowChart();
}

void TfrmGraphAnalysis::setPointSize(const QString& sender) {
  tarvik::SetPointSize(Graph, sender == QLatin1String("mnuPointSize"));
  ShowChart();
}

void TfrmGraphAnalysis::EditCarStyle(int what) {
  // The empty text counts as a sender, so a style edit is visible at once even on a paused chart.
  if (EditCarGraphStyle(Graph, static_cast<CarGraphStyle>(what))) RefreshChart(QString());
}

// Window flags apply to top-level windows, so a docked form is left alone. Qt hides a window when
// its flags change, which is why the visibility is remembered first and restored last.
void TfrmGraphAnalysis::toggleMenuItem() {
  if (Docked()) return;
  const bool visible = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, Graph.Options.Checked(QStringLiteral("mnuStayOnTop")));
  setWindowFlag(Qt::FramelessWindowHint, Graph.Options.Checked(QStringLiteral("mnuHideBorders")));
  setVisible(visible);
}

void TfrmGraphAnalysis::togglDarkMode() {
  ApplyDarkMode(Graph.Chart.Look, Graph.Options.Checked(QStringLiteral("mnuDarkMode")));
  ShowChart();
}

void TfrmGraphAnalysis::ppmChartPopup() {
  ChartMenuPopup(Graph);
  ShowOptions();
}

void TfrmGraphAnalysis::ShowContextMenu(const QPoint& at) {
  (edit_car_menu_ ? ppmEditCar : ppmChart)->popup(dbcLapTimes->mapToGlobal(at));
}

void TfrmGraphAnalysis::HighlightSeries(int index, const ChartPoint& point, Qt::KeyboardModifiers modifiers) {
  tarvik::HighlightSeries(Graph, index, modifiers & Qt::ShiftModifier, point);
  ShowOptions();
  ShowChart();
}

// Ctrl clicks and legends with fewer than two series change nothing, not even the choice of
// context menu. For other clicks the button decides it: right picks the car menu, any other button
// the chart menu. The legend gives no point, so the highlight gets nullopt.
void TfrmGraphAnalysis::dbcLapTimesClickLegend(int index, Qt::MouseButton button,
                                               Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier || Graph.Chart.Series.size() < 2) return;
  tarvik::HighlightSeries(Graph, index, modifiers & Qt::ShiftModifier, std::nullopt);
  edit_car_menu_ = button == Qt::RightButton;
  ShowOptions();
  ShowChart();
}

void TfrmGraphAnalysis::dbcLapTimesClickTitle() {
  QString rejected;
  // The average lap time is asked for just when the gap chart is drawn against it; in other cases
  // a click on the title simply redraws.
  const bool asks = Graph.Options.Checked(QStringLiteral("mnuGapAnalysis")) &&
                    Graph.Options.Checked(QStringLiteral("mnuvsAverageLap"));
  const bool read = !asks || AskAverageLapTime(Graph, &rejected);
  // The chart is redrawn before the message box opens, so a rejected entry does not hold up the
  // redraw.
  RefreshChart(QString());
  if (!read) {
    AppDialogs().ShowMessage(MessageKind::Error, {},
                             u'\'' + rejected + QStringLiteral("' is not a valid floating point value"));
  }
}

void TfrmGraphAnalysis::dbcLapTimesMouseWheel(double fromTop, double length, int delta) {
  ZoomLeftAxis(Graph.Chart, fromTop, length, delta);
  ShowChart();
}

void TfrmGraphAnalysis::SetMinMax(const std::optional<QString>& sender) {
  // A false result from SetMinMax skips the refresh.
  if (tarvik::SetMinMax(Graph)) RefreshChart(sender);
}

void TfrmGraphAnalysis::SaveCSV() {
  const QString chosen = AppDialogs().SaveFileName({QStringLiteral("Save CSV"),
                                                    QStringLiteral("CSV|*.csv|All Files|*.*"),
                                                    DataFolder,
                                                    {},
                                                    QStringLiteral("csv")});
  // An empty name means the dialog was cancelled.
  if (chosen.isEmpty()) return;
  try {
    WriteCsvFile(chosen, ChartCsvLines(Graph.Chart, LiveSessionInfo.TimeDigits));
  } catch (const CsvFileError& error) {
    AppDialogs().ShowMessage(MessageKind::Error, QStringLiteral("Save CSV"), QString::fromUtf8(error.what()));
  }
}

void TfrmGraphAnalysis::CopyDatatoClipboard() {
  QGuiApplication::clipboard()->setText(ChartClipboardText(Graph.Chart, LiveSessionInfo.TimeDigits));
}

void TfrmGraphAnalysis::CopyImageToClipboard1Click() {
  QGuiApplication::clipboard()->setImage(dbcLapTimes->Picture());
}

void TfrmGraphAnalysis::mnuPrintClick() {
  // A stay-on-top window could cover the print dialog, so the flag is dropped while the dialog is
  // open. Changing it hides the window, hence the visibility saved here and restored at the end.
  const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  const bool visible = isVisible();
  if (onTop && !Docked()) setWindowFlag(Qt::WindowStaysOnTopHint, false);
  QPrinter printer;
  printer.setDocName(windowTitle());
  if (AppDialogs().ShowPrintDialog(printer)) PrintChart(printer);
  if (onTop && !Docked()) {
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setVisible(visible);
  }
}

void TfrmGraphAnalysis::PrintChart(QPrinter& printer) { dbcLapTimes->Print(printer, kChartPrintMargins); }

void TfrmGraphAnalysis::SaveChartSettings() {
  const QString chosen = AppDialogs().SaveFileName(
      {QStringLiteral("Save Settings"), kTemplateFilter, DataFolder, {}, QStringLiteral(".tee")});
  if (chosen.isEmpty()) return;
  // SaveChartTemplate returns an error text, and nullopt when the template was written.
  if (const std::optional<QString> error = SaveChartTemplate(Graph.Chart, WithTemplateExtension(chosen))) {
    AppDialogs().ShowMessage(MessageKind::Error, QStringLiteral("Save Settings"), *error);
  }
}

void TfrmGraphAnalysis::LoadChartSettings() {
  const QString chosen = AppDialogs().OpenFileName(
      {QStringLiteral("Load Settings"), kTemplateFilter, DataFolder, {}, QStringLiteral(".tee")});
  if (chosen.isEmpty()) return;
  if (const std::optional<QString> error = LoadChartTemplate(chosen, Graph.Chart)) {
    AppDialogs().ShowMessage(MessageKind::Error, QStringLiteral("Load Settings"), *error);
    return;
  }
  // Whatever axis ranges came with the template give way to automatic scaling, so the current data
  // sets the range. A failed load returns before this.
  Graph.Chart.BottomAxis.SetAutomatic();
  Graph.Chart.LeftAxis.SetAutomatic();
  ShowChart();
}

// The template is loaded first and may be absent, in which case the chart keeps its look. Line
// width, point size and lap limit belong to the window's own section, while the telemetry and base
// lap values use fixed sections that all windows reading the same file share.
void TfrmGraphAnalysis::LoadOwnSettings(const IniFile& ini, const QString& section) {
  if (QFileInfo::exists(PopUpGraphTemplate())) LoadChartTemplate(PopUpGraphTemplate(), Graph.Chart);
  Graph.Hint = QStringLiteral("Select Line to highlight.");
  Graph.ShowHint = false;
  Graph.LineWidth = ini.ReadInteger(section, QStringLiteral("GraphLineWidth"), 1);
  Graph.PointSize = ini.ReadInteger(section, QStringLiteral("GraphPointSize"), 3);
  Graph.MaxLapsToGraph = ini.ReadInteger(section, QStringLiteral("MaxLapsToGraph"), Graph.MaxLapsToGraph);
  Graph.TelemetryDuration =
      ini.ReadFloat(QStringLiteral("Telemetry"), QStringLiteral("DisplayDuration"), 300000);
  Graph.TelemetryLaps = ini.ReadInteger(QStringLiteral("Telemetry"), QStringLiteral("TelemLaps"), 2);
  // The frame restored the items' check marks; the options take them over.
  for (const ChartItem& option : Graph.Options.Items()) {
    // An option may have no menu item yet, and commands carry no check mark; both keep the state
    // they have.
    if (const QAction* item = items_.value(option.Name); item && item->isCheckable()) {
      Graph.Options.SetChecked(option.Name, item->isChecked());
    }
  }
  Graph.BaseLapColor =
      static_cast<TColor>(ini.ReadInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"), 0x808080));
  // The caption and the weather chart's timer follow the restored chart type at once.
  ApplyChartCaption(Graph);
  if (Graph.Options.Checked(QStringLiteral("mnuWeather"))) tmrUpdate->SetEnabled(true);
  ShowOptions();
  ShowChart();
}

// The sections and keys have to match those LoadOwnSettings reads. The check marks are not written
// here because the frame keeps them.
void TfrmGraphAnalysis::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteInteger(section, QStringLiteral("GraphLineWidth"), Graph.LineWidth);
  ini.WriteInteger(section, QStringLiteral("GraphPointSize"), Graph.PointSize);
  ini.WriteInteger(section, QStringLiteral("MaxLapsToGraph"), Graph.MaxLapsToGraph);
  ini.WriteFloat(QStringLiteral("Telemetry"), QStringLiteral("DisplayDuration"), Graph.TelemetryDuration);
  ini.WriteInteger(QStringLiteral("Telemetry"), QStringLiteral("TelemLaps"), Graph.TelemetryLaps);
  ini.WriteInteger(QStringLiteral("BaseLap"), QStringLiteral("Color"),
                   static_cast<int32_t>(Graph.BaseLapColor));
  SaveChartTemplate(Graph.Chart, PopUpGraphTemplate());
}

}  // namespace tarvik
