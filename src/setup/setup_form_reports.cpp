// The Reports page: one inner page per report window. A box shows the check of one of the window's
// menu items and a click on it clicks that item, so the window applies the option by its own rules
// and mirrors the page again; the buttons open, save, copy, print and set the font of the window.
#include <QGridLayout>
#include <QListWidget>

#include "common/fixed_format.h"
#include "common/widgets/dockable_form.h"
#include "graphs/lap_chart_form.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/settings_tab_hooks.h"
#include "reports/time_card_form.h"
#include "setup/setup_controls.h"
#include "setup/setup_field_values.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/running_order_form.h"

namespace tarvik {

namespace {

// The item `item` of the program's window `form`, null while that window does not exist.
void Click(const std::function<QAction*()>& item) {
  // The item is looked up at the moment of the click, not when the page is built, so a window
  // created later is found. An empty function, as the Tow Filter box of F4 passes, or a null item
  // makes the click do nothing.
  if (QAction* action = item ? item() : nullptr) action->trigger();
}

// Menu captions carry Qt's mnemonic marks, list lines do not: "&Turn 1" becomes "Turn 1". Every
// ampersand goes, so "A&&B" becomes "AB". The caption is a copy, and the action keeps its own
// text.
QString PlainCaption(QString caption) { return caption.remove(u'&'); }

// A hidden report window is not refreshed by the feed (and one never shown was never filled): its
// contents are built from the model as a show would build them, so that it prints what it would show.
void FillHiddenReport(const ReportPage& page) {
  // The cast gives null both for a window that does not exist and for one that is not a
  // TDockableForm. Either way there is nothing to fill.
  auto* window = qobject_cast<TDockableForm*>(page.commands.window ? page.commands.window() : nullptr);
  // A visible window is left alone because the feed already keeps it up to date.
  if (window && !window->isVisible()) window->RefreshContents(DataChange::Shown);
}

}  // namespace

// Creates the inner page, stores it through `page` in the form's member and registers an entry in
// reportPages_ under the widget's address. AddReportButtons keeps the address of that entry in its
// click handlers, so entries must not move in memory when later pages are added.
ReportPage& TfrmSetup::AddReportPage(QTabWidget* pages, QWidget*& page, const char* name,
                                     const QString& caption) {
  page = new QWidget;
  page->setObjectName(name);
  pages->addTab(page, caption);
  ReportPage& report = reportPages_[page];
  // Giving the page to the grid's constructor installs the grid as its layout, so widgets added to
  // the grid become children of the page.
  report.grid = new QGridLayout(page);
  return report;
}

// Adds a check box whose click triggers `item`. With `mirrored` false the click still works, but
// MirrorReportPage never sets the box from the item, so the caller looks after its state.
QCheckBox* TfrmSetup::AddReportBox(ReportPage& page, const char* name, const QString& caption,
                                   const QString& tooltip, std::function<QAction*()> item, bool mirrored) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  box->setToolTip(tooltip);
  // The place follows from the number of boxes added so far, filling eight rows before the next
  // column: box 0 goes to row 0 of column 0, box 8 to row 0 of column 1, box 10 to row 2 of column
  // 1. The order of the calls is therefore the layout.
  const int count = int(page.boxes.size());
  page.grid->addWidget(box, count % 8, count / 8);
  // `clicked` comes from the user and not from setChecked, so mirroring a page does not trigger
  // the menu items again. The lambda takes its own copy of `item`, which has to happen before the
  // next line moves it away.
  connect(box, &QCheckBox::clicked, this, [item] { Click(item); });
  // A box that is not mirrored is still listed, with an empty function, because the length of the
  // list gives the place of the next box.
  page.boxes.append({box, mirrored ? std::move(item) : std::function<QAction*()>()});
  return box;
}

