// The main page's layout: the top panel (the track map panel with its two banners beside the results
// panel) above the inner page control and the announcement list, the results grid's pop-up menu with
// the option items the grid reads, and the window's height held to the screen.
#include <QActionGroup>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/widgets/edge_dock.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/menu_command.h"
#include "grids/session_results_grid.h"
#include "platform/ini_file.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

// The announcement list shows this many lines unless the settings say otherwise.
constexpr int kAnnouncementLines = 4;

QLabel* NewBanner(QWidget* parent, const char* name, const QString& text) {
  auto* banner = new QLabel(text, parent);
  banner->setObjectName(name);
  banner->setAutoFillBackground(true);
  banner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // An alarm or announcement is shown whole, on as many lines as the panel needs.
  banner->setWordWrap(true);
  return banner;
}

}  // namespace

void TfrmMain::BuildLayout() {
  pgMaster = new QTabWidget(this);
  pgMaster->setObjectName("pgMaster");
  pgMaster->setTabPosition(QTabWidget::South);
  tabDefault = new QWidget(pgMaster);
  tabDefault->setObjectName("tabDefault");
  pgMaster->addTab(tabDefault, "Main");

  splLiveSplits = new QSplitter(Qt::Vertical, tabDefault);
  splLiveSplits->setObjectName("splLiveSplits");
  splLiveSplits->setChildrenCollapsible(false);
  pnlTop = new QWidget(splLiveSplits);
  pnlTop->setObjectName("pnlTop");
  splSessionResults = new QSplitter(Qt::Horizontal, pnlTop);
  splSessionResults->setObjectName("splSessionResults");
  // A window docked beside the results takes the right end.
  MakeRightEdgeHolder(*pnlTop, *splSessionResults);

  // The track map panel: the embedded map image between the in-pit banner (top) and the
  // announcement banner (bottom).
  pnlTrackMap = new QWidget(splSessionResults);
  pnlTrackMap->setObjectName("pnlTrackMap");
  pnlTrackMap->setMinimumWidth(kMapPanelMinimumWidth);
  txtCarsInPit = NewBanner(pnlTrackMap, "txtCarsInPit", "CARS IN PIT:");
  imgTrackmap = new QLabel(pnlTrackMap);
  imgTrackmap->setObjectName("imgTrackmap");
  imgTrackmap->setAlignment(Qt::AlignCenter);
  txtAnnouncements = NewBanner(pnlTrackMap, "txtAnnouncements", {});
  // Transfer and relay texts are longer than the panel is wide: they wrap rather than being cut.
  txtAnnouncements->setWordWrap(true);
  // The linear map docks at the map's right edge; the splitter between them shows while it is docked.
  splLinearMap = new QSplitter(Qt::Horizontal, pnlTrackMap);
  splLinearMap->setObjectName("splLinearMap");
  splLinearMap->setHandleWidth(3);
  splLinearMap->setChildrenCollapsible(false);
  splLinearMap->addWidget(imgTrackmap);
  pnlRightSide = new QTabWidget(splLinearMap);
  pnlRightSide->setObjectName("pnlRightSide");
  pnlRightSide->tabBar()->hide();
  pnlRightSide->hide();
  splLinearMap->addWidget(pnlRightSide);
  splLinearMap->setStretchFactor(0, 1);
  splLinearMap->setStretchFactor(1, 0);
  auto* mapLayout = new QVBoxLayout(pnlTrackMap);
  mapLayout->setContentsMargins(0, 0, 0, 0);
  mapLayout->setSpacing(0);
  mapLayout->addWidget(txtCarsInPit);
  mapLayout->addWidget(splLinearMap, 1);
  mapLayout->addWidget(txtAnnouncements);

  pnlSessionResults = new QWidget(splSessionResults);
  pnlSessionResults->setObjectName("pnlSessionResults");
  pnlSessionResults->setMinimumSize(240, 160);
  sgdSessionResults = new SessionResultsGrid(pnlSessionResults);
  auto* resultsLayout = new QVBoxLayout(pnlSessionResults);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  resultsLayout->addWidget(BuildStatusPanel(pnlSessionResults));
  resultsLayout->addWidget(sgdSessionResults);
  splSessionResults->setStretchFactor(0, 0);
  splSessionResults->setStretchFactor(1, 1);
  splSessionResults->setSizes({260, 1000});

  pgMain = new QTabWidget(splLiveSplits);
  pgMain->setObjectName("pgMain");
  pgMain->setMinimumSize(512, 80);
  BuildLiveSectionsTab();
  // The top panel keeps its height when the window grows; the grids below take the rest.
  splLiveSplits->setStretchFactor(0, 0);
  splLiveSplits->setStretchFactor(1, 1);

  lstAnnouncements = new QListWidget(tabDefault);
  lstAnnouncements->setObjectName("lstAnnouncements");
  lstAnnouncements->setFixedHeight(QFontMetrics(lstAnnouncements->font()).lineSpacing() * kAnnouncementLines +
                                   2 * lstAnnouncements->frameWidth() + 4);
  auto* layout = new QVBoxLayout(tabDefault);
  layout->addWidget(splLiveSplits, 1);
  layout->addWidget(lstAnnouncements);
  pnlClient = new QWidget(this);
  pnlClient->setObjectName("pnlClient");
  MakeRightEdgeHolder(*pnlClient, *pgMaster);
  splRunningOrder = new EdgeSplitter(pnlClient);
  splRunningOrder->setObjectName("splRunningOrder");
  setCentralWidget(pnlClient);

  sgdSessionResults->txtCarsInPit = txtCarsInPit;
  sgdSessionResults->txtAnnouncements = txtAnnouncements;
  BuildResultsMenu();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LimitHeightToWorkArea(*this);
}

