// The Live Sections page: the options of the main window's live sections grid and of the best splits
// grid above it, each box a mirror of one of their popup menu items.
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "grids/live_sections_grid.h"
#include "model/model_globals.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

const char* const kDeltaItems[] = {"mnuVsBS", "mnuVsBL", "mnuVsP1"};
const char* const kFastestSplitsItems[] = {"mnuvsOptimal", "mnuvsP1Optimal"};

}  // namespace

QGroupBox* TfrmSetup::AddRadioGroup(QGridLayout* grid, int row, int col, const QString& caption,
                                    const char* name, const QStringList& items, QButtonGroup*& buttons) {
  auto* group = new QGroupBox(caption);
  group->setObjectName(name);
  auto* layout = new QVBoxLayout(group);
  buttons = new QButtonGroup(group);
  for (int i = 0; i < items.size(); ++i) {
    auto* item = new QRadioButton(items[i]);
    buttons->addButton(item, i);
    layout->addWidget(item);
  }
  grid->addWidget(group, row, col);
  return group;
}

void TfrmSetup::CreateLiveSectionsPage() {
  tabLiveSections = new QWidget;
  tabLiveSections->setObjectName("tabLiveSections");
  pgMain->addTab(tabLiveSections, "Live Sections");
  auto* page = new QGridLayout(tabLiveSections);

  auto* sections = new QGroupBox("Sections to Display");
  auto* sectionsGrid = new QGridLayout(sections);
  page->addWidget(sections, 0, 0, 2, 1);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    const char* item;
  } sectionBoxes[] = {{&ckTrackSections, "ckTrackSections", "Track Sections (Sn/Tn)", "mnuSnTn"},
                      {&ckIntermediateSections, "ckIntermediateSections", "Intermediates (In)", "mnuIn"},
                      {&ckLogicalSections, "ckLogicalSections", "Logical Sections (Ln)", "mnuLn"},
                      {&ckPitSections, "ckPitSections", "Pit Sections (Pn/Pxx)", "mnuPn"},
                      {&ckSpeedSections, "ckSpeedSections", "Speed Traps", "mnuSpeedSections"},
                      {&ckCustomSections, "ckCustomSections", "Custom Sections", "mnuCustomSections"},
                      {&ckTelemetryFields, "ckTelemetryFields", "Telemetry Fields", "mnuTelemetry"}};
  int row = 0;
  for (const auto& b : sectionBoxes) {
    *b.box = MirrorBox(sectionsGrid, row++, 0, b.caption, b.item);
    (*b.box)->setObjectName(b.name);
    liveSectionMirrors_.append({*b.box, b.item, false});
  }

  auto* options = new QGroupBox("Live Sections Options");
  auto* optionsGrid = new QGridLayout(options);
  page->addWidget(options, 0, 1, 2, 1);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    const char* item;
  } optionBoxes[] = {
      {&ckResetOnNewSession, "ckResetOnNewSession", "Reset on New Session", "mnuResetonNewSession"},
      {&ckBasicFieldsOnly, "ckBasicFieldsOnly", "Basic Fields Only", "mnuBasicFieldsOnly"},
      {&ckByTrackPosition, "ckByTrackPosition", "Sort By Track Position", "mnuLiveSectionsByTrackPosition"},
      {&ckClearSectionsOnNewLap, "ckClearSectionsOnNewLap", "Clear Sections on New Lap",
       "mnuClearSectionsonNewLap"},
      {&ckLiveSectionShowAllCars, "ckLiveSectionShowAllCars", "Show All Cars", "mnuShowAllLiveSections"},
      {&ckHideDeltas, "ckHideDeltas", "Hide Deltas", "mnuHideDeltas"},
      {&ckOnlyDeltas, "ckOnlyDeltas", "Only Deltas", "mnuOnlyDeltas"},
      {&ckUseProjForP1, "ckUseProjForP1", "± P1 = Proj - P1 Time", "mnuUseProjTimeForP1"}};
  row = 0;
  for (const auto& b : optionBoxes) {
    *b.box = MirrorBox(optionsGrid, row++, 0, b.caption, b.item);
    (*b.box)->setObjectName(b.name);
    liveSectionMirrors_.append({*b.box, b.item, false});
  }
  // Show As Speed flips its item, whatever the box shows; the refresh that follows sets the box.
  ckLiveSectionShowAsSpeed = new QCheckBox("Show As Speed");
  ckLiveSectionShowAsSpeed->setObjectName("ckLiveSectionShowAsSpeed");
  optionsGrid->addWidget(ckLiveSectionShowAsSpeed, row++, 0);
  connect(ckLiveSectionShowAsSpeed, &QCheckBox::clicked, this, [this] {
    if (QAction* item = MainItem("mnuAllAsSpeed")) item->trigger();
  });
  liveSectionMirrors_.append({ckLiveSectionShowAsSpeed, "mnuAllAsSpeed", false});
  rdoDeltaCalculation =
      AddRadioGroup(optionsGrid, row, 0, "Delta Calculation", "rdoDeltaCalculation",
                    {"Delta vs. Session Best Splits", "Delta vs. Personal Best Lap", "Delta vs. P1 Best Lap"},
                    rdoDeltaCalculationItems);
  connect(rdoDeltaCalculationItems, &QButtonGroup::idClicked, this, &TfrmSetup::setDeltaCalculation);

  auto* fastest = new QGroupBox("Fastest Splits Options");
  auto* fastestGrid = new QGridLayout(fastest);
  page->addWidget(fastest, 0, 2);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    const char* hideItem;
  } splitBoxes[] = {
      {&ckShowFastestSplits, "ckShowFastestSplits", "Fastest Splits Table", "mnuHideFastestSplits"},
      {&ckShowTeamCar, "ckShowTeamCar", "Team Car Comparisons", "mnuHideTeamCar"},
      {&ckShowDeltaRank, "ckShowDeltaRank", "Delta Rank", "mnuHideDeltaRank"},
      {&ckShowTeamCurrentLap, "ckShowTeamCurrentLap", "Team Current Lap Row", "mnuHideLiveTeam"}};
  row = 0;
  for (const auto& b : splitBoxes) {
    QCheckBox* box = *b.box = new QCheckBox(b.caption);
    box->setObjectName(b.name);
    fastestGrid->addWidget(box, row++, 0);
    const char* hideItem = b.hideItem;
    connect(box, &QCheckBox::clicked, this, [this, box, hideItem] {
      QAction* item = MainItem(hideItem);
      if (!item) return;
      item->setChecked(!box->isChecked());
      main_->pnlSplitsResize(box);
    });
    liveSectionMirrors_.append({box, hideItem, true});
  }
  rdoFastestSplits = AddRadioGroup(fastestGrid, row, 0, "Best Splits Comparison", "rdoFastestSplits",
                                   {"vs Session Optimal", "vs P1 Optimal"}, rdoFastestSplitsItems);
  connect(rdoFastestSplitsItems, &QButtonGroup::idClicked, this, &TfrmSetup::setFastestSplits);

  auto* numbers = new QGridLayout;
  page->addLayout(numbers, 1, 2);
  edtLiveSectionDigits = FieldEdit(AddEdit(numbers, 0, 0, "Live Section Digits", "edtLiveSectionDigits"));
  edtLiveSectionDigits->setToolTip("Number of digits (Precision) to display in Live Sections table");
  labLiveSectionsFont = AddLabel(numbers, 1, 0, "Live Sections Font", "labLiveSectionsFont");
  OnDoubleClick(labLiveSectionsFont, [this] { SetLiveSectionsFont(labLiveSectionsFont); });
  labLiveSectionsDeltaColors = AddLabel(
      numbers, 2, 0, "Delta Colors also used by Track Map. Set on Track Tab.", "labLiveSectionsDeltaColors");
  labLiveSectionsDeltaColors->setWordWrap(true);
  OnDoubleClick(labLiveSectionsDeltaColors, [this] { pgMain->setCurrentWidget(tabTrackmap); });
  page->setRowStretch(2, 1);
}