// Stores the commands in the page's entry and adds the button row. The handlers read the commands
// through the entry when clicked. `commands.window` must be a callable function, since it is
// called without a test; `beforeSave` and `copy` may be empty.
void TfrmSetup::AddReportButtons(ReportPage& page, const QString& prefix, const ReportCommands& commands) {
  page.commands = commands;
  auto* row = new QHBoxLayout;
  // Boxes take rows 0 to 7 and the F3 page has its laps entry in row 8, so the buttons start at
  // row 9 and span the three columns in use.
  page.grid->addLayout(row, 9, 0, 1, 3);
  const auto button = [&](const QString& caption, const QString& suffix, std::function<void()> action) {
    auto* b = new QPushButton(caption);
    b->setObjectName(prefix + suffix);
    row->addWidget(b);
    connect(b, &QPushButton::clicked, this, std::move(action));
    return b;
  };
  // The handlers outlive this call, so they hold the address of the entry in reportPages_.
  ReportPage* p = &page;
  // While the window does not exist the click does nothing. raise() matters for a window that is
  // already visible but covered by others, where show() alone changes nothing.
  page.open = button("Open Window", "OpenWindow", [p] {
    if (QWidget* window = p->commands.window()) {
      window->show();
      window->raise();
    }
  });
  // The order counts: the report is brought on screen first, then the page's optional preparation
  // runs, and only then is the window's save item triggered.
  button("Save CSV", "SaveCSV", [this, p] {
    MakeReportShown(*p);
    if (p->commands.beforeSave) p->commands.beforeSave();
    Click(p->commands.save);
  });
  button("Copy to Clipboard", "CopyToClipboard", [this, p] {
    // Tested before MakeReportShown, so that a report without a copy command does not open its
    // window for nothing.
    if (!p->commands.copy) return;
    MakeReportShown(*p);
    Click(p->commands.copy);
  });
  // Unlike Save and Copy, printing does not bring the window on screen. A hidden report is filled
  // in place and printed from there.
  button("Print", "Print", [p] {
    FillHiddenReport(*p);
    Click(p->commands.print);
  });
  button("Font", "Font", [p] { Click(p->commands.font); });
  row->addStretch(1);
  // The empty row 10 and column 3 take the spare space, which keeps the boxes and buttons together
  // at the top left.
  page.grid->setRowStretch(10, 1);
  page.grid->setColumnStretch(3, 1);
}

// Clicks the main window's command for the report, and again when that click hid a shown window.
void TfrmSetup::MakeReportShown(const ReportPage& page) {
  // Without a main window item for the report nothing is shown here, and the caller still goes on
  // to trigger its own item.
  QAction* command = MainItem(page.commands.command);
  if (!command) return;
  command->trigger();
  // The window is asked for after the first trigger, so one that the command has just created is
  // seen too.
  const QWidget* window = page.commands.window();
  // The command can work as a toggle. A hidden window becomes visible with the first trigger and
  // is left so; a shown one is hidden by the first and brought back by the second.
  if (!window || !window->isVisible()) command->trigger();
}

// Copies the state of the window's menu items into the boxes of one page. Callers pass a
// registered page, because looking up an unknown one would add an empty entry to reportPages_.
void TfrmSetup::MirrorReportPage(QWidget* page) {
  const ReportPage& report = reportPages_[page];
  for (const ReportBox& box : report.boxes) {
    // While the window does not exist its items are null and the boxes keep their last state.
    // setChecked emits no `clicked`, so nothing is sent back to the window.
    if (const QAction* item = box.item ? box.item() : nullptr) box.box->setChecked(item->isChecked());
  }
  // For pages that ask for it, the Open button is offered only while the window is missing or
  // hidden. This is decided at each mirroring, not at the moment the window opens or closes.
  if (report.open && report.commands.hideOpenWhileShown) {
    const QWidget* window = report.commands.window();
    report.open->setVisible(!window || !window->isVisible());
  }
}

