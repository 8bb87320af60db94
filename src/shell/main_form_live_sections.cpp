// The main window's "Live Sections" tab: the best splits grid above the live sections grid, their
// pop-up menus and option items, the column commands and the refresh step of the display cycle. The
// rules live in src/grids; this file copies the menu states in and the results out.
#include <QActionGroup>
#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>
#include <tuple>

#include "common/install_location.h"
#include "common/widgets/report_commands.h"
#include "grids/best_splits_fill.h"
#include "grids/live_sections_grid.h"
#include "grids/live_sections_refresh.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// A name absent from the item map comes back from Item as null and reads here as unchecked, so a
// mistyped or not yet built item turns its option off without an error.
bool IsChecked(const QAction* item) { return item && item->isChecked(); }

}  // namespace

// Builds the tab in dependency order: panel, grids, layouts, paint callbacks, header connections
// and last the menus, which attach themselves to both grids. The Options menu must exist first,
// because the menu builders look up items that BuildMenus puts there.
void TfrmMain::BuildLiveSectionsTab() {
  tabPQ = new QWidget(pgMain);
  tabPQ->setObjectName("tabPQ");
  pgMain->addTab(tabPQ, "Live Sections");
  pnlSplits = new QWidget(tabPQ);
  pnlSplits->setObjectName("pnlSplits");
  sgdFastestSplits = new FastestSplitsGrid(pnlSplits);
  sgdLiveSections = new LiveSectionsGrid(pnlSplits);
  auto* splits = new QVBoxLayout(pnlSplits);
  splits->setContentsMargins(0, 0, 0, 0);
  splits->setSpacing(0);
  splits->addWidget(sgdFastestSplits);
  // The stretch of 1 hands spare height to the live grid; the best splits grid keeps the fixed
  // height that pnlSplitsResize works out from its rows.
  splits->addWidget(sgdLiveSections, 1);
  auto* tab = new QVBoxLayout(tabPQ);
  tab->setContentsMargins(0, 0, 0, 0);
  tab->addWidget(pnlSplits);

  // Reads the menu states and session globals afresh on each call, so a changed option shows at
  // the next repaint without being pushed into the grids. The best splits context embeds the same
  // row context, which keeps the colours and section names of both grids in step.
  const auto rowContext = [this] {
    // White rows and black text, as the results grid has, whatever the theme.
    LiveSectionsPaintContext context;
    context.ShadeRows = IsChecked(Item("mnuShadeRows"));
    context.CarColorRows = IsChecked(Item("mnuCarColorRows"));
    context.GridBorders = IsChecked(Item("mnuGridborders"));
    context.UseAlternateSectionNames = UseAlternateSectionNames;
    context.Race = LiveSessionInfo.RunType == "R";
    context.FlashPhase = QTime::currentTime().msec() % 2 == 0;
    context.FlashColor = FlashColor;
    // An empty car number skips the lookup and gives null, as does a number FindCompetitor answers
    // with a negative slot, so the painter must accept null. Otherwise the pointer leads straight
    // into Competitors and is not a copy to keep.
    context.CarOf = [](const QString& number) -> const TCompetitorInfo* {
      const int32_t slot = number.isEmpty() ? -1 : FindCompetitor(number);
      return slot >= 0 ? &std::as_const(Competitors)[slot] : nullptr;
    };
    return context;
  };
  sgdLiveSections->PaintContext = rowContext;
  sgdFastestSplits->PaintContext = [this, rowContext] {
    BestSplitsPaintContext context;
    context.Row = rowContext();
    // Goes through the same option snapshot as the refresh, so the painted reference and the
    // calculated differences follow one choice.
    context.Reference = CurrentLiveSectionsOptions().Reference;
    context.VsSessionOptimal = IsChecked(Item("mnuvsOptimal"));
    return context;
  };
  // Cell takes the column first and the row second: this hands out the live grid's header text,
  // held in row 0, for the same column number.
  sgdFastestSplits->LiveHeader = [this](int col) { return sgdLiveSections->Cell(col, 0); };

  // Both grids scroll sideways together; a resized or moved live column realigns the best splits.
  // (The best splits grid holds the connection: it ends with that grid.)
  connect(sgdLiveSections->horizontalScrollBar(), &QScrollBar::valueChanged, sgdFastestSplits,
          [this] { sgdLiveSectionsTopLeftChanged(); });
  // Resizing columns or the window can change the scroll maximum while the value stays the same,
  // and valueChanged would then not fire.
  connect(sgdLiveSections->horizontalScrollBar(), &QScrollBar::rangeChanged, sgdFastestSplits,
          [this] { sgdLiveSectionsTopLeftChanged(); });
  // Reacts to widths changed on the header itself. ApplyLiveSectionsColumns blocks this signal
  // during a bulk change, so code that goes through it has to realign the best splits on its own.
  connect(sgdLiveSections->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    AlignFastestSplitsColumns();
    RefreshLiveSections();
  });
  connect(sgdLiveSections->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
    AlignFastestSplitsColumns();
    RefreshLiveSections();
  });
  // A menu command carries no cell position, so the pressed column is remembered here for
  // ShowAsSpeed.
  connect(sgdLiveSections, &StringGrid::CellMouseDown, this, [this](int col) {
    live_sections_pointed_col_ = col;
    RefreshLiveSections();
  });
  BuildLiveSectionsMenus();
  BuildFastestSplitsMenu();
}

