// The Graphing page: a second control panel for the first graph window. Showing the page copies the
// window's choices into the groups, boxes and edits; using a control clicks the window's own menu
// item, so the window applies it by its rules.
#include <QButtonGroup>
#include <QGridLayout>
#include <QListWidget>

#include "graphs/graph_analysis_form.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/program_forms.h"

namespace tarvik {

namespace {

struct RadioItems {
  const char* name;
  const char* caption;
  QStringList captions;
  QStringList items;
};

const RadioItems kGraphType = {
    "rdoGraphType",
    "Analysis Type",
    {"Laptime Analysis", "Gap Analysis", "Gap On Track Analysis", "Tow Analysis", "Lap - Accumulative",
     "Lap - by Sections", "Section Analysis"},
    {"mnuLapTimeAnalysis", "mnuGapAnalysis", "mnuGapOnTrackAnalysis", "mnuTowAnalysis", "mnuLapDiffAnalysis",
     "mnuLapAnalysis", "mnuSectionAnalysis"}};
const RadioItems kBaseLap = {
    "rdoBaseLap",
    "Base Lap",
    {"P1 Best Lap", "P1 Optimal Lap", "P1 Rolling Lap", "Team Best Lap", "Team Optimal Lap",
     "Team Rolling Lap", "Specific Car/Lap", "Zero"},
    {"mnuBaseLapBestLap", "mnuBaseLapOptimalLap", "mnuBaseLapRollingLap", "mnuBaseLapTeamBestLap",
     "mnuBaseLapTeamOptimalLap", "mnuBaseLapTeamRollingLap", "mnuBaseLapSpecificLap", "mnuBaseLapZero"}};
const RadioItems kCompareLap = {"rdoCompareLap",
                                "Compare Lap",
                                {"Best Lap", "Optimal Lap", "Rolling Lap", "Current Lap", "Specific Lap"},
                                {"mnuCompareBestLap", "mnuCompareOptimalLap", "mnuCompareRollingLap",
                                 "mnuCompareCurrentLap", "mnuCompareSpecificLap"}};
const RadioItems kGapBase = {"rdoGapAnalysisBaseLap",
                             "Gap Analysis Base Lap",
                             {"vs Lap Leader", "vs Current Leader", "vs Specific Car", "vs Average Lap"},
                             {"mnuvsLapLeader", "mnuvsCurrentLeader", "mnuvsSpecificCar", "mnuvsAverageLap"}};

TfrmGraphAnalysis* Graph() { return Forms.frmGraphAnalysis; }

bool Checked(const TfrmGraphAnalysis& graph, const QString& item) {
  return graph.Graph.Options.Has(item) && graph.Graph.Options.Checked(item);
}

bool Visible(const TfrmGraphAnalysis& graph, const QString& item) {
  return graph.Graph.Options.Has(item) && graph.Graph.Options.Visible(item);
}

void ClickGraphItem(const QString& item) {
  if (TfrmGraphAnalysis* graph = Graph()) graph->ClickItem(item);
}

}  // namespace

void TfrmSetup::CreateGraphingPage() {
  tabGraphing = new QWidget;
  tabGraphing->setObjectName("tabGraphing");
  tabGraphing->setToolTip("Graph settings.");
  pgMain->addTab(tabGraphing, "Graphing");
  auto* page = new QGridLayout(tabGraphing);

  int col = 0;
  for (const RadioItems* radio : {&kGraphType, &kBaseLap, &kCompareLap, &kGapBase}) {
    QButtonGroup* buttons = nullptr;
    QGroupBox* group = AddRadioGroup(page, 0, col++, radio->caption, radio->name, radio->captions, buttons);
    graphRadios_.append({group, buttons, radio->items});
    const QStringList items = radio->items;
    const bool analysisType = radio == &kGraphType;
    connect(buttons, &QButtonGroup::idClicked, this, [this, items, analysisType](int item) {
      if (item >= 0 && item < items.size()) ClickGraphItem(items[item]);
      if (analysisType) ShowGraphControls();
    });
  }
  rdoGraphType = graphRadios_[0].group;
  rdoBaseLap = graphRadios_[1].group;
  rdoCompareLap = graphRadios_[2].group;
  rdoGapAnalysisBaseLap = graphRadios_[3].group;

  auto* boxes = new QGridLayout;
  page->addLayout(boxes, 1, 0, 1, 2);
  const struct {
    const char* name;
    const char* caption;
    const char* item;
    bool clicks;
  } boxSpecs[] = {{"ckDriverName", "Driver Name", "mnuChartDriverName", true},
                  {"ckGraphSpeed", "Graph Speed", "mnuGraphAsSpeed", true},
                  {"ckLeaderOnTop", "Leader On Top", "mnuLeaderOnTop", false},
                  {"ckLapBehindLeader", "Lap Behind Leader", "mnuLapBehindLeader", true},
                  {"ckYellowLaps", "Yellow Laps", "mnuYellowLaps", true},
                  {"ckPitStops", "Pit Stops", "mnuPitStops", true},
                  {"ckLapStatus", "Lap Status", "mnuLapStatus", true},
                  {"ckvsTOD", "vs Time Of Day", "mnuvsTimeOfDay", true},
                  {"ckExcludeTow", "Exclude Tow", "mnuExcludeTow", true},
                  {"ckSortByTime", "Sort By Time", "mnuSortByLapTimes", true},
                  {"ckCautionOffSet", "Caution Offset", "mnuCautionOffset", true}};
  int row = 0;
  for (const auto& spec : boxSpecs) {
    auto* box = new QCheckBox(spec.caption);
    box->setObjectName(spec.name);
    boxes->addWidget(box, row % 6, row / 6);
    ++row;
    graphBoxes_.append({box, spec.item, false});
    // "Leader On Top" only shows the window's choice.
    if (spec.clicks)
      connect(box, &QCheckBox::clicked, this, [item = QString(spec.item)] { ClickGraphItem(item); });
  }

  auto* buttons = new QGridLayout;
  page->addLayout(buttons, 1, 2, 1, 2);
  const struct {
    QPushButton** button;
    const char* name;
    const char* caption;
    const char* item;
  } buttonSpecs[] = {
      {&btnShowGraph, "btnShowGraph", "Open Window", nullptr},
      {&btnClearAllCars, "btnClearAllCars", "Clear All Cars", "mnuClearAllCars"},
      {&btnSelectAllCars, "btnSelectAllCars", "Select All Cars", "mnuSelectAllCars"},
      {&btnSelectMyClass, "btnSelectMyClass", "Select My Class", "mnuMyClass"},
      {&btnAddVirtualCar, "btnAddVirtualCar", "Add Virtual Car", "mnuAddVirtualCar"},
      {&btnSetMinMax, "btnSetMinMax", "Set Min/Max", "mnuSetMinMax"},
      {&btnAdvancedOptions, "btnAdvancedOptions", "Advanced Options", "mnuChartEditor"},
      {&btnPrint, "btnPrint", "Print", "mnuPrint"},
      {&btnSaveGraphSettings, "btnSaveGraphSettings", "Save Settings", "mnuSaveChartSettings"},
      {&btnLoadGraphSettings, "btnLoadGraphSettings", "Load Settings", "mnuLoadChartSettings"}};
  row = 0;
  for (const auto& spec : buttonSpecs) {
    QPushButton* button = *spec.button = AddButton(buttons, row % 5, row / 5, spec.caption, spec.name);
    ++row;
    if (spec.item) {
      connect(button, &QPushButton::clicked, this, [item = QString(spec.item)] { ClickGraphItem(item); });
    } else {
      connect(button, &QPushButton::clicked, this, [] {
        if (TfrmGraphAnalysis* graph = Graph()) {
          graph->show();
          graph->raise();
        }
      });
    }
  }

  auto* edits = new QGridLayout;
  page->addLayout(edits, 2, 0, 1, 2);
  edtLineWidth = CommitEdit(AddEdit(edits, 0, 0, "Line Width", "edtLineWidth"), [this] {
    TfrmGraphAnalysis* graph = Graph();
    const std::optional<int32_t> width = TryStrToInt(edtLineWidth->text().trimmed());
    if (!graph || !width) return;
    graph->Graph.LineWidth = *width;
    graph->setLineWidth(QString());
  });
  edtPointSize = CommitEdit(AddEdit(edits, 1, 0, "Point Size", "edtPointSize"), [this] {
    TfrmGraphAnalysis* graph = Graph();
    const std::optional<int32_t> size = TryStrToInt(edtPointSize->text().trimmed());
    if (!graph || !size) return;
    graph->Graph.PointSize = *size;
    graph->setPointSize(QString());
  });
  edtMaxLaps = CommitEdit(AddEdit(edits, 2, 0, "Max Laps", "edtMaxLaps"), [this] {
    TfrmGraphAnalysis* graph = Graph();
    const std::optional<int32_t> laps = TryStrToInt(edtMaxLaps->text().trimmed());
    if (!graph || !laps) return;
    graph->Graph.MaxLapsToGraph = *laps;
    graph->toggleChartMenuItem(QString());
  });

  SectionList = new QListWidget;
  SectionList->setObjectName("SectionList");
  SectionList->setToolTip("Section to analyze");
  page->addWidget(SectionList, 2, 2, 1, 2);
  connect(SectionList, &QListWidget::itemClicked, this, [this] { selectSection(SectionList); });
  page->setRowStretch(3, 1);
}

void TfrmSetup::tabGraphingShow(QObject*) {
  const TfrmGraphAnalysis* graph = Graph();
  if (!graph) {
    graphRadios_[0].buttons->button(0)->setChecked(true);
    return;
  }
  for (const GraphRadio& radio : graphRadios_) {
    qsizetype chosen = 0;
    for (qsizetype i = radio.items.size() - 1; i >= 0; --i) {
      if (Checked(*graph, radio.items[i])) chosen = i;
    }
    radio.buttons->button(int(chosen))->setChecked(true);
  }
  edtLineWidth->setText(QString::number(graph->Graph.LineWidth));
  edtPointSize->setText(QString::number(graph->Graph.PointSize));
  edtMaxLaps->setText(QString::number(graph->Graph.MaxLapsToGraph));
  for (const MirroredItem& box : graphBoxes_) box.box->setChecked(Checked(*graph, box.item));

  QStringList checkedSections;
  for (const ChartItem* section : graph->Graph.Options.Children("mnuSelectSection")) {
    if (section->Checked) checkedSections << section->Caption;
  }
  for (const TSectionData& section : TrackData.SectionList) {
    if (section.SectionType.contains(u'P')) continue;
    QList<QListWidgetItem*> found = SectionList->findItems(section.Alias, Qt::MatchExactly);
    QListWidgetItem* item = found.isEmpty() ? new QListWidgetItem(section.Alias, SectionList) : found.first();
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    if (found.isEmpty()) item->setCheckState(Qt::Unchecked);
    if (checkedSections.contains(section.Alias)) item->setCheckState(Qt::Checked);
  }
  ShowGraphControls();
}

void TfrmSetup::ShowGraphControls() {
  const TfrmGraphAnalysis* graph = Graph();
  if (!graph) return;
  for (const MirroredItem& box : graphBoxes_) box.box->setVisible(Visible(*graph, box.item));
  rdoBaseLap->setVisible(Visible(*graph, "mnuSelectBaseLap"));
  rdoCompareLap->setVisible(Visible(*graph, "mnuSelectLap"));
  edtMaxLaps->setVisible(Visible(*graph, "mnuMaxLaps"));
  btnSetMinMax->setVisible(Visible(*graph, "mnuSetMinMax"));
  const bool gap = Checked(*graph, "mnuGapAnalysis");
  rdoGapAnalysisBaseLap->setVisible(gap);
  btnAddVirtualCar->setVisible(gap);
  SectionList->setVisible(Checked(*graph, "mnuSectionAnalysis"));
}

void TfrmSetup::selectSection(QObject*) {
  const QListWidgetItem* current = SectionList->currentItem();
  for (int i = 0; i < SectionList->count(); ++i) {
    QListWidgetItem* item = SectionList->item(i);
    item->setCheckState(item == current ? Qt::Checked : Qt::Unchecked);
  }
  if (TfrmGraphAnalysis* graph = Graph(); graph && current) {
    for (const ChartItem* section : graph->Graph.Options.Children("mnuSelectSection")) {
      if (section->Caption == current->text()) {
        graph->ClickItem(section->Name);
        return;
      }
    }
  }
  ShowMessage("Section not found.");
}

}  // namespace tarvik