void TfrmSetup::CreateReportsPage() {
  tabReports = new QWidget;
  tabReports->setObjectName("tabReports");
  pgMain->addTab(tabReports, "Reports");
  auto* layout = new QVBoxLayout(tabReports);
  pgReports = new QTabWidget;
  pgReports->setObjectName("pgReports");
  layout->addWidget(pgReports);
  CreateReportF1toF4Pages();
  CreateOtherReportPages();
  // Connected after the pages are made, because QTabWidget emits currentChanged when its first tab
  // is added. Connected earlier, it would set the window title and mirror a page that is still
  // being built.
  connect(pgReports, &QTabWidget::currentChanged, this, [this](int index) {
    setWindowTitle("Settings - " + pgReports->tabText(index));
    ShowReportPage(pgReports->widget(index));
  });
  // Through these hooks other code can have a page mirrored without knowing this form. Each one
  // holds the form's address, so none may be called after the form is destroyed.
  SettingsTabs.tabF1Show = [this] { tabF1Show(nullptr); };
  SettingsTabs.tabF2Show = [this] { tabF2Show(nullptr); };
  SettingsTabs.tabF3Show = [this] { tabF3Show(nullptr); };
  SettingsTabs.tabF4Show = [this] { tabF4Show(nullptr); };
  SettingsTabs.tabF6Show = [this] { tabF6Show(nullptr); };
  SettingsTabs.tabF9Show = [this] { tabF9Show(nullptr); };
  SettingsTabs.tabSF2Show = [this] { tabSF2Show(nullptr); };
  SettingsTabs.tabPitStopsShow = [this] { tabPitStopsShow(nullptr); };
}

void TfrmSetup::ShowReportPage(QWidget* page) {
  // Pages that need more than their boxes copied go to their own handlers; the rest are only
  // mirrored. The test with contains() keeps a null or unregistered widget from being added to
  // reportPages_.
  if (page == tabF3)
    tabF3Show(page);
  else if (page == tabF4)
    tabF4Show(page);
  else if (page == tabF6)
    tabF6Show(page);
  else if (page == tabSF2)
    tabSF2Show(page);
  else if (reportPages_.contains(page))
    MirrorReportPage(page);
}