// Items made with option carry a check state that the two Current... snapshots read by name; items
// made with command run a member function. The names are the link between the two, so renaming one
// here means renaming it at each lookup.
void TfrmMain::BuildLiveSectionsMenus() {
  ppmLiveSections = new QMenu(this);
  ppmLiveSections->setObjectName("ppmLiveSections");
  // The option items run toggleMenuItem (InstallOptionItems).
  const auto option = [this](const char* name, const char* caption, bool checked) {
    QAction* item = AddItem(ppmLiveSections, name, caption, true);
    item->setChecked(checked);
    return item;
  };
  // The handler receives its own menu item as sender. That matters: BuildLiveSectionsColumns and
  // LiveSectionsColumnSizes compare the sender with named items to decide how much to rebuild.
  const auto command = [this](const char* name, const char* caption, void (TfrmMain::*handler)(QObject*)) {
    QAction* item = AddItem(ppmLiveSections, name, caption);
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
  };
  command("mnuResetLiveSectionColumns", "Reset Columns", &TfrmMain::ResetLiveSectionColumns);
  command("mnuResetSectionColumns", "Reset Section Columns", &TfrmMain::ResetSectionColumns);
  command("mnuShowColumnAsSpeed", "Show Column as Speed", &TfrmMain::ShowAsSpeed);
  command("mnuSetLiveSectionFont", "Font", &TfrmMain::SetLiveSectionsFont);
  ppmLiveSections->addSeparator();
  option("mnuSnTn", "Track Sections (Sn/Tn)", true);
  option("mnuIn", "Intermediates (In)", false);
  option("mnuLn", "Logical Sections (Ln)", false);
  option("mnuPn", "Pit Sections (Pn/Pxx)", false);
  option("mnuSpeedSections", "Speed Sections (SPn)", false);
  option("mnuCustomSections", "Custom Sections", false);
  ppmLiveSections->addSeparator();
  option("mnuBasicFieldsOnly", "Basic Fields Only", true);
  option("mnuResetonNewSession", "Reset on NewSession", true);
  option("mnuShowAllLiveSections", "Show All Cars", true);
  option("mnuAllAsSpeed", "Show as Speed", false);
  option("mnuHideDeltas", "Hide Deltas", true);
  option("mnuOnlyDeltas", "Only Deltas", false);
  option("mnuClearSectionsonNewLap", "ClearSectionsOnNewLap", true);
  option("mnuHideSections", "Hide Sections", false);
  option("mnuLiveSectionsByTrackPosition", "Live Sections By Track Position", false);
  option("mnuLiveSectionsbyProjRank", "Live Sections by ProjRank", false);
  option("mnuUseProjTimeForP1", "± P1 = Proj - P1 Time", true);
  option("mnuIncludeProjTimes", "P+ Include Proj. Times", true);
  option("mnuLiveSectionsExcludeOtherClasses", "Exclude Other Classes", false);
  // The class check items ("All", "My Class" and one per class) filter the rows while "Show All Cars"
  // is checked; the sub-menu shows once the session has two classes.
  QMenu* classes = ppmLiveSections->addMenu("Classes");
  classes->menuAction()->setObjectName("mnuLiveSectionClasses");
  // QMenu::addMenu does not pass through AddItem, so the sub-menu's action is registered by hand.
  // CurrentLiveSectionsOptions finds the class checks through this entry.
  items_.insert("mnuLiveSectionClasses", classes->menuAction());
  ppmLiveSections->addSeparator();
  // One radio group: the lap the section differences compare with. The two car items live in the
  // Options menu, hidden.
  auto* references = new QActionGroup(this);
  // A QActionGroup is exclusive by default, so ticking one reference unticks the others; "Delta vs
  // Best Lap" is the one ticked at the start.
  references->addAction(option("mnuVsBS", "Delta vs BestSplits", false));
  references->addAction(option("mnuVsBL", "Delta vs Best Lap", true));
  references->addAction(option("mnuVsP1", "Delta vs P1 Lap", false));
  // These two are looked up, not created, so BuildMenus must have run before this point; a null
  // action must not reach the group.
  for (const char* name : {"mnuVsCarBestSplits", "mnuvsCarBestLap"}) references->addAction(Item(name));
  sgdLiveSections->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgdLiveSections, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ppmLiveSections->popup(sgdLiveSections->viewport()->mapToGlobal(at)); });
}

