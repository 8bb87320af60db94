// Printing a map window: the map block (the map laid out for the page, its comparison title and the
// session line) into a rectangle of an open print job, and "Print", a page of its own with a header
// and a footer. The window returns to its own view after every print, also after a failed one.
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <exception>

#include "common/application_title.h"
#include "common/print_margins.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "common/widgets/grid_printing.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/comparison_maps.h"
#include "trackmap/map_commands.h"
#include "trackmap/map_painting.h"

namespace tarvik {

namespace {

void UseBlackText(QPainter& canvas, int pointSize) {
  canvas.setBrush(Qt::white);
  canvas.setPen(Qt::black);
  QFont font = canvas.font();
  font.setPointSize(pointSize);
  canvas.setFont(font);
}

// "Car #12 - First Last (Event Session)" of the team car or the first compared car.
QString PageTitle(bool compare2Cars, const QString& regNr1) {
  const auto title = [](const QString& number, const TCompetitorInfo& car) {
    return "Car #" + number + " - " + car.FirstName + " " + car.LastName + " (" + ViewSessionInfo.EventName +
           " " + ViewSessionInfo.SessionCode + ")";
  };
  if (!compare2Cars) return title(TeamCar.Number, TeamCar);
  const int32_t slot = FindCompetitor(regNr1);
  return title(regNr1,
               slot >= 0 && slot < ViewCompetitors->size() ? ViewCompetitors->at(slot) : TCompetitorInfo());
}

QString SessionLine() {
  return ViewSessionInfo.EventName + "-" + ViewSessionInfo.TrackName + " [" + ViewSessionInfo.SessionCode +
         "] Printed at: " + ViewSessionInfo.TODText +
         " SessionTime:" + FormatSeconds(ViewSessionInfo.ElapsedTime, true, 3);
}

}  // namespace

int TfrmCarTracker::PrintMap(QPainter& canvas, int x, int y, int pageWidth, int pageHeight) {
  const QPaintDevice& page = *canvas.device();
  const int ppi = page.logicalDpiX();
  if (y == 0) y = RoundToInt(ppi * TopMargin);
  if (x == 0) x = RoundToInt(ppi * LeftMargin);
  if (pageWidth == 0) pageWidth = page.width() - x;
  if (pageHeight == 0) pageHeight = page.height() - y;
  const int th = TextExtent(canvas, "X").height();
  // The window's view and labels describe the page until the block is printed, however it ends.
  const auto ownView = qScopeGuard([this] {
    Display.View.PrintTop = 0;
    Display.View.PrintTextHeight = 0;
    Display.Drawing = false;
    FormResize(this);
  });
  Display.View.PrintTop = 2 * th + y;
  Display.View.PrintTextHeight = th;
  CreateSectionLabels(pageWidth, pageHeight - 2 * th);
  ApplyOptions();
  Display.Messages.clear();
  Display.DrawMapOnCanvas(canvas, x, y + th, pageWidth, pageHeight - 2 * th);
  AfterDrawing();
  UseBlackText(canvas, 8);
  TPrintTitleRequest title;
  title.DisplayType = Display.Options.DisplayType;
  title.Compare2Cars = mnuCompare2Cars->isChecked();
  title.Compare2Laps = mnuCompare2Laps->isChecked();
  title.VsP1 = mnuVsP1->isChecked();
  title.RegNr1 = Display.Settings.RegNr1;
  title.RegNr2 = Display.Settings.RegNr2;
  title.CompareLap1 = Display.CompareLap1;
  title.CompareLap2 = Display.CompareLap2;
  const QString comparison = PrintedComparisonTitle(title);
  TextOut(canvas, x, y, comparison);
  y += TextExtent(canvas, comparison).height();
  TextOut(canvas, x, y, SessionLine());
  return y + pageHeight;
}

void TfrmCarTracker::PrintMapPage(QObject* sender) {
  QPrinter& printer = ProgramPrinter();
  if (sender == mnuPrint && !AppDialogs().ShowPrintDialog(printer)) return;
  if (mnuCompare2Cars->isChecked()) {
    QStringList invalid;
    for (const auto& [which, number] :
         {std::pair{"1", Display.Settings.RegNr1}, std::pair{"2", Display.Settings.RegNr2}}) {
      const int32_t slot = FindCompetitor(number);
      if (slot < 0 || slot >= ViewCompetitors->size())
        invalid.append(QStringLiteral("Car #%1:").arg(which) + number + " not valid for comparison");
    }
    if (!invalid.isEmpty()) {
      for (const QString& message : invalid) ShowMessage(message);
      mnuCompare2Cars->setChecked(false);
      return;
    }
  }
  // The page's title names the job, before it begins.
  const QString pageTitle = PageTitle(mnuCompare2Cars->isChecked(), Display.Settings.RegNr1);
  printer.setDocName(pageTitle);
  QPainter canvas;
  if (!BeginPrinting(canvas, printer)) return;
  // The job is closed and the window's view restored whatever happens on the page.
  const auto ended = qScopeGuard([this, &canvas] {
    if (canvas.isActive()) canvas.end();
    Display.View.PrintTop = 0;
    FormResize(this);
  });
  try {
    UseBlackText(canvas, 10);
    const int ppi = printer.logicalDpiX();
    const int x = RoundToInt(ppi * LeftMargin);
    int y = RoundToInt(ppi * TopMargin);
    const QString header = QString::fromUtf8(kApplicationTitle);
    TextOut(canvas, x, y, header);
    y += TextExtent(canvas, header).height();
    PrintMap(canvas, x, y, 0, 0);
    UseBlackText(canvas, 8);
    const int line = TextExtent(canvas, header).height();
    TextOut(canvas, x, printer.height() - line, header);
    TextOut(canvas, x, printer.height() - 2 * line, pageTitle);
  } catch (const std::exception& error) {
    ShowError(QStringLiteral("Error Printing! ") + QString::fromUtf8(error.what()));
  }
}

}  // namespace tarvik
