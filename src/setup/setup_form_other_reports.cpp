// The Reports page's time card, lap chart, running order and pit stop analysis pages. The time card
// page acts on every open time card at once and shows the first one's options.
#include <QGridLayout>

#include "graphs/lap_chart_form.h"
#include "reports/time_card_form.h"
#include "setup/setup_form.h"
#include "shell/program_forms.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/running_order_form.h"

namespace tarvik {

namespace {

QList<TfrmTimeCard*> OpenTimeCards() {
  QList<TfrmTimeCard*> cards;
  for (const QPointer<TfrmTimeCard>& card : TimeCardWindows) {
    if (card) cards << card.data();
  }
  return cards;
}

}  // namespace

void TfrmSetup::CreateOtherReportPages() {
  CreateTimeCardPage();

  ReportPage& f8 = AddReportPage(pgReports, tabF8, "tabF8", "F8 - Lap Chart");
  AddReportButtons(f8, "btnF8",
                   {WindowOf(&ProgramForms::frmLapChart), "mnuLapChart",
                    ItemOf(&ProgramForms::frmLapChart, &TfrmLapChart::mnuSaveCSV),
                    ItemOf(&ProgramForms::frmLapChart, &TfrmLapChart::mnuCopytoClipboard),
                    ItemOf(&ProgramForms::frmLapChart, &TfrmLapChart::mnuPrint),
                    ItemOf(&ProgramForms::frmLapChart, &TfrmLapChart::mnuSetFont)});

  ReportPage& f9 = AddReportPage(pgReports, tabF9, "tabF9", "F9 - Running Order");
  AddReportBox(f9, "ckF9ShowDetails", "Show Details", "Show line crossing details ",
               ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuShowDetails));
  AddReportBox(f9, "ckF9HighlightGap", "Highlight Gap",
               "Highlight when Gap between cars are less than the set amount",
               ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuHighlightGap));
  AddReportBox(f9, "ckF9ShadedRows", "Shaded Rows", "Shade even/odd rows",
               ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuShadedRows));
  ReportCommands running{WindowOf(&ProgramForms::frmRunningOrder),
                         "mnuRunningOrder",
                         ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuSaveCSV),
                         {},
                         ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuPrint),
                         ItemOf(&ProgramForms::frmRunningOrder, &TfrmRunningOrder::mnuFont)};
  running.hideOpenWhileShown = false;
  AddReportButtons(f9, "btnF9", running);

  ReportPage& sf2 = AddReportPage(pgReports, tabSF2, "tabSF2", "SF2 - Pit Stop Report");
  AddReportBox(sf2, "ckSF2ShowAllCompetitors", "Show All Competitors",
               "Show All Competitors even if a subset is selected.",
               ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuShowAllCars));
  AddReportBox(sf2, "ckSF2CarColorRows", "Car Color Rows", "Shade rows using specified Car colors",
               ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuCarColorRows));
  AddReportBox(sf2, "ckSF2TimeLostVsLeader", "Time Lost versus Leader",
               "Calculate Time Lost vs Leader (In Lap+Out Lap - 2xLeader Laps) instead of vs Individual laps",
               ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuTimelostvsLeader));
  AddReportBox(sf2, "ckSF2LogicalSections", "Show All Logical Sections",
               "Include all Logical Sections, not just standard Pit Stop sections",
               ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuShowAllLogicalSections));
  AddReportBox(sf2, "ckSF2PostPitLaptimes", "Show Post Pit Laptimes", "Display Pit Pit Laptimes",
               ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuShowPostPitLaptimes));
  auto* baseLapTime = new QPushButton("Set Base Laptime");
  baseLapTime->setObjectName("btnSF2BaseLapTime");
  baseLapTime->setToolTip(
      "Set Base Laptime for calculating Time Lost (instead of versus leader or versus individual laps)");
  sf2.grid->addWidget(baseLapTime, 0, 2);
  connect(baseLapTime, &QPushButton::clicked, this, [] {
    if (Forms.frmPitStopAnalysis) Forms.frmPitStopAnalysis->mnuSetBaseLaptime->trigger();
  });
  ReportCommands pits{WindowOf(&ProgramForms::frmPitStopAnalysis),
                      "mnuPitStopAnalysis",
                      ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuSaveCSV),
                      ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuCopyToClipboard),
                      ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuPrint),
                      ItemOf(&ProgramForms::frmPitStopAnalysis, &TfrmPitStopAnalysis::mnuSetFont)};
  pits.beforeSave = [] {
    if (Forms.frmPitStopAnalysis) Forms.frmPitStopAnalysis->RefreshPitStops();
  };
  AddReportButtons(sf2, "btnSF2", pits);
}