// Three kinds of item with different costs: the comparison pair also informs the maps, the
// percentage pair realigns and refills, and the hide items just change row heights.
void TfrmMain::BuildFastestSplitsMenu() {
  ppmFastestSplits = new QMenu(this);
  ppmFastestSplits->setObjectName("ppmFastestSplits");
  auto* comparison = new QActionGroup(this);
  for (const auto& [name, caption, checked] :
       std::initializer_list<std::tuple<const char*, const char*, bool>>{
           {"mnuvsOptimal", "vs Session Optimal", true}, {"mnuvsP1Optimal", "vs P1 Optimal", false}}) {
    QAction* item = AddItem(ppmFastestSplits, name, caption, true);
    item->setChecked(checked);
    comparison->addAction(item);
    // QAction emits triggered when the user picks the item but not on setChecked, so restoring or
    // mirroring a check state from code does not run this handler.
    connect(item, &QAction::triggered, this, [this, item] { UpdateFastestSplitsMenus(item); });
  }
  ppmFastestSplits->addSeparator();
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuShowLoss", "% Loss"}, {"mnuFLTAsPercentage", "FLT %"}}) {
    QAction* item = AddItem(ppmFastestSplits, name, caption, true);
    // The loss setting changes labels as well as values, so the columns are realigned before the
    // cells are refilled.
    connect(item, &QAction::triggered, this, [this] {
      AlignFastestSplitsColumns();
      RefreshLiveSections();
    });
  }
  ppmFastestSplits->addSeparator();
  for (const auto& [name, caption] :
       std::initializer_list<std::pair<const char*, const char*>>{{"mnuHideTeamCar", "Hide Team Car"},
                                                                  {"mnuHideDeltaRank", "Hide Delta Rank"},
                                                                  {"mnuHideLiveTeam", "Hide Team Live"}}) {
    QAction* item = AddItem(ppmFastestSplits, name, caption, true);
    // Hidden rows stay in the grid at height zero, so these items need a new layout but no new
    // calculation.
    connect(item, &QAction::triggered, this, [this, item] { pnlSplitsResize(item); });
  }
  // This item sits in the Options menu and is fetched by name, so that menu has to be built
  // earlier.
  QAction* hideAll = Item("mnuHideFastestSplits");
  connect(hideAll, &QAction::triggered, this, [this, hideAll] { pnlSplitsResize(hideAll); });
  sgdFastestSplits->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgdFastestSplits, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ppmFastestSplits->popup(sgdFastestSplits->viewport()->mapToGlobal(at));
  });
}

