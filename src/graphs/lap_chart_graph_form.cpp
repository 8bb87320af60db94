/*
 * Shows the lines held in data_ in a chart view and turns the commands of a right-click menu into
 * calls on data_. Adding or clearing cars changes which series exist, so the whole chart then goes
 * to the view with Show. A refresh keeps the set of series and passes each one with its first
 * changed point to UpdateSeries, so the view must already hold the same series in the same order.
 * A new command that changes data_ has to end in one of these two.
 */
#include "graphs/lap_chart_graph_form.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPrinter>
#include <QVBoxLayout>

#include "common/widgets/report_commands.h"
#include "model/model_globals.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace tarvik {

TfrmLapChartGraph::TfrmLapChartGraph(QWidget* owner)
    : TDockableForm(owner, "frmLapChartGraph", "Graph", DockableTraits().RefreshOnDisplayTick()) {
  DBChart = new ChartView(this);
  DBChart->setObjectName("DBChart");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DBChart);
  // No car is charted yet; this hands over the titles and the inverted position axis.
  DBChart->Show(data_.Chart());

  // Has to exist before the first Item call, which adds to it.
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  mnuChartEditor = Item("mnuChartEditor", "Chart Editor");
  mnuAddCar = Item("mnuAddCar", "Add Car");
  mnuAllCars = Item("mnuAllCars", "Add All Cars");
  mnuClearAll = Item("mnuClearAll", "Clear All");
  mnuExcludeOtherClasses = AddCheckItem("mnuExcludeOtherClasses", "Exclude Other Classes");
  ppmMenu->addAction(mnuExcludeOtherClasses);
  mnuClasses = ppmMenu->addMenu("Classes")->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAllClasses = AddCheckItem("mnuAllClasses", "All Classes");
  mnuClasses->menu()->addAction(mnuAllClasses);
  mnuRefresh = Item("mnuRefresh", "Refresh");
  mnuPrint = Item("mnuPrint", "Print");
  mnuSaveChartSettings = Item("mnuSaveChartSettings", "Save Settings");
  mnuLoadChartSettings = Item("mnuLoadChartSettings", "Load Settings");
  ppmMenu->addSeparator();
  mnuCopyImageToClipboard = Item("mnuCopyImageToClipboard", "Copy Image To Clipboard", "Ctrl+Shift+C");
  mnuCopyToClipboard = Item("mnuCopyToClipboard", "Copy To Clipboard", "Ctrl+C");
  // No chart editor is offered; the class options are never shown.
  for (QAction* hidden : {mnuChartEditor, mnuExcludeOtherClasses, mnuClasses}) hidden->setVisible(false);
  connect(ppmMenu, &QMenu::aboutToShow, this, [this] { mnuClasses->setVisible(false); });

  connect(mnuAddCar, &QAction::triggered, this, [this] { AddCar(); });
  connect(mnuAllCars, &QAction::triggered, this, [this] { AddAllCars(); });
  connect(mnuExcludeOtherClasses, &QAction::triggered, this, [this] { AddAllCars(); });
  connect(mnuClearAll, &QAction::triggered, this, [this] { ClearAllCars(); });
  connect(mnuRefresh, &QAction::triggered, this, [this] { RefreshChart(true); });
  connect(mnuPrint, &QAction::triggered, this, [this] { PrintChart(); });
  // The window's settings (place, size, docking, options) to the program's settings file and back.
  connect(mnuSaveChartSettings, &QAction::triggered, this, [this] { SaveSettings(nullptr, {}); });
  connect(mnuLoadChartSettings, &QAction::triggered, this, [this] { LoadSettings(nullptr, {}); });
  connect(mnuCopyImageToClipboard, &QAction::triggered, this, [this] { CopyPicture(*DBChart); });
  connect(mnuCopyToClipboard, &QAction::triggered, this, [this] { CopyToClipboard(); });
  DBChart->setContextMenuPolicy(Qt::CustomContextMenu);
  // The signal comes only under the policy set above, and its point is relative to the view, while
  // popup needs screen coordinates.
  connect(DBChart, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmMenu->popup(DBChart->mapToGlobal(at)); });
}

QAction* TfrmLapChartGraph::Item(const char* name, const QString& caption, const QString& shortcut) {
  return AddMenuItem(*ppmMenu, name, caption, shortcut);
}

bool TfrmLapChartGraph::Follows(DataChange change) const {
  return change == DataChange::Laps && LiveSessionInfo.RunType == QLatin1String("R");
}

// A full read also picks up rows changed in earlier laps, which the short read misses, as it
// starts at each line's last lap.
void TfrmLapChartGraph::RefreshContents(DataChange change) { RefreshChart(change == DataChange::Shown); }

void TfrmLapChartGraph::RefreshChart(bool full) {
  // Docked() is asked first because a floating window may have no parent. Skipped laps are caught
  // up later: a line ending at lap 40 is next read from lap 40 on.
  if (Docked() && !parentWidget()->isVisible()) return;
  QList<int> changed;
  try {
    changed = data_.Refresh(full);
  } catch (const DatabaseError&) {
    return;  // no session database to read: the lines stay as they were
  }
  // One index per series. With laps 1 to 40 held and lap 41 new, laps 40 and 41 are read; lap 40
  // is unchanged, so the index is 40, or 39 if its position changed.
  for (int series = 0; series < changed.size(); ++series)
    DBChart->UpdateSeries(data_.Chart(), series, changed[series]);
  DBChart->ScaleAxes();
}

void TfrmLapChartGraph::AddCar() {
  const QString answer =
      InputBox(QStringLiteral("Car to add to Lap Chart"), QStringLiteral("Car to Add to Lap Chart"), {});
  for (const QString& number : LapChartGraphData::CarsToAdd(answer)) AddToLapChart(number);
}

// The series is added before its rows are read, so a failed read leaves a line without points. Its
// next short read then starts at lap -1 and takes all its laps.
void TfrmLapChartGraph::AddToLapChart(const QString& number) {
  try {
    if (data_.AddToLapChart(number, mnuExcludeOtherClasses->isChecked())) DBChart->Show(data_.Chart());
  } catch (const DatabaseError&) {
    DBChart->Show(data_.Chart());  // the line is there, its rows come with the next refresh
  }
  DBChart->ScaleAxes();
}

void TfrmLapChartGraph::AddAllCars() {
  data_.AddAllCars(mnuExcludeOtherClasses->isChecked());
  DBChart->Show(data_.Chart());
}

void TfrmLapChartGraph::ClearAllCars() {
  data_.ClearAllCars();
  DBChart->Show(data_.Chart());
}

void TfrmLapChartGraph::CopyToClipboard() {
  const QString text = data_.ClipboardText();
  // With no text to copy, the clipboard keeps what it had.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TfrmLapChartGraph::PrintChart() {
  PrintReport(windowTitle(), [this](QPrinter& printer, QPainter& painter, int top) {
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // The chart takes the full page width and half the page height, starting at top.
    DBChart->render(&painter, QRectF(0, top, page.width(), page.height() / 2.0));
  });
}

}  // namespace tarvik