void TfrmSetup::CreateTimeCardPage() {
  ReportPage& f6 = AddReportPage(pgReports, tabF6, "tabF6", "F6 - Timecards");
  auto* title = new QLabel("Sections to Display");
  title->setObjectName("labSectionsToDisplayOnTimeCard");
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  f6.grid->addWidget(title, 0, 0);
  const TimeCardBox boxes[] = {
      {"ckF6TrackSections", "Track Sections (Sn/Tn)", "", &TfrmTimeCard::mnuTrackSections, false, true},
      {"ckF6IntermediateSections", "Intermediates (In)", "", &TfrmTimeCard::mnuIntermediateSections, false,
       true},
      {"ckF6LogicalSections", "Logical Sections (Ln)", "", &TfrmTimeCard::mnuLogicalSections, false, true},
      {"ckF6PitSections", "Pit Sections (Pn/Pxx)", "", &TfrmTimeCard::mnuPitSections, false, true},
      {"ckF6SpeedTraps", "Speed Traps", "", &TfrmTimeCard::mnuTrackTrapSections, false, true},
      {"ckF6CustomSections", "Custom Sections", "", &TfrmTimeCard::mnuCustomSections, false, true},
      {"ckF6Weather", "Weather data", "", &TfrmTimeCard::mnuWeather, false, true},
      {"ckF6LiveUpdate", "Live Update", "Update automatically after each lap", &TfrmTimeCard::mnuLiveUpdate,
       true, true},
      {"ckF6IncludeInvalidatedLaps", "Include Invalidated Laps", "Include Invalidated Laps",
       &TfrmTimeCard::mnuIncludeInvalid, false, true},
      {"ckF6ExcludeTowLaps", "Exclude Tow Laps", "Exclude Tow Laps", &TfrmTimeCard::mnuExcludeTowLaps, false,
       true},
      {"ckF6CarColorRows", "Car Color Rows", "Shade rows using specified Car colors",
       &TfrmTimeCard::mnuCarColorRows, false, false},
      {"ckF6ShowAsSpeed", "Show As Speed", "Show section times as speed", &TfrmTimeCard::mnuShowSpeed, true,
       false}};
  int row = 1;
  for (const TimeCardBox& spec : boxes) {
    auto* box = new QCheckBox(spec.caption);
    box->setObjectName(spec.name);
    box->setToolTip(spec.tooltip);
    f6.grid->addWidget(box, row % 9, row / 9);
    ++row;
    timeCardBoxes_.append({box, spec});
    connect(box, &QCheckBox::clicked, this, [box, spec] {
      for (TfrmTimeCard* card : OpenTimeCards()) {
        (card->*spec.item)->setChecked(box->isChecked());
        if (spec.rebuild)
          card->UpdateMenuItem();
        else
          card->ResetColumns();
      }
    });
  }
  auto* apply = new QPushButton("Apply To All TimeCards");
  apply->setObjectName("btnF6ApplyToAllTimeCards");
  apply->setToolTip("Apply settings to all Time Cards");
  f6.grid->addWidget(apply, 0, 2);
  connect(apply, &QPushButton::clicked, this, [this] { btnF6ApplyToAllTimeCardsClick(nullptr); });
  auto* font = new QPushButton("Font");
  font->setObjectName("btnF6Font");
  f6.grid->addWidget(font, 1, 2);
  connect(font, &QPushButton::clicked, this, [] {
    for (TfrmTimeCard* card : OpenTimeCards()) card->mnuSetFont->trigger();
  });
  f6.grid->setRowStretch(10, 1);
  f6.grid->setColumnStretch(3, 1);
}

void TfrmSetup::tabF6Show(QObject*) {
  const QList<TfrmTimeCard*> cards = OpenTimeCards();
  if (cards.isEmpty()) return;
  for (const auto& [box, spec] : timeCardBoxes_) {
    if (spec.mirrored) box->setChecked((cards.first()->*spec.item)->isChecked());
  }
}

void TfrmSetup::btnF6ApplyToAllTimeCardsClick(QObject*) {
  for (TfrmTimeCard* card : OpenTimeCards()) {
    for (const auto& [box, spec] : timeCardBoxes_) {
      if (spec.mirrored) (card->*spec.item)->setChecked(box->isChecked());
    }
    card->ResetColumns();
  }
}

void TfrmSetup::tabF9Show(QObject*) { MirrorReportPage(tabF9); }

void TfrmSetup::tabSF2Show(QObject*) {
  if (Forms.frmPitStopAnalysis) MirrorReportPage(tabSF2);
}

}  // namespace tarvik