// Takes a snapshot of the menu and globals as plain values, which keeps the grid rules free of
// widgets. Changing the returned copy does not change the menu; RefreshLiveSections writes back
// the one state that a refresh may switch on.
LiveSectionsOptions TfrmMain::CurrentLiveSectionsOptions() const {
  LiveSectionsOptions o;
  o.HideSections = IsChecked(Item("mnuHideSections"));
  o.ClearSectionsOnNewLap = IsChecked(Item("mnuClearSectionsonNewLap"));
  o.UseProjTimeForP1 = IsChecked(Item("mnuUseProjTimeForP1"));
  o.IncludeProjTimes = IsChecked(Item("mnuIncludeProjTimes"));
  o.HideDeltas = IsChecked(Item("mnuHideDeltas"));
  o.OnlyDeltas = IsChecked(Item("mnuOnlyDeltas"));
  // The first ticked item in this order wins. The radio group leaves at most one ticked, so the
  // order matters just when items are ticked before they join the group; with none ticked the
  // reference is None.
  o.Reference = IsChecked(Item("mnuVsBL"))              ? LiveSectionsReference::BestLap
                : IsChecked(Item("mnuVsBS"))            ? LiveSectionsReference::BestSplits
                : IsChecked(Item("mnuVsP1"))            ? LiveSectionsReference::P1Lap
                : IsChecked(Item("mnuVsCarBestSplits")) ? LiveSectionsReference::CarBestSplits
                : IsChecked(Item("mnuvsCarBestLap"))    ? LiveSectionsReference::CarBestLap
                                                        : LiveSectionsReference::None;
  o.CompareCarNumber = CompareCarNumber;
  o.ByTrackPosition = IsChecked(Item("mnuLiveSectionsByTrackPosition"));
  o.ByProjRank = IsChecked(Item("mnuLiveSectionsbyProjRank"));
  o.ShowAllCars = IsChecked(Item("mnuShowAllLiveSections"));
  o.ExcludeOtherClasses = IsChecked(Item("mnuLiveSectionsExcludeOtherClasses"));
  // Class filters are keyed by caption, with every ampersand removed because Qt uses it to mark
  // shortcut letters: "&GT" is stored as "GT". Entries that cannot be checked, such as separators,
  // are left out.
  if (const QAction* classes = Item("mnuLiveSectionClasses"); classes && classes->menu()) {
    for (const QAction* item : classes->menu()->actions()) {
      if (item->isCheckable()) o.ClassChecks.insert(item->text().remove(u'&'), item->isChecked());
    }
  }
  o.DeltaPercentage = IsChecked(Item("mnuDeltaPercentage"));
  o.ResultsShowAsSpeed = IsChecked(Item("mnuResultsShowAsSpeed"));
  o.ShadeRows = IsChecked(Item("mnuShadeRows"));
  o.VsP1Optimal = IsChecked(Item("mnuvsP1Optimal"));
  o.ShowLoss = IsChecked(Item("mnuShowLoss"));
  o.FLTAsPercentage = IsChecked(Item("mnuFLTAsPercentage"));
  return o;
}

// Holds the choices that shape the columns, apart from those that shape the rows. The two delta
// options appear in both snapshots, so column widths and cell contents follow the same setting.
LiveSectionsLayoutOptions TfrmMain::CurrentLiveSectionsLayout() const {
  LiveSectionsLayoutOptions o;
  o.TrackSections = IsChecked(Item("mnuSnTn"));
  o.Intermediates = IsChecked(Item("mnuIn"));
  o.LogicalSections = IsChecked(Item("mnuLn"));
  o.PitSections = IsChecked(Item("mnuPn"));
  o.SpeedSections = IsChecked(Item("mnuSpeedSections"));
  o.CustomSections = IsChecked(Item("mnuCustomSections"));
  o.BasicFieldsOnly = IsChecked(Item("mnuBasicFieldsOnly"));
  o.ResetOnNewSession = IsChecked(Item("mnuResetonNewSession"));
  o.AllAsSpeed = IsChecked(Item("mnuAllAsSpeed"));
  o.HideDeltas = IsChecked(Item("mnuHideDeltas"));
  o.OnlyDeltas = IsChecked(Item("mnuOnlyDeltas"));
  o.QualifyingOvalTemplate = IsChecked(Item("mnuQualifyingOval"));
  return o;
}

GridColumnSet TfrmMain::LiveSectionsColumnSet() const { return ColumnsOf(*sgdLiveSections); }

