/*
 * Shows lap or section times in a grid with the cars side by side, and runs the menu that filters,
 * sorts, averages and marks them. FormShow brings the section and class items up to date, settles
 * the selected section and calls CalculateLapTimes, which has Calculation write the cells and then
 * adjusts the fixed rows, scroll position and title. The hint, the double click, lap invalidation
 * and painting afterwards use the row positions and lap data left in Calculation, so they depend
 * on the last calculation matching the grid. Colour changes only repaint; changes to filters
 * calculate again.
 */
#include "reports/f3_form.h"

#include <QActionGroup>
#include <QHideEvent>
#include <QPainter>

#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/menu_command.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "reports/lap_invalidation.h"
#include "reports/lap_times_look.h"
#include "reports/report_class_items.h"
#include "reports/settings_tab_hooks.h"

namespace tarvik {

// The hidden class item is also disabled. These settings follow BuildMenu because the item
// pointers have no value before it.
TF3::TF3(QWidget* owner)
    : TAnalysisForm(owner, QStringLiteral("F3"), QStringLiteral("F3 - Lap Times"),
                    QStringLiteral("Laptimes in session"), DockableTraits().RefreshOnDisplayTick()) {
  resize(431, 217);
  connect(sgdResults, &StringGrid::CellEntered, this, &TF3::sgdResultsMouseMove);
  BuildMenu();
  sgdResults->SetDefaultRowHeight(QFontMetrics(WindowFont()).height() + 2);
  mnuExcludeOtherClasses->setChecked(false);
  mnuExcludeOtherClasses->setVisible(false);
  mnuExcludeOtherClasses->setEnabled(false);
}

// Fills the menu from top to bottom in the order of the calls. Qt changes the state of a checkable
// item before it emits triggered, so the handlers connected here read the new state.
void TF3::BuildMenu() {
  const auto command = [this](const char* name, const QString& caption, void (TF3::*handler)(),
                              const QKeySequence& shortcut = {}) {
    QAction* item = AddCommand(name, caption, shortcut);
    connect(item, &QAction::triggered, this, handler);
    return item;
  };
  // Items that check themselves but have a handler of their own.
  const auto check = [this](const char* name, const QString& caption) {
    QAction* item = AddCommand(name, caption);
    item->setCheckable(true);
    return item;
  };
  mnuSectionAnalysis = AddOption("mnuSectionAnalysis", "Section Analysis");
  mnuSelectSectionMenu = ppmMenu->addMenu(QStringLiteral("Select Section"));
  mnuSelectSection = mnuSelectSectionMenu->menuAction();
  mnuSelectSection->setObjectName(QStringLiteral("mnuSelectSection"));
  mnuSelectSection->setVisible(false);
  mnuSelectSection->setEnabled(false);
  // The group is a child of the submenu, which owns it and from which ppmMenuPopup finds it again.
  // Qt action groups are exclusive by default, so one section at a time can be checked.
  new QActionGroup(mnuSelectSectionMenu);
  ppmMenu->addSeparator();
  mnuShowAll = AddOption("mnuShowAll", "Show All", true);
  mnuExcludeOtherClasses = AddOption("mnuExcludeOtherClasses", "Exclude Other Classes");
  mnuClassesMenu = ppmMenu->addMenu(QStringLiteral("Classes"));
  mnuClasses = mnuClassesMenu->menuAction();
  mnuClasses->setObjectName(QStringLiteral("mnuClasses"));
  mnuMyClass = AddMenuCommand(this, mnuClassesMenu, "mnuMyClass", "My Class");
  connect(mnuMyClass, &QAction::triggered, this, &TF3::SelectOnlyMyClass);
  mnuAllClasses = AddMenuCommand(this, mnuClassesMenu, "mnuAllClasses", "All Classes");
  connect(mnuAllClasses, &QAction::triggered, this, &TF3::mnuAllClassesClick);
  ppmMenu->addSeparator();
  mnuSortByLapTimes = AddOption("mnuSortByLapTimes", "Sort By LapTimes");
  mnuVsLaps = AddOption("mnuVsLaps", "Vs. Laps", true, QKeySequence(Qt::ALT | Qt::Key_L));
  mnuTOD = AddOption("mnuTOD", "Time Of Day");
  mnuShowSpeed = AddOption("mnuShowSpeed", "Show as Speed", false, QKeySequence(Qt::ALT | Qt::Key_S));
  mnuShowAverages = AddOption("mnuShowAverages", "Show Averages", true, QKeySequence(Qt::ALT | Qt::Key_A));
  mnuLapsToAverage = command("mnuLapsToAverage", "# Laps To Average", &TF3::mnuLapsToAverageClick);
  mnuTowFilter = AddOption("mnuTowFilter", "Tow Filter", false, QKeySequence(Qt::ALT | Qt::Key_T));
  mnuHighlightTow =
      AddOption("mnuHighlightTow", "Highlight Tow Laps", false, QKeySequence(Qt::CTRL | Qt::Key_T));
  mnuHighlightP2PLaps =
      AddOption("mnuHighlightP2PLaps", "Highlight P2P Laps", false, QKeySequence(Qt::ALT | Qt::Key_P));
  mnuSetHighlightColor = command("mnuSetHighlightColor", "Set Highlight Color", &TF3::SetHighlightColor);
  mnuStintAverages = AddOption("mnuStintAverages", "Stint Averages");
  mnusnn = AddOption("mnusnn", "1/100th (s.nn)");
  mnuCarColorRows = AddOption("mnuCarColorRows", "Car Color Rows");
  mnuSetFont = AddCommand("mnuSetFont", "Set Font");
  // Column width is taken from a sample lap time in the new font plus 10 pixels, so a sample 63
  // pixels wide gives 73. The row height follows at the next calculation.
  connect(mnuSetFont, &QAction::triggered, this, [this] {
    if (ChooseWindowFont())
      sgdResults->SetDefaultColWidth(
          QFontMetrics(WindowFont()).horizontalAdvance(QStringLiteral("0:00.0000")) + 10);
  });
  mnuInvalidateLap = command("mnuInvalidateLap", "Invalidate Lap", &TF3::mnuInvalidateLapClick);
  mnuAutoSize = AddOption("mnuAutoSize", "Auto Size");
  mnuExcludeSlowLaps = check("mnuExcludeSlowLaps", "Exclude Slow Laps");
  connect(mnuExcludeSlowLaps, &QAction::triggered, this, &TF3::mnuExcludeSlowLapsClick);
  mnuExcludeShortStint = check("mnuExcludeShortStint", "Exclude Short Stint");
  connect(mnuExcludeShortStint, &QAction::triggered, this, &TF3::mnuExcludeShortStintClick);
  mnuManualUpdate = check("mnuManualUpdate", "Manual Update");
  ppmMenu->addSeparator();
  mnuCopyToClipboard =
      AddCommand("mnuCopyToClipboard", "Copy To Clipboard", QKeySequence(Qt::CTRL | Qt::Key_C));
  connect(mnuCopyToClipboard, &QAction::triggered, this, [this] { CopyToClipboard(true); });
  mnuCopyRAWToClipboard = AddCommand("mnuCopyRAWToClipboard", "Copy RAW To Clipboard",
                                     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  connect(mnuCopyRAWToClipboard, &QAction::triggered, this, [this] { CopyToClipboard(false); });
  mnuCopyGraphicToClipboard = AddCommand("mnuCopyGraphicToClipboard", "Copy Graphic To Clipboard",
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  connect(mnuCopyGraphicToClipboard, &QAction::triggered, this, [this] { ImageToClipboard(sgdResults); });
  mnuSaveCSV = command("mnuSaveCSV", "Save CSV", &TF3::mnuSaveCSVClick, QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuPrint = command("mnuPrint", "Print", &TF3::mnuPrintClick, QKeySequence(Qt::CTRL | Qt::Key_P));
  mnuClose = AddCommand("mnuClose", "Close", Qt::Key_F3);
  connect(mnuClose, &QAction::triggered, this, &QWidget::close);
  mnuRefresh = command("mnuRefresh", "Refresh", &TF3::FormShow, Qt::Key_F5);
}

// Takes a fresh copy of the checks at each call, so a caller that changes an item has to call it
// again. The section and the shortest stint come from fields, as their items hold only an on or
// off state.
LapTimesOptions TF3::Options() const {
  LapTimesOptions o;
  o.SectionAnalysis = mnuSectionAnalysis->isChecked();
  o.SelectedSection = SelectedSection;
  o.ShowAll = mnuShowAll->isChecked();
  o.SortByLapTimes = mnuSortByLapTimes->isChecked();
  o.VsLaps = mnuVsLaps->isChecked();
  o.TimeOfDay = mnuTOD->isChecked();
  o.ShowAsSpeed = mnuShowSpeed->isChecked();
  o.ShowAverages = mnuShowAverages->isChecked();
  o.TowFilter = mnuTowFilter->isChecked();
  o.HighlightTow = mnuHighlightTow->isChecked();
  o.StintAverages = mnuStintAverages->isChecked();
  o.Hundredths = mnusnn->isChecked();
  o.ExcludeSlowLaps = mnuExcludeSlowLaps->isChecked();
  o.ExcludeShortStint = mnuExcludeShortStint->isChecked();
  o.MinStintLaps = MinStintLaps;
  return o;
}

void TF3::RefreshContents(DataChange) { FormShow(); }

QString TF3::SessionTail() const {
  QString tail = QStringLiteral(" [") + ViewSessionInfo.SessionCode + QStringLiteral(" at ") +
                 FormatSeconds(ViewSessionInfo.ElapsedTime, true, 3) + u']';
  if (ViewSessionInfo.Metric) tail += QStringLiteral(" METRIC");
  return tail;
}

// The menu is brought up to date first, so that the sections of the track exist as items before
// the checked one is looked for. With no section checked, the earlier name and section stay in
// force.
void TF3::FormShow() {
  ppmMenuPopup();
  if (mnuSectionAnalysis->isChecked()) {
    for (QAction* item : mnuSelectSectionMenu->actions()) {
      if (!item->isChecked()) continue;
      SelectedSectionName = item->text();
      // Takes the first ampersand out of the item text, so "S&1" becomes "S1". Without one the
      // length is 0 and nothing is removed, even though indexOf gives -1.
      SelectedSectionName.remove(SelectedSectionName.indexOf(u'&'),
                                 SelectedSectionName.contains(u'&') ? 1 : 0);
      SelectedSection = FindSection(SelectedSectionName);
      break;
    }
  }
  CalculateLapTimes();
}

// Calculates and writes the grid, then sets everything that depends on its new size. An exception
// skips the remaining steps and replaces the title, which otherwise would go on saying
// "calculating...".
void TF3::CalculateLapTimes() {
  try {
    if (!Docked()) {
      setWindowTitle(mnuSectionAnalysis->isChecked()
                         ? QStringLiteral("F3 - Section Analysis calculating...")
                         : QStringLiteral("F3 - Lap Times per Driver calculating..."));
    }
    // Read before the calculation changes the row count. A reader who has scrolled up keeps the
    // place, while one near the end follows new laps. With 20 visible rows and top row 10, 35 is
    // below 100 rows, so 10 is kept; with top row 18 of 40 rows, 43 is not below 40, so -1 asks
    // for the end.
    const int keptTop = sgdResults->VisibleRowCount() + sgdResults->TopRow() + 5 < sgdResults->RowCount()
                            ? sgdResults->TopRow()
                            : -1;
    // If nothing could be shown with the present filter, "Show All" is switched on and the
    // calculation repeated once. Options() is called again on purpose, since that is how the
    // second run sees the changed check.
    if (!Calculation.Calculate(sgdResults->Cells(), Options())) {
      mnuShowAll->setChecked(true);
      Calculation.Calculate(sgdResults->Cells(), Options());
    }
    // FirstDataRow is a result of the calculation, so the fixed rows can be set only after it.
    sgdResults->SetFixedRows(Calculation.FirstDataRow);
    sgdResults->SetDefaultRowHeight(QFontMetrics(WindowFont()).height() + 2);
    mnuLapsToAverage->setText(Calculation.LapsToAverageCaption.isEmpty() ? QStringLiteral("# Laps To Average")
                                                                         : Calculation.LapsToAverageCaption);
    // Going to the end puts the last row at the bottom: 42 rows with 20 visible give top row 22.
    sgdResults->SetTopRow(keptTop >= 0 ? keptTop : sgdResults->RowCount() - sgdResults->VisibleRowCount());
    if (mnuAutoSize->isChecked()) AutoSize();
    const bool section = mnuSectionAnalysis->isChecked();
    if (!section) {
      mnuSelectSection->setVisible(false);
      mnuSelectSection->setEnabled(false);
    }
    // A docked window shows the plain title; a floating one adds the session, and in section
    // analysis also the section's name or a request to choose one.
    if (Docked()) {
      setWindowTitle(section ? QStringLiteral("F3 - Section Analysis") : QStringLiteral("F3 - Lap Times"));
    } else if (section) {
      setWindowTitle(
          QStringLiteral("F3 - Section Analysis (") +
          (SelectedSectionName.isEmpty() ? QStringLiteral("Please Select Section") : SelectedSectionName) +
          u')' + SessionTail());
    } else {
      setWindowTitle(QStringLiteral("F3 - Lap Times per Driver") + SessionTail());
    }
  } catch (const std::exception& error) {
    setWindowTitle(QStringLiteral("Error in F3 - Lap Times: ") + QString::fromUtf8(error.what()));
  }
}

// Fits each column to its widest text, header cells included, and then the window to the grid.
// Columns whose widest texts take 40 and 60 pixels become 45 and 65, and with the allowance of 50
// the window is 160 wide. A docked window is left alone, columns included.
void TF3::AutoSize() {
  if (Docked()) return;
  const QFontMetrics metrics(WindowFont());
  int width = 50;
  for (int col = 0; col < sgdResults->ColCount(); ++col) {
    int widest = 0;
    for (int row = 0; row < sgdResults->RowCount(); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(sgdResults->Cell(col, row)));
    sgdResults->SetColWidth(col, widest + 5);
    width += widest + 5;
  }
  int height = 100;
  for (int row = 0; row < sgdResults->RowCount(); ++row) height += sgdResults->RowHeight(row);
  ResizeOnItsScreen(*this, QSize(width, height));
}

// Shared handler of the option and section items. Dependent items are enabled or disabled first,
// then the grid is calculated again, and the settings tab hook runs last.
void TF3::toggleMenuItem(QAction* sender) {
  if (mnuClasses->isVisible() && ClassLeaders.size() > 1 &&
      !SaveReportClassStates(*mnuClassesMenu, objectName()))
    mnuAllClassesClick();
  // Items made by ppmMenuPopup have the submenu as their parent, which tells a section click from
  // other items. The clicked one is left as the only checked section, and FormShow takes its name
  // from there.
  if (sender->parent() == mnuSelectSectionMenu) {
    for (QAction* item : mnuSelectSectionMenu->actions()) item->setChecked(item == sender);
  }
  // Time of day can be chosen only while "Vs. Laps" is off.
  if (sender == mnuVsLaps) mnuTOD->setEnabled(!mnuVsLaps->isChecked());
  // Sorting disables both row modes. When it is switched off, "Vs. Laps" comes back at once, but
  // time of day only if "Vs. Laps" is unchecked.
  if (sender == mnuSortByLapTimes) {
    const bool sorted = mnuSortByLapTimes->isChecked();
    mnuVsLaps->setEnabled(!sorted);
    mnuTOD->setEnabled(!sorted && !mnuVsLaps->isChecked());
  }
  // The submenu is filled when section analysis is switched, and also on a click on another item
  // if it is on and the submenu is still empty.
  if (sender == mnuSectionAnalysis || (mnuSectionAnalysis->isChecked() && mnuSelectSectionMenu->isEmpty())) {
    mnuSelectSection->setVisible(mnuSectionAnalysis->isChecked());
    mnuSelectSection->setEnabled(mnuSectionAnalysis->isChecked());
    ppmMenuPopup();
  }
  FormShow();
  SettingsTabs.tabF3Show();
}

// Brings the section and class items up to date. FormShow and toggleMenuItem call it as well, not
// just the opening menu, so it has to bear being run repeatedly.
void TF3::ppmMenuPopup() {
  const bool section = mnuSectionAnalysis->isChecked();
  mnuSelectSection->setVisible(section);
  mnuSelectSection->setEnabled(section);
  if (section) {
    QActionGroup* group = mnuSelectSectionMenu->findChild<QActionGroup*>();
    for (const TSectionData& data : TrackData.SectionList) {
      const QList<QAction*> items = mnuSelectSectionMenu->actions();
      // A section whose name is already in the menu is skipped, which keeps its check and avoids a
      // second item with a second connection. Items are only added here: sections no longer in the
      // track's list keep theirs.
      if (std::any_of(items.begin(), items.end(),
                      [&data](const QAction* item) { return item->text() == data.Name; }))
        continue;
      QAction* item = mnuSelectSectionMenu->addAction(data.Name);
      item->setObjectName(QStringLiteral("mnu") + data.Name);
      item->setCheckable(true);
      group->addAction(item);
      connect(item, &QAction::triggered, this, [this, item] { toggleMenuItem(item); });
    }
  }
  AddReportClassItems(*mnuClassesMenu, objectName());
  mnuClasses->setVisible(false);
}

// Cells without a hint of their own get the general one back, or the tip of the cell left before
// would remain.
void TF3::sgdResultsMouseMove(int col, int row) {
  const QString hint = LapTimesHint(sgdResults->Cells(), Calculation, col, row, mnuShowAverages->isChecked());
  sgdResults->setToolTip(hint.isEmpty() ? QStringLiteral("Laptimes in session") : hint);
}

void TF3::sgdResultsDblClick() {
  // The car is read from the car row of the clicked column, so a double click on any lap opens
  // that car's card. Column 0 holds row labels and is ignored.
  if (ClickCol > 0) OpenTimeCardOf(sgdResults->Cell(ClickCol, Calculation.CarRow));
}

// Finds the car and the lap from the clicked cell and asks for whichever the grid cannot supply.
// Clicks on the car row, above it or in the label column do nothing.
void TF3::mnuInvalidateLapClick() {
  if (ClickRow <= Calculation.CarRow || ClickCol <= 0) return;
  QString number = sgdResults->Cell(ClickCol, Calculation.CarRow).trimmed();
  // If the heading is not a known car number, the user is asked, with the heading as the proposal.
  // An answer that is still unknown ends the command before any lap is touched.
  if (FindCompetitor(number) < 0)
    number =
        InputBox(QStringLiteral("Invalidate Lap"), QStringLiteral("Enter Car Number of Competitor"), number)
            .trimmed();
  if (FindCompetitor(number) < 0) return;
  // A lap row's label is its lap number, or with "Sort By LapTimes" its place in lap-time order, which
  // stands for the lap shown there; interval rows name no lap.
  int32_t lap = 0;
  // Without "Vs. Laps" the value stays 0, and a label that is not a number gives -1; both lead to
  // the question below. A label "12" gives lap 12 directly, but with sorting on it means twelfth
  // place and LapOf supplies the real lap number.
  if (mnuVsLaps->isChecked()) lap = TryStrToInt(sgdResults->Cell(0, ClickRow).trimmed()).value_or(-1);
  if (lap >= 1 && mnuSortByLapTimes->isChecked()) lap = Calculation.LapOf(ClickCol, ClickRow);
  if (lap < 1) {
    const QString answer = InputBox(QStringLiteral("Invalidate Lap"),
                                    QStringLiteral("Enter Lap to Invalidate for Car #") + number, {});
    // An answer that is not a number keeps the value below 1, so the next test ends the command.
    lap = TryStrToInt(answer.trimmed()).value_or(lap);
  }
  if (lap < 1) return;
  InvalidateLap(number, lap);
  FormShow();
}

// The answer is handed on as text because it may be a count or a percentage. Only the calculation
// runs again, which also renews this item's caption.
void TF3::mnuLapsToAverageClick() {
  const QString answer = InputBox(QStringLiteral("Set Laps To Average"),
                                  QStringLiteral("Number of Laps To Average or % laps to aveage (include %)"),
                                  Calculation.LapsToAverageProposal());
  Calculation.SetLapsToAverage(answer);
  CalculateLapTimes();
}

// The limit is stored in units of 1/TimeFactor milliseconds. With a factor of 10, 1200000 stands
// for 120 seconds. A factor of 0 counts as 1, which keeps the division valid.
QString TF3::SlowLapSeconds() const {
  return FormatFixed(double(MaxLapTime) / std::max(LiveSessionInfo.TimeFactor, 1) / 1000.0, 12,
                     LiveSessionInfo.TimeDigits);
}

// Asks for a limit only when the filter is being switched on. A cancelled or unreadable answer
// keeps the former limit and leaves the filter on with it.
void TF3::mnuExcludeSlowLapsClick() {
  if (mnuExcludeSlowLaps->isChecked()) {
    const std::optional<QString> answer =
        AppDialogs().InputQuery(QStringLiteral("Exclude Slow Laps - set maximum laptime to include"),
                                QStringLiteral("Enter maximum laptime to include"), SlowLapSeconds());
    // The reverse of SlowLapSeconds: 120 seconds with a factor of 10 become 120 * 1000 * 10 =
    // 1200000, rounded to a whole number.
    if (const std::optional<double> seconds = answer ? TryStrToFloatLocale(answer->trimmed()) : std::nullopt)
      MaxLapTime = RoundToInt(*seconds * 1000 * std::max(LiveSessionInfo.TimeFactor, 1));
  }
  // The caption is written from the stored limit, so it shows the value in force after a cancelled
  // question too.
  mnuExcludeSlowLaps->setText(QStringLiteral("Exclude Slow Laps (>") + SlowLapSeconds() +
                              QStringLiteral(" s)"));
  FormShow();
}

void TF3::mnuExcludeShortStintClick() {
  if (mnuExcludeShortStint->isChecked()) {
    const std::optional<QString> answer = AppDialogs().InputQuery(
        QStringLiteral("Exclude Short Stint - set minimum Stint length"),
        QStringLiteral("Enter minimum stint laps to include"), QString::number(MinStintLaps));
    // An answer of "5" sets the minimum to 5 and the caption to "(<5 Laps)". Without a whole
    // number both stay as they were, and the filter remains on with the former minimum.
    if (const std::optional<int32_t> laps = answer ? TryStrToInt(answer->trimmed()) : std::nullopt) {
      MinStintLaps = *laps;
      mnuExcludeShortStint->setText(QStringLiteral("Exclude Short Stint (<%1 Laps)").arg(MinStintLaps));
    }
  }
  FormShow();
}

void TF3::SelectOnlyMyClass() {
  SelectOnlyReportClass(*mnuClassesMenu, TeamCar.Class);
  FormShow();
}

void TF3::mnuAllClassesClick() { SelectAllReportClasses(*mnuClassesMenu); }

// The colour is read when cells are painted, so a repaint is enough and nothing is calculated
// again. Cancelling keeps the present colour.
void TF3::SetHighlightColor() {
  if (const std::optional<QColor> colour =
          AppDialogs().ChooseColor(QStringLiteral("Tow Lap Color"), ColorToQColor(TowLapColor)))
    TowLapColor = QColorToColor(*colour);
  sgdResults->viewport()->update();
}

// Runs for each cell painted and decides its look from the cells and the last calculation, so it
// must stay cheap and change nothing.
void TF3::DrawCell(int col, int row, const QRect& rect, QPainter& painter) const {
  LapTimesPaintOptions options;
  options.ShowAverages = mnuShowAverages->isChecked();
  options.HighlightTow = mnuHighlightTow->isChecked();
  options.CarColorRows = mnuCarColorRows->isChecked();
  options.TowLapColor = TowLapColor;
  options.FormColor = QColorToColor(palette().color(QPalette::Window));
  const LapTimesCellLook look = LookOfLapTimesCell(sgdResults->Cells(), Calculation, col, row, options);
  PaintLook(painter, rect, look.Look);
  if (look.Frame) {
    painter.setPen(ColorToQColor(*look.Frame));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn after the content and without a brush, so it covers no text. It lies just
    // outside the cell: for a cell starting at x = 10 and 50 wide, the vertical lines fall on 9
    // and 60.
    painter.drawRect(rect.adjusted(-1, -1, 0, 0));
  }
}

void TF3::CopyToClipboard(bool strip) { CopyGridToClipboard(*sgdResults, strip, QStringLiteral("\t")); }

void TF3::mnuSaveCSVClick() {
  SaveGridCsv(QStringLiteral("Save LapTimes as CSV file"), QStringLiteral("CSV file|*.csv|All Files|*.*"));
}

void TF3::hideEvent(QHideEvent* event) {
  // Spontaneous hides come from the window system, for example when the window is minimised, and
  // save nothing.
  TDockableForm::hideEvent(event);
  // Hiding the window keeps its settings in the settings file (a program without one writes none); the
  // hides while it reads them and the hide of the program's end do not, or they would undo the docking
  // still to be read or the "Visible" the close has saved.
  if (!event->spontaneous() && !AppFileName.isEmpty() && !LoadingSettings() && !ProgramEnding()) {
    SaveSettings(nullptr, {});
  }
}

void TF3::LoadOwnSettings(const IniFile& ini, const QString& section) {
  // The present colour is passed as the default, so a settings file without this entry leaves it
  // unchanged.
  TowLapColor =
      static_cast<TColor>(ini.ReadInteger(section, QStringLiteral("TowLapColor"), int32_t(TowLapColor)));
  TAnalysisForm::LoadOwnSettings(ini, section);
}

void TF3::SaveOwnSettings(IniFile& ini, const QString& section) const {
  // Written under the same key and as the same 32-bit integer that LoadOwnSettings reads; a change
  // to one needs the same change in the other.
  ini.WriteInteger(section, QStringLiteral("TowLapColor"), int32_t(TowLapColor));
  TAnalysisForm::SaveOwnSettings(ini, section);
}

}  // namespace tarvik