void TfrmSetup::RefreshLiveSections() {
  for (const MirroredItem& mirror : liveSectionMirrors_) {
    if (const QAction* item = MainItem(mirror.item))
      mirror.box->setChecked(item->isChecked() != mirror.inverted);
  }
  ckTelemetryFields->setChecked(false);
  ckTelemetryFields->hide();
  for (int i = 0; i < 3; ++i) {
    const QAction* item = MainItem(kDeltaItems[i]);
    if (item && item->isChecked()) rdoDeltaCalculationItems->button(i)->setChecked(true);
  }
  const QAction* vsOptimal = MainItem(kFastestSplitsItems[0]);
  rdoFastestSplitsItems->button(vsOptimal && vsOptimal->isChecked() ? 0 : 1)->setChecked(true);
  edtLiveSectionDigits->setText(QString::number(LiveSectionDigits));
  if (main_ && main_->sgdLiveSections) labLiveSectionsFont->setFont(main_->sgdLiveSections->font());
}

void TfrmSetup::setDeltaCalculation(int item) {
  if (!main_) return;
  if (item >= 0 && item < 3) MainItem(kDeltaItems[item])->setChecked(true);
  main_->toggleMenuItem(rdoDeltaCalculation);
}

void TfrmSetup::setFastestSplits(int item) {
  if (!main_) return;
  if (item >= 0 && item < 2) MainItem(kFastestSplitsItems[item])->setChecked(true);
  main_->UpdateFastestSplitsMenus(rdoFastestSplits);
}

void TfrmSetup::SetLiveSectionsFont(QObject* sender) {
  if (!main_) return;
  main_->SetLiveSectionsFont(sender);
  RefreshSettings();
}

}  // namespace tarvik