// The single way the methods here write a changed column set back to the live grid. It does not
// touch the best splits, so each path through it must end in AlignFastestSplitsColumns.
void TfrmMain::ApplyLiveSectionsColumns(const GridColumnSet& columns) {
  // Without the block, each column resized by SetColumns would realign and refresh both grids
  // while the set is half applied.
  const QSignalBlocker block(sgdLiveSections->horizontalHeader());
  SetColumns(*sgdLiveSections, columns);
  // The stored rows belong to the old columns; the next fill writes them again.
  sgdLiveSections->Rows().ClearData();
  sgdLiveSections->viewport()->update();
  sgdLiveSections->horizontalHeader()->viewport()->update();
}

// The returned function holds its own copy of the font metrics, so it goes on measuring in the
// font of this moment. Ask for a new one after a font change.
TextWidth TfrmMain::LiveSectionsTextWidth() const {
  return [metrics = QFontMetrics(sgdLiveSections->font())](const QString& text) {
    return metrics.horizontalAdvance(text);
  };
}

// Works on a copy of the grid's columns and writes it back once. The sender decides the depth of
// the rebuild: the application object or the reset item regenerates the headers, while any other
// sender, null included, keeps them and just marks the speed columns again.
void TfrmMain::BuildLiveSectionsColumns(QObject* sender) {
  GridColumnSet columns = LiveSectionsColumnSet();
  const LiveSectionsLayoutOptions layout = CurrentLiveSectionsLayout();
  if (sender == qApp || sender == Item("mnuResetLiveSectionColumns"))
    BuildLiveSectionsHeaders(columns, layout);
  MarkSpeedColumns(columns, layout.AllAsSpeed);
  ApplyLiveSectionsColumns(columns);
  AlignFastestSplitsColumns();
}

// Sizes the columns in two passes. The first result must be applied before ResetSectionColumns
// runs, because that method reads the column set from the grid again and sizes the section columns
// on top of it.
void TfrmMain::LiveSectionsColumnSizes(QObject* sender) {
  sgdLiveSections->SetDefaultRowHeight(QFontMetrics(sgdLiveSections->font()).height());
  GridColumnSet columns = LiveSectionsColumnSet();
  // The sender picks the sizing rule; a font change or a null sender falls under Other.
  const ColumnSizing sizing = sender == Item("mnuResetLiveSectionColumns") ? ColumnSizing::ResetColumns
                              : sender == Item("mnuBasicFieldsOnly")       ? ColumnSizing::BasicFieldsOnly
                                                                           : ColumnSizing::Other;
  SizeLiveSectionsColumns(columns, CurrentLiveSectionsLayout(), LiveSectionsTextWidth(), sizing);
  ApplyLiveSectionsColumns(columns);
  ResetSectionColumns(sender);
}

void TfrmMain::ResetSectionColumns(QObject*) {
  GridColumnSet columns = LiveSectionsColumnSet();
  // The namespace is needed: inside the class the plain name finds this member function and hides
  // the free function that does the sizing.
  tarvik::ResetSectionColumns(columns, CurrentLiveSectionsLayout(), LiveSectionsTextWidth());
  ApplyLiveSectionsColumns(columns);
  AlignFastestSplitsColumns();
}

// Cuts the grid back to the 12 base columns, then rebuilds the headers and the widths. Pass the
// reset item as sender: with another one, BuildLiveSectionsColumns leaves the headers as they are.
void TfrmMain::ResetLiveSectionColumns(QObject* sender) {
  sgdLiveSections->SetColCount(12);
  BuildLiveSectionsColumns(sender);
  LiveSectionsColumnSizes(sender);
}