// Builds the four pages by the same pattern: register the page, add the boxes in display order,
// then add the buttons. The tooltips used on several pages are shared constants.
void TfrmSetup::CreateReportF1toF4Pages() {
  const QString carColor = "Shade rows using specified Car colors";
  const QString showAll = "Show All Competitors even if a subset is selected.";
  const QString allRatings = "Include All Driver Ratings in report. Overrides Ratings selected below.";

  // Eleven boxes follow, so eight fill the first column and three the second.
  ReportPage& f1 = AddReportPage(pgReports, tabF1, "tabF1", "F1 - Best Splits");
  AddReportBox(f1, "ckF1CarColorRow", "Car Color Rows", carColor,
               ItemOf(&ProgramForms::F1, &TF1::mnuCarColorRows));
  AddReportBox(f1, "ckF1ShowAllCompetitors", "Show All Competitors", showAll,
               ItemOf(&ProgramForms::F1, &TF1::mnuShowAll));
  AddReportBox(f1, "ckF1HideDeltas", "Hide Deltas", "Hide Section Delta Columns",
               ItemOf(&ProgramForms::F1, &TF1::mnuHideDeltas));
  AddReportBox(f1, "ckF1HideSectionRank", "Hide Section Rank", "Hide Section Rank columns",
               ItemOf(&ProgramForms::F1, &TF1::mnuHideSectionRank));
  AddReportBox(f1, "ckF1HideSectionTimes", "Hide Section Times", "Hide Section Time Columns",
               ItemOf(&ProgramForms::F1, &TF1::mnuHideSectionTimes));
  AddReportBox(f1, "ckF1CustomSections", "Custom Sections", "Include Custom Sections",
               ItemOf(&ProgramForms::F1, &TF1::mnuCustomSections));
  // The caption and the menu item have different names here: "Default Sections" drives
  // mnuStandardSections, as it does on the F4 page.
  AddReportBox(f1, "ckF1DefaultSections", "Default Sections", "Include default sections",
               ItemOf(&ProgramForms::F1, &TF1::mnuStandardSections));
  AddReportBox(f1, "ckF1ShowAsSpeed", "Show As Speed", "Show section times as speed",
               ItemOf(&ProgramForms::F1, &TF1::mnuShowAsSpeed));
  AddReportBox(f1, "ckF1BestRollingLap", "Best Rolling Lap",
               "Compare Best Rolling Lap instead of Optimal Lap",
               ItemOf(&ProgramForms::F1, &TF1::mnuBestRollingLap));
  AddReportBox(f1, "ckF1AverageTimes", "Average Times",
               "Compare average best section times (top x section times) to filter out one-of section times.",
               ItemOf(&ProgramForms::F1, &TF1::mnuAverageTimes));
  AddReportBox(f1, "ckF1vsP1", "Delta vs P1",
               "Calculate Theoretical Delta against P1 Theoretical instead of Session Optimal Lap.",
               ItemOf(&ProgramForms::F1, &TF1::mnuVsP1));
  // The commands are given by position: window, main window command, save, copy, print, font. The
  // last four have the same type, so the compiler does not notice if two of them are swapped.
  // Fields left out keep their defaults.
  AddReportButtons(
      f1, "btnF1",
      {WindowOf(&ProgramForms::F1), "mnuFastestSplits", ItemOf(&ProgramForms::F1, &TF1::mnuSaveCSV),
       ItemOf(&ProgramForms::F1, &TF1::mnuCopyToClipboard), ItemOf(&ProgramForms::F1, &TF1::mnuPrint),
       ItemOf(&ProgramForms::F1, &TF1::mnuSetFont)});

  ReportPage& f2 = AddReportPage(pgReports, tabF2, "tabF2", "F2 - Best Traps");
  AddReportBox(f2, "ckF2CarColorRow", "Car Color Rows", carColor,
               ItemOf(&ProgramForms::F2, &TF2::mnuCarColorRows));
  AddReportBox(f2, "ckF2ShowAllCompetitors", "Show All Competitors", showAll,
               ItemOf(&ProgramForms::F2, &TF2::mnuShowAll));
  AddReportBox(f2, "ckF2ShowPitTraps", "Show Pit Traps", "Include Pit Lane Speed Traps",
               ItemOf(&ProgramForms::F2, &TF2::mnuShowPitTraps));
  // Not mirrored: the click triggers the menu item, but showing the page again leaves the box as
  // the user set it.
  AddReportBox(f2, "ckF2AllRatings", "Include All Ratings", allRatings,
               ItemOf(&ProgramForms::F2, &TF2::mnuAllRatings), false);
  AddReportButtons(f2, "btnF2",
                   {WindowOf(&ProgramForms::F2), "mnuTrapSpeeds", ItemOf(&ProgramForms::F2, &TF2::mnuSaveCSV),
                    ItemOf(&ProgramForms::F2, &TF2::mnuCopytoClipboard),
                    ItemOf(&ProgramForms::F2, &TF2::mnuPrint), ItemOf(&ProgramForms::F2, &TF2::mnuSetFont)});

  ReportPage& f3 = AddReportPage(pgReports, tabF3, "tabF3", "F3 - Lap Times");
  AddReportBox(f3, "ckF3ShowAllCompetitors", "Show All Competitors", showAll,
               ItemOf(&ProgramForms::F3, &TF3::mnuShowAll));
  AddReportBox(f3, "ckF3ShowAsSpeed", "Show As Speed", "Show section times as speed",
               ItemOf(&ProgramForms::F3, &TF3::mnuShowSpeed));
  // This option and "vs Laps" both choose the order of the report. The page does not untick one
  // for the other; each click only triggers its own item, and the window settles the result.
  AddReportBox(f3, "ckF3SortByLapTimes", "Sort By Lap Times",
               "Display results Sorted by  Lap times, overrides vs Laps and ElapsedTime order.",
               ItemOf(&ProgramForms::F3, &TF3::mnuSortByLapTimes));
  AddReportBox(f3, "ckF3vsLaps", "vs Laps",
               "Display Results sorted by Lap Number, overrides default ElapsedTime order",
               ItemOf(&ProgramForms::F3, &TF3::mnuVsLaps));
  AddReportBox(f3, "ckF3TOD", "Time Of Day",
               "Display results referenced by Time Of Day (instead of ElapsedTime)",
               ItemOf(&ProgramForms::F3, &TF3::mnuTOD));
  AddReportBox(f3, "ckF3ShowAverages", "Show Averages", "Show Averages Summary Table ",
               ItemOf(&ProgramForms::F3, &TF3::mnuShowAverages));
  AddReportBox(f3, "ckF3TowFilter", "Tow Filter", "Filter out Tow Laps",
               ItemOf(&ProgramForms::F3, &TF3::mnuTowFilter));
  AddReportBox(f3, "ckF3HighlightTowLaps", "Highlight Tow Laps", "Highlight Tow Laps with red text.",
               ItemOf(&ProgramForms::F3, &TF3::mnuHighlightTow));
  AddReportBox(f3, "ckF3StintAverages", "Stint Averages",
               "Display Stint Average lap times instead of Pit Lap Time",
               ItemOf(&ProgramForms::F3, &TF3::mnuStintAverages));
  AddReportBox(f3, "ckF3Snn", "1/100th (s.nn)", "Display laptimes to 1/100th of a second",
               ItemOf(&ProgramForms::F3, &TF3::mnusnn));
  // Kept in a member because its click has a second effect, connected next.
  ckF3SectionAnalysis =
      AddReportBox(f3, "ckF3SectionAnalysis", "Section Analysis",
                   "Compare Section times instead of lap times. Select section to compare below.",
                   ItemOf(&ProgramForms::F3, &TF3::mnuSectionAnalysis));
  // AddReportBox has already connected this box to its menu item, and Qt calls slots in the order
  // of connection. The list is therefore refreshed after the item has been triggered.
  connect(ckF3SectionAnalysis, &QCheckBox::clicked, this, [this] {
    // The window's menu handler runs before the section menu is read, so that the list copies what
    // the handler leaves there.
    if (Forms.F3) Forms.F3->ppmMenuPopup();
    RefreshF3Sections();
  });
  lstF3Sections = new QListWidget;
  lstF3Sections->setObjectName("lstF3Sections");
  // The eleven boxes use columns 0 and 1, which leaves column 2 free for the list beside all eight
  // rows.
  f3.grid->addWidget(lstF3Sections, 0, 2, 8, 1);
  connect(lstF3Sections, &QListWidget::itemClicked, this, [this] { lstF3SectionsClick(lstF3Sections); });
  edtF3LapsToAverage = AddEdit(f3.grid, 8, 0, "Laps To Average", "edtF3LapsToAverage");
  edtF3LapsToAverage->setToolTip(
      "# of laps to use to calculate the Average Lap Time. Default is all or 100% of laps. Enter in either "
      "laps or % "
      "of laps.");
  // textEdited is emitted for typing but not for setText, so tabF3Show can fill the entry without
  // starting a calculation.
  connect(edtF3LapsToAverage, &QLineEdit::textEdited, this, &TfrmSetup::F3LapsToAverageChanged);
  AddReportButtons(f3, "btnF3",
                   {WindowOf(&ProgramForms::F3), "mnuLapTimes", ItemOf(&ProgramForms::F3, &TF3::mnuSaveCSV),
                    ItemOf(&ProgramForms::F3, &TF3::mnuCopyToClipboard),
                    ItemOf(&ProgramForms::F3, &TF3::mnuPrint), ItemOf(&ProgramForms::F3, &TF3::mnuSetFont)});

  ReportPage& f4 = AddReportPage(pgReports, tabF4, "tabF4", "F4 - Best Laps");
  AddReportBox(f4, "ckF4HideSectionRank", "Hide Section Rank", "Hide Section Rank columns",
               ItemOf(&ProgramForms::F4, &TF4::mnuHideSectionRank));
  AddReportBox(f4, "ckF4HideDeltas", "Hide Deltas", "Hide Section Delta Columns",
               ItemOf(&ProgramForms::F4, &TF4::mnuHideDeltas));
  AddReportBox(f4, "ckF4HideSectionTimes", "Hide Section Times", "Hide Section Time Columns",
               ItemOf(&ProgramForms::F4, &TF4::mnuHideSectionTimes));
  AddReportBox(f4, "ckF4ShowAllCompetitors", "Show All Competitors", showAll,
               ItemOf(&ProgramForms::F4, &TF4::mnuShowAll));
  AddReportBox(f4, "ckF4CustomSections", "Custom Sections", "Include Custom Sections",
               ItemOf(&ProgramForms::F4, &TF4::mnuCustomSections));
  AddReportBox(f4, "ckF4DefaultSections", "Default Sections", "Include default sections",
               ItemOf(&ProgramForms::F4, &TF4::mnuStandardSections));
  AddReportBox(f4, "ckF4ShowAsSpeed", "Show As Speed", "Show section times as speed",
               ItemOf(&ProgramForms::F4, &TF4::mnuShowSpeed));
  AddReportBox(f4, "ckF4DeltaVsBestSectionTime", "Delta vs Best Section Time",
               "Display Deltas versus best section times instead of P1 section times.",
               ItemOf(&ProgramForms::F4, &TF4::mnuDeltavsBestSectionTime));
  AddReportBox(f4, "ckF4CarColorRows", "Car Color Rows", carColor,
               ItemOf(&ProgramForms::F4, &TF4::mnuCarColorRows));
  // Not mirrored, like the same box on the F2 page.
  AddReportBox(f4, "ckF4AllRatings", "Include All Ratings", allRatings,
               ItemOf(&ProgramForms::F4, &TF4::mnuAllRatings), false);
  // Tow Filter is the main window's option: the box shows TowFilter and sets the main item.
  ckF4TowFilter = AddReportBox(f4, "ckF4TowFilter", "Tow Filter",
                               "Exclude tow laps when calculating Best Laps.", {}, false);
  // The box was added with an empty item, so the click handler from AddReportBox does nothing and
  // this one does the work.
  connect(ckF4TowFilter, &QCheckBox::clicked, this, [this] {
    if (QAction* item = MainItem("mnuTowFilter")) {
      // setChecked emits no `triggered`, so toggleMenuItem is called directly afterwards to apply
      // the new state.
      item->setChecked(ckF4TowFilter->isChecked());
      main_->toggleMenuItem(item);
    }
  });
  AddReportButtons(
      f4, "btnF4",
      {WindowOf(&ProgramForms::F4), "mnuFastestLaps", ItemOf(&ProgramForms::F4, &TF4::mnuSaveCSV),
       ItemOf(&ProgramForms::F4, &TF4::mnuCopytoClipboard), ItemOf(&ProgramForms::F4, &TF4::mnuPrint),
       ItemOf(&ProgramForms::F4, &TF4::mnuSetFont)});
}