void TfrmMain::ApplyDefaultPanelSizes(const IniFile& ini) {
  if (!ini.ValueExists("Layout", "MapWidth")) {
    const int map = std::max(kMapPanelMinimumWidth, width() * 3 / 10);
    splSessionResults->setSizes({map, std::max(width() - map, 0)});
  }
  if (!ini.ValueExists("Layout", "TopHeight")) {
    const int top = height() * 45 / 100;
    splLiveSplits->setSizes({top, std::max(height() - top, 0)});
  }
}

void TfrmMain::BuildResultsMenu() {
  ppmSessionResults = new QMenu(this);
  ppmSessionResults->setObjectName("ppmSessionResults");
  // An option item checks itself when clicked; toggleMenuItem applies it (InstallOptionItems).
  const auto option = [this](QMenu* menu, const char* name, const char* caption, bool checked) {
    AddItem(menu, name, caption, true)->setChecked(checked);
  };
  QAction* refresh = AddItem(ppmSessionResults, "mnuRefresh", "Refresh");
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refresh, &QAction::triggered, this, [this, refresh] { refreshGrids(refresh); });
  QAction* refreshAll = AddItem(ppmSessionResults, "mnuRefreshAll", "Refresh All");
  refreshAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
  refreshAll->setToolTip("Reset Results Columns");
  connect(refreshAll, &QAction::triggered, this, [this, refreshAll] { refreshGrids(refreshAll); });
  addAction(refresh);  // the shortcuts work anywhere in the main window
  addAction(refreshAll);
  ppmSessionResults->addSeparator();
  option(ppmSessionResults, "mnuGridborders", "Grid borders", true);
  option(ppmSessionResults, "mnuShadeRows", "Shade Rows", true);
  option(ppmSessionResults, "mnuHeatMap", "Heat Map", false);
  option(ppmSessionResults, "mnuSortScoreboard", "Sort Scoreboard", false);
  option(ppmSessionResults, "mnuSortbyQRank", "Sort by QRank", false);
  option(ppmSessionResults, "mnuSortByNTR", "Sort By Non-Tow Rank", false);
  option(ppmSessionResults, "mnuFullName", "Full Name", true);
  option(ppmSessionResults, "mnuResultsShowAsSpeed", "Show As Speed", false);
  option(ppmSessionResults, "mnuLiveGapOnTrack", "LiveGapOnTrack", false);
  option(ppmSessionResults, "mnuIncludeTowCar", "Include Tow Car", false);
  option(ppmSessionResults, "mnuFlipwithTrackMap", "Flip with Track Map", false);
  AddItem(ppmSessionResults, "mnuResultsFont", "Font");
  // The lap-time-remaining modes check themselves as one radio group; the grid reads them at its
  // next refresh.
  QMenu* remaining = ppmSessionResults->addMenu("Lap Time Remaining");
  auto* modes = new QActionGroup(this);
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"mnuLTR_AverageLap", "Average Lap"},
           {"mnuLTR_BestLap", "Best Lap"},
           {"mnuLTR_LastLap", "Last Lap"},
           {"mnuLTR_P1AverageLap", "P1 Average Lap"},
           {"mnuLTR_P1BestLap", "P1 Best Lap"},
           {"mnuLTR_P1LastLap", "P1 Last Lap"},
       }) {
    modes->addAction(AddItem(remaining, name, caption, true));
  }
  Item("mnuLTR_AverageLap")->setChecked(true);
  // One check item per class, captioned with the class name, is added here as classes appear.
  mnuClasses = ppmSessionResults->addMenu("Classes");
  mnuClasses->menuAction()->setObjectName("mnuClasses");
  items_.insert("mnuClasses", mnuClasses->menuAction());

  sgdSessionResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sgdSessionResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupOn(*ppmSessionResults, *sgdSessionResults,
            sgdSessionResults->viewport()->mapTo(sgdSessionResults, at));
  });
  connect(sgdSessionResults, &SessionResultsGrid::QualifyingLapSortSwitchedOff, this,
          [this] { Item("mnuSortByQRankPlus")->setChecked(false); });
  BuildGridCommandItems();
  BuildTimingPromptItems(BarMenu("Options"));
  BuildResultsOutputItems(BarMenu("File"), BarMenu("Options"), BarMenu("Help"));
}

}  // namespace tarvik