// Loads the columns from the ini file of the chosen layout and settles whether the track counts as
// an oval. The venue code gives the first answer and a ticked layout item overrules it. The caller
// has to realign the best splits afterwards.
void TfrmMain::TemplateColumns() {
  TrackData.Oval = TrackData.Venue == "O" || TrackData.Venue == "I";
  QString base = ChangeFileExt(AppFileName, ".ini");
  // The ini file named after AppFileName comes first, then the one beside the program. If neither
  // exists, the first path stays in use.
  if (!QFileInfo::exists(base)) {
    const QString beside = ChangeFileExt(environment_.programPath, ".ini");
    if (QFileInfo::exists(beside)) base = beside;
  }
  QString fileName = base;
  for (const auto& [name, suffix, oval] : std::initializer_list<std::tuple<const char*, const char*, bool>>{
           {"mnuRaceOval", "_RaceOval.ini", true},
           {"mnuPracticeOval", "_PracticeOval.ini", true},
           {"mnuQualifyingOval", "_QualifyingOval.ini", true},
           {"mnuRaceRoad", "_RaceRoad.ini", false},
           {"mnuPracticeRoad", "_PracticeRoad.ini", false},
           {"mnuQualifyingRoad", "_QualifyingRoad.ini", false},
       }) {
    if (!IsChecked(Item(name))) continue;
    // The suffix replaces the whole extension: with a base of "app.ini", "_RaceRoad.ini" gives
    // "app_RaceRoad.ini". The first ticked item in the list wins, and with none ticked the base
    // file itself is read.
    fileName = ChangeFileExt(base, suffix);
    TrackData.Oval = oval;
    break;
  }
  GridColumnSet columns = LiveSectionsColumnSet();
  ApplyTemplateColumns(columns, IniFile(fileName));
  ApplyLiveSectionsColumns(columns);
}

// Carries the live grid's column layout over to the best splits, then the scroll position. Call it
// after a change to the live columns or to an option that alters the labels.
void TfrmMain::AlignFastestSplitsColumns() {
  const GridColumnSet live = LiveSectionsColumnSet();
  BestSplitsLabels labels;
  labels.TeamDriver = TeamCar.Driver;
  labels.ShowLoss = IsChecked(Item("mnuShowLoss"));
  labels.OnlyDeltas = IsChecked(Item("mnuOnlyDeltas"));
  labels.DiffThreshold = DiffThreshold;
  // The line width must be set before pnlSplitsResize, which counts it into the panel height.
  sgdFastestSplits->SetGridLineWidth(sgdLiveSections->GridLineWidth());
  pnlSplitsResize(nullptr);
  const GridColumnSet best = tarvik::AlignFastestSplitsColumns(live, sgdFastestSplits->Cells(), labels);
  for (int col = 0; col < best.Count(); ++col) sgdFastestSplits->SetColWidth(col, best.Widths[col]);
  sgdLiveSectionsTopLeftChanged();
}

void TfrmMain::sgdLiveSectionsTopLeftChanged() {
  // The best splits keep the live grid's fixed columns and show the same columns after them.
  sgdFastestSplits->SetFixedCols(sgdLiveSections->FixedCols());
  // The range goes before the value because QScrollBar clamps a value to its current maximum: a
  // value of 300 set while the maximum is 200 would end at 200 and leave the grids out of line.
  sgdFastestSplits->FollowScrollRange(sgdLiveSections->horizontalScrollBar()->maximum());
  sgdFastestSplits->horizontalScrollBar()->setValue(sgdLiveSections->horizontalScrollBar()->value());
}

// Does nothing while another tab is in front, so callers may call it freely but cannot count on
// the rows being current until this tab is shown and refreshed.
void TfrmMain::RefreshLiveSections() {
  if (pgMain->currentWidget() != tabPQ) return;
  pnlSplitsResize(nullptr);
  const LiveSectionsRefreshResult result =
      RefreshLiveSectionsGrids(sgdLiveSections->Rows(), LiveSectionsColumnSet(), sgdFastestSplits->Cells(),
                               CurrentLiveSectionsOptions());
  // The refresh worked on a copy of the options, so the menu has to be told; otherwise the next
  // snapshot would carry the old state again.
  if (result.ShowAllCarsSwitchedOn) Item("mnuShowAllLiveSections")->setChecked(true);
  if (!result.BestSplitsError.isEmpty()) setWindowTitle("Error updateFastestSplits");
  // The pit flash and the fresh-value bars change without a text changing.
  sgdLiveSections->viewport()->update();
  sgdFastestSplits->viewport()->update();
}

// Serves both directions of the choice between the session and P1 optimum. A menu item as sender
// passes the choice on to the maps; null means the choice came from elsewhere and stops here,
// which keeps windows from calling each other in a circle.
void TfrmMain::UpdateFastestSplitsMenus(QObject* sender) {
  AlignFastestSplitsColumns();
  RefreshLiveSections();
  // A choice made here (not one a map passed on) reaches the track map and the best splits map.
  if (!sender) return;
  const bool vsP1 = IsChecked(Item("mnuvsP1Optimal"));
  for (TfrmCarTracker* map : {frmCarTracker.data(), BestSplitsMap.data()}) {
    // Either map window may be absent, so a null pointer is skipped and the other one still gets
    // the choice.
    if (!map) continue;
    map->mnuVsP1->setChecked(vsP1);
    map->UpdateMenuItems(nullptr);
  }
}