void TfrmSetup::tabF1Show(QObject*) { MirrorReportPage(tabF1); }

void TfrmSetup::tabF2Show(QObject*) { MirrorReportPage(tabF2); }

// Fills the laps entry from the window's calculation, then mirrors the boxes and the section list.
// Without the window the entry and boxes keep what they show.
void TfrmSetup::tabF3Show(QObject*) {
  if (const TF3* f3 = Forms.F3) {
    const LapTimesCalculation& laps = f3->Calculation;
    // A fraction above zero takes precedence and is shown as a percentage, 0.25 as 25 percent. At
    // zero the plain number of laps is shown.
    edtF3LapsToAverage->setText(laps.AveragedLapsFraction > 0
                                    ? FormatDecimals(laps.AveragedLapsFraction * 100, 2) + u'%'
                                    : QString::number(laps.AveragedLaps));
    // Has to come before the mirroring below, which reads the menu items.
    Forms.F3->ppmMenuPopup();
  }
  MirrorReportPage(tabF3);
  RefreshF3Sections();
}

void TfrmSetup::tabF4Show(QObject*) {
  // Until the window exists the whole page stays as it is, the Tow Filter box included.
  if (!Forms.F4) return;
  MirrorReportPage(tabF4);
  // MirrorReportPage passes over this box because it has no item, so it is set from the global
  // option here.
  ckF4TowFilter->setChecked(TowFilter);
}