void TfrmMain::ShowAsSpeed(QObject* sender) {
  const int col = live_sections_pointed_col_;
  // The remembered column can be out of date: after a reset to 12 columns, a remembered 20 no
  // longer exists.
  if (col < 0 || col >= sgdLiveSections->ColCount()) return;
  QString header = sgdLiveSections->Cell(col, 0);
  // The speed state lives in the header text itself. ToggleColumnSpeed edits the local copy, and a
  // false result leaves the grid untouched.
  if (!ToggleColumnSpeed(header)) return;
  sgdLiveSections->SetCell(col, 0, header);
  if (sender == Item("mnuShowColumnAsSpeed")) AlignFastestSplitsColumns();
}

void TfrmMain::SetLiveSectionsFont(QObject* sender) {
  const std::optional<QFont> font = ChooseFont(sgdLiveSections->font());
  if (!font) return;
  sgdLiveSections->setFont(*font);
  // Both grids share one font because the best splits take their widths from the live columns,
  // which are measured in the live grid's font. Both fonts are set before the sizing below reads
  // them.
  sgdFastestSplits->setFont(*font);
  pnlSplitsResize(sender);
  LiveSectionsColumnSizes(sender);
}

// Fixes the height of the best splits grid to its shown rows, leaving the rest of the panel to the
// live grid. It ignores its sender, and does nothing while the panel is not visible, which is why
// the refresh calls it again.
void TfrmMain::pnlSplitsResize(QObject*) {
  if (!pnlSplits || !pnlSplits->isVisible()) return;
  FastestSplitsGrid& grid = *sgdFastestSplits;
  grid.setVisible(!IsChecked(Item("mnuHideFastestSplits")));
  const int height = QFontMetrics(grid.font()).height();
  grid.SetDefaultRowHeight(height);
  grid.SetRowCount(8);
  const BestSplitsRowOptions options{IsChecked(Item("mnuHideTeamCar")), IsChecked(Item("mnuHideDeltaRank")),
                                     IsChecked(Item("mnuHideLiveTeam"))};
  int total = 0;
  for (int row = 0; row < grid.RowCount(); ++row) {
    const int rowHeight = BestSplitsRowHidden(row, options) ? 0 : height;
    grid.SetRowHeight(row, rowHeight);
    // A hidden row still counts its grid line. With a text height of 16 and a line width of 1,
    // eight shown rows give 8 * 17 + 4 = 140; hiding one takes off 16 and gives 124.
    total += rowHeight + grid.GridLineWidth();
  }
  grid.setFixedHeight(total + 4);
}

// Rebuilds the live columns when the track's section count no longer fits them. The expected count
// is 12 base columns plus two for each defined section, so 10 sections need 32; a grid that
// already has that many is left alone, which makes repeated calls cheap.
void TfrmMain::UpdateLiveSectionsForTrack() {
  const QString& code = LiveSessionInfo.SessionCode;
  const int sections = int(DefinedSections().size());
  if (code.isEmpty() || code == "new" || TrackData.LSections + TrackData.TSections <= 0 ||
      sgdLiveSections->ColCount() == 2 * sections + 12) {
    return;
  }
  sgdLiveSections->SetColCount(2 * sections + 12);
  CheckTrackControlLines();
  if (IsChecked(Item("mnuResetonNewSession"))) {
    sgdLiveSections->SetColCount(std::max(2 * sections + 12, 12));
    // Passing the application object as sender is the signal to regenerate the headers. The sizing
    // that follows needs those headers in the grid.
    BuildLiveSectionsColumns(qApp);
    LiveSectionsColumnSizes(nullptr);
  } else {
    TemplateColumns();
  }
  // With a null sender the headers stay as built or loaded above. This marks the speed columns and
  // realigns the best splits, which the template path has not yet done.
  BuildLiveSectionsColumns(nullptr);
}

}  // namespace tarvik