void TfrmSetup::F3LapsToAverageChanged() {
  const std::optional<LapsToAverageChoice> choice = ReadLapsToAverage(edtF3LapsToAverage->text());
  // Runs at each keystroke, so text that cannot be read yet leaves the last valid setting in
  // force.
  if (!choice || !Forms.F3) return;
  LapTimesCalculation& laps = Forms.F3->Calculation;
  // The lap count may keep its old value here, since a fraction above zero is preferred when the
  // setting is shown.
  if (choice->fraction) laps.AveragedLapsFraction = *choice->fraction;
  if (choice->laps) {
    laps.AveragedLaps = *choice->laps;
    // Clears an earlier percentage. After a change from 50% to 5 laps, a fraction left at 0.5
    // would make tabF3Show display the percentage again.
    laps.AveragedLapsFraction = 0;
  }
  Forms.F3->CalculateLapTimes();
}

// Brings the list in line with the window's section menu, matching by caption. Known lines are
// updated in place and new ones appended; a line whose section has left the menu stays.
void TfrmSetup::RefreshF3Sections() {
  if (!Forms.F3 || !Forms.F3->mnuSelectSectionMenu) return;
  for (const QAction* section : Forms.F3->mnuSelectSectionMenu->actions()) {
    const QString caption = PlainCaption(section->text());
    QList<QListWidgetItem*> found = lstF3Sections->findItems(caption, Qt::MatchExactly);
    // An item constructed with the list as its parent is appended to it and owned by it.
    QListWidgetItem* item = found.isEmpty() ? new QListWidgetItem(caption, lstF3Sections) : found.first();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Changing the check state emits no itemClicked, so this does not run lstF3SectionsClick.
    item->setCheckState(section->isChecked() ? Qt::Checked : Qt::Unchecked);
  }
}

void TfrmSetup::lstF3SectionsClick(QObject*) {
  const QListWidgetItem* current = lstF3Sections->currentItem();
  if (!current) return;
  // The list works as a single choice. Setting every line also restores the check of the clicked
  // one if the click on its check mark had just removed it.
  for (int i = 0; i < lstF3Sections->count(); ++i) {
    QListWidgetItem* item = lstF3Sections->item(i);
    item->setCheckState(item == current ? Qt::Checked : Qt::Unchecked);
  }
  if (Forms.F3 && Forms.F3->mnuSelectSectionMenu) {
    for (QAction* section : Forms.F3->mnuSelectSectionMenu->actions()) {
      // The list holds captions without mnemonic marks, so the menu text is stripped the same way
      // before it is compared.
      if (PlainCaption(section->text()).compare(current->text(), Qt::CaseInsensitive) == 0) {
        section->trigger();
        return;
      }
    }
  }
  // Reached when the window or its section menu does not exist, or when no menu item has the
  // caption of the clicked line.
  ShowMessage("Section not found.");
}

}  // namespace tarvik
