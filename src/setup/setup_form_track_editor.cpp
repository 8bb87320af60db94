// The Track Editor page: the track's timelines and sections in tables, the control lines and special
// sections, custom sections, the physical sections derived from the timelines, and the save that
// rebuilds the track and writes it beside the map and into the session database.
#include <QButtonGroup>
#include <QGridLayout>
#include <QHeaderView>
#include <QRadioButton>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/section_crossings.h"
#include "model/track_configuration.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// Builds the Track Editor page, fills it from the track model and hands its texts back to the
// model. The tables and edits hold only text: tabTrackEditorShow writes them from TrackData and
// the session's globals, and SaveTrackConfiguration collects them for SaveTrackTable to check.
// Adding or deleting a section changes the model, then StoreTrack writes it out and refills the
// page, and the section times of the cars are regenerated last. ActiveRow links the sections table
// with its popup menu: a press or the menu request sets it, and the delete and disable actions
// read it.
QTableWidget* Table(const QStringList& header, const char* name) {
  auto* table = new QTableWidget(1, int(header.size()));
  table->setObjectName(name);
  table->setHorizontalHeaderLabels(header);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return table;
}

void Fill(QTableWidget* table, const QList<QStringList>& rows) {
  // One row stays even without data, so an empty list gives a single blank row. Clearing the
  // contents is what blanks it, as a row that remains keeps its items.
  table->setRowCount(std::max<int>(rows.size(), 1));
  table->clearContents();
  for (int r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < rows[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
  }
}

}  // namespace

void TfrmSetup::CreateTrackEditorPage() {
  tabTrackEditor = new QWidget;
  tabTrackEditor->setObjectName("tabTrackEditor");
  pgMain->addTab(tabTrackEditor, "Track Editor");
  auto* page = new QHBoxLayout(tabTrackEditor);
  auto* edits = new QGridLayout;
  page->addLayout(edits);
  edtTrackName = AddEdit(edits, 0, 0, "Name", "edtTrackName");
  edtTrackVenue = AddEdit(edits, 1, 0, "Venue", "edtTrackVenue");
  edtTrackLength = AddEdit(edits, 2, 0, "Length (miles)", "edtTrackLength");
  // The caption is fetched back from its grid cell because tabTrackEditorShow changes it between
  // km and miles. This relies on AddEdit putting the label at row 2, column 0.
  labTrackLength = qobject_cast<QLabel*>(edits->itemAtPosition(2, 0)->widget());
  edtControlLine = AddEdit(edits, 3, 0, "Finish (SF)", "edtControlLine");
  edtControlLine->setToolTip("Finish Line label. VERY IMPORTANT.");
  edtPitControlLine = AddEdit(edits, 4, 0, "Pit (SFP)", "edtPitControlLine");
  edtStartLine = AddEdit(edits, 5, 0, "Start (SF)", "edtStartLine");
  edtBlendLine = AddEdit(edits, 6, 0, "Blend Pit", "edtBlendLine");
  edtBlendTrack = AddEdit(edits, 7, 0, "Blend Track", "edtBlendTrack");
  edtStintStart = AddEdit(edits, 8, 0, "Stint Start", "edtStintStart");
  edtStintEnd = AddEdit(edits, 9, 0, "Stint End", "edtStintEnd");
  edtPitInCommit = AddEdit(edits, 10, 0, "Pit In Commit", "edtPitInCommit");
  edtPitLane = AddEdit(edits, 11, 0, "Pit Lane", "edtPitLane");
  edtInLap = AddEdit(edits, 12, 0, "In Lap", "edtInLap");
  edtOutLap = AddEdit(edits, 13, 0, "Out Lap", "edtOutLap");
  edtTowTimeLines = AddEdit(edits, 14, 0, "Tow Timelines", "edtTowTimeLines");
  edtTowTimeLines->setToolTip("Timelines in include in Tow Filter calculations (blank for all timelines)");
  // A double click offers the usual list; Save applies it.
  OnDoubleClick(edtTowTimeLines, [this] { edtTowTimeLines->setText(",SF,SFT,T1,T1T,BS,T3,T3T,FS,"); });
  // This edit does not wait for Save: it is stored through setMaxTrackTime, and
  // SaveTrackConfiguration does not read it.
  edtMaxTrackTime = CommitEdit(AddEdit(edits, 15, 0, "Max Track Time", "edtMaxTrackTime"),
                               [this] { setMaxTrackTime(edtMaxTrackTime); });
  edtMaxTrackTime->setToolTip("Maximum time for on track lap. Used for tracks with no pit lines.");
  rdoUnits = new QGroupBox("Units");
  rdoUnits->setObjectName("rdoUnits");
  auto* units = new QHBoxLayout(rdoUnits);
  rdoUnitsItems = new QButtonGroup(this);
  const char* const captions[] = {"metres", "inches", "miles"};
  // The button ids follow the order of the captions, and ChosenUnit maps those ids to units, so
  // the two must be changed together.
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(captions[i]);
    rdoUnitsItems->addButton(item, i);
    units->addWidget(item);
  }
  rdoUnitsItems->button(1)->setChecked(true);
  // Passing rdoUnits tells tabTrackEditorShow to keep the unit just chosen. The edits are refilled
  // too, so text typed but not saved is lost when the unit changes.
  connect(rdoUnitsItems, &QButtonGroup::idClicked, this, [this] { tabTrackEditorShow(rdoUnits); });
  edits->addWidget(rdoUnits, 16, 0, 1, 2);
  btnTrackSave = new QPushButton("Save");
  btnTrackSave->setObjectName("btnTrackSave");
  btnTrackSave->setToolTip("Save and apply track configuration.");
  btnAddSection = new QPushButton("Add Section");
  btnAddSection->setObjectName("btnAddSection");
  btnRegenerateSectionTImes = new QPushButton("Regenerate SectionTimes");
  btnRegenerateSectionTImes->setObjectName("btnRegenerateSectionTImes");
  edits->addWidget(btnTrackSave, 17, 0);
  edits->addWidget(btnAddSection, 17, 1);
  edits->addWidget(btnRegenerateSectionTImes, 18, 0, 1, 2);
  // The stretch sits below rows 19 and 20, which CreateTrackEditorExtras fills; another row of
  // controls has to move it down.
  edits->setRowStretch(21, 1);
  connect(btnTrackSave, &QPushButton::clicked, this, [this] { SaveTrackConfiguration(btnTrackSave); });
  connect(btnAddSection, &QPushButton::clicked, this, [this] { AddSection(btnAddSection); });
  connect(btnRegenerateSectionTImes, &QPushButton::clicked, this,
          [this] { RegenerateSectionTImes(btnRegenerateSectionTImes); });

  sgdTimeLines = Table(TimelineTableHeader(), "sgdTimeLines");
  sgdTimeLines->setToolTip("Timeline table, populated with data from data feed when available.");
  sgdSections = Table(SectionTableHeader(), "sgdSections");
  sgdSections->setToolTip(
      "Track Section table. Updated with data feed when available. Use to change Alias and Section Type. "
      "SPD=Speed Trap, PIT=Pit Section, PHY=Physical Section, LOG=Logical Section. Hit Save after editing to "
      "apply changes.");
  page->addWidget(sgdTimeLines, 2);
  page->addWidget(sgdSections, 5);
  sgdSections->setContextMenuPolicy(Qt::CustomContextMenu);
  ppmTrackEditor = new QMenu(this);
  ppmTrackEditor->setObjectName("ppmTrackEditor");
  const struct {
    const char* name;
    const char* caption;
    void (TfrmSetup::*handler)(QObject*);
  } items[] = {
      {"mnuTrackDeleteSection", "Delete Section", &TfrmSetup::deleteSection},
      {"DisableSection", "Disable Section", &TfrmSetup::DisableSectionClick},
      {"mnuApplyTimelinetoSections", "Apply Timeline to Sections", &TfrmSetup::ApplyTimelinetoSections}};
  for (const auto& item : items) {
    QAction* action = ppmTrackEditor->addAction(item.caption);
    action->setObjectName(item.name);
    connect(action, &QAction::triggered, this,
            [this, action, handler = item.handler] { (this->*handler)(action); });
  }
  connect(sgdSections, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // Below the last row rowAt gives -1; ActiveSectionName is then empty, and deleting or
    // disabling does nothing.
    ActiveRow = sgdSections->rowAt(at.y());
    ppmTrackEditor->popup(sgdSections->viewport()->mapToGlobal(at));
  });
  connect(sgdSections, &QTableWidget::cellPressed, this, [this](int row, int) { ActiveRow = row; });
  // This comes last because it connects to the timelines table and adds an entry to the popup
  // menu, both created above.
  CreateTrackEditorExtras(edits, 19);
}

// Inches also stand for the case that no button is checked.
DistanceUnit TfrmSetup::ChosenUnit() const {
  switch (rdoUnitsItems->checkedId()) {
    case 0:
      return DistanceUnit::Metres;
    case 2:
      return DistanceUnit::Miles;
    default:
      return DistanceUnit::Inches;
  }
}

// Call this through RefreshTimelines. On its own the fill would look like typed distances to the
// table's itemChanged handler.
void TfrmSetup::FillTimelinesGrid() { Fill(sgdTimeLines, TimelineTableRows(ChosenUnit())); }

void TfrmSetup::FillSectionsGrid() { Fill(sgdSections, SectionTableRows(ChosenUnit())); }

// The sender decides how much is redrawn: null refills only the two tables and leaves typed edits
// alone, while any other sender overwrites the edits from the model as well.
void TfrmSetup::tabTrackEditorShow(QObject* sender) {
  if (sender) {
    const bool metric = LiveSessionInfo.Metric;
    edtTrackName->setText(TrackData.TrackName);
    edtTrackVenue->setText(TrackData.Venue);
    // The session holds the length in miles. With Metric set, 2.5 miles become 4.02336 and the
    // edit shows 4.0234.
    const double length = LiveSessionInfo.TrackLength * (metric ? 1.609344 : 1);
    edtTrackLength->setText(FormatDecimals(length, 4));
    labTrackLength->setText(metric ? "Track Length (km)" : "Track Length (miles)");
    // A metric session selects metres whenever the page is shown, but not after a click on a unit,
    // which would otherwise jump straight back to metres. Without Metric the current choice stays.
    if (metric && sender != rdoUnits) rdoUnitsItems->button(0)->setChecked(true);
    edtControlLine->setText(TrackData.ControlLine);
    edtPitControlLine->setText(TrackData.PitControlLine);
    edtStartLine->setText(TrackData.StartLine);
    edtBlendLine->setText(BlendLine);
    edtBlendTrack->setText(BlendTrack);
    edtStintStart->setText(StintStart);
    edtStintEnd->setText(StintEnd);
    edtPitInCommit->setText(PitInCommit);
    edtPitLane->setText(PitLane);
    edtInLap->setText(TrackData.InLap);
    edtOutLap->setText(TrackData.OutLap);
    edtTowTimeLines->setText(TowTimeLines);
    ShowMaxTrackTime();
    RefreshTrackEditorSwitches();
  }
  // The tables come after the unit is settled, since their distances are written in ChosenUnit.
  RefreshTimelines();
}

// Each row gets one text per column, empty where the cell has no item, so that a column keeps its
// index for SaveTrackTable. The blank row of an empty table is included.
QList<QStringList> TfrmSetup::SectionGridRows() const {
  QList<QStringList> rows;
  for (int r = 0; r < sgdSections->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < sgdSections->columnCount(); ++c) {
      const QTableWidgetItem* item = sgdSections->item(r, c);
      row << (item ? item->text() : QString());
    }
    rows << row;
  }
  return rows;
}

// Writes the track after the model has changed. A failure of the database part is only reported in
// the status bar: the model keeps the change, the page is refilled and the caller goes on to
// regenerate section times.
void TfrmSetup::StoreTrack() {
  if (frmCarTracker) frmCarTracker->SaveTrackDefinition();
  try {
    // The namespace is needed because the form's own SaveTrackConfiguration hides the free
    // function of that name.
    tarvik::SaveTrackConfiguration();
  } catch (const std::exception& error) {
    StatusPanel1->setText("Track not stored in the session database: " + QString::fromUtf8(error.what()));
  }
  tabTrackEditorShow(tabTrackEditor);
}

void TfrmSetup::SaveTrackConfiguration(QObject*) {
  TrackEditorEdits edits;
  edits.trackLength = edtTrackLength->text();
  // The length is passed as the text shown, which is in km for a metric session, so the flag has
  // to go with it.
  edits.metric = LiveSessionInfo.Metric;
  edits.controlLine = edtControlLine->text();
  edits.pitControlLine = edtPitControlLine->text();
  edits.startLine = edtStartLine->text();
  edits.blendLine = edtBlendLine->text();
  edits.blendTrack = edtBlendTrack->text();
  edits.stintStart = edtStintStart->text();
  edits.stintEnd = edtStintEnd->text();
  edits.pitInCommit = edtPitInCommit->text();
  edits.pitLane = edtPitLane->text();
  edits.inLap = edtInLap->text();
  edits.outLap = edtOutLap->text();
  edits.towTimeLines = edtTowTimeLines->text();
  // On a problem nothing is written and the page is not refilled, so the user can correct what was
  // typed.
  if (const std::optional<QString> problem = SaveTrackTable(SectionGridRows(), edits, ChosenUnit())) {
    ShowError(*problem);
    return;
  }
  StoreTrack();
}

void TfrmSetup::AddSection(QObject*) {
  const std::optional<QString> name = AppDialogs().InputQuery("Add Section", "Section Name", {});
  if (!name || name->trimmed().isEmpty()) return;
  // A name that is already in the list turns the prompts into an edit, with the section's present
  // labels offered.
  const int32_t existing = FindSection(*name);
  const QString caption = (existing < 0 ? "Add Section " : "Edit Section ") + *name;
  const TSectionData* old = existing < 0 ? nullptr : &TrackData.SectionList[existing];
  const std::optional<QString> start =
      AppDialogs().InputQuery(caption, "Start Label", old ? old->Start : QString());
  // Cancel ends it here with nothing changed; an empty label that was confirmed goes on to the
  // search for its timeline.
  if (!start) return;
  const std::optional<QString> end =
      AppDialogs().InputQuery(caption, "End Label", old ? old->End : QString());
  if (!end) return;
  // The section is only put together here, not placed, so the question below can still be answered
  // with Cancel. The two flags choose the message; when both timelines are found, no question is
  // asked.
  const CustomSection custom = CustomSectionBetween(*name, *start, *end);
  QString missing;
  if (custom.startFound && !custom.endFound) {
    missing =
        "Section End Timeline (" + *end +
        ") not found. Please use a valid timeline for the end of the section. Cancel to Abort, Ignore to Add "
        "anyways.";
  } else if (!custom.startFound && custom.endFound) {
    missing =
        "Section Start Timeline (" + *start +
        ") not found. Please use a valid timeline for the start of the section. Cancel to Abort, Ignore to "
        "Add anyways.";
  } else if (!custom.startFound) {
    missing =
        "Section Timelines (" + *start + ", " + *end +
        ") not found. Please use valid timelines for the start and end of the section. Cancel to Abort, "
        "Ignore to Add anyways.";
  }
  // Cancel is the default, and any answer but Ignore leaves the model untouched.
  if (!missing.isEmpty() && AppDialogs().Ask(MessageKind::Confirmation, "Add Section", missing,
                                             CancelButton | IgnoreButton, CancelButton) != IgnoreButton)
    return;
  PlaceCustomSection(custom.section);
  StoreTrack();
  // Regenerating comes after the section is placed, so that the cars' times are worked out with
  // the changed list.
  RegenerateSectionTImes(this);
}

// The name is read from the first column. It is empty when no row is active or the cell has no
// item, which the callers take as nothing to do.
QString TfrmSetup::ActiveSectionName() const {
  const QTableWidgetItem* item = ActiveRow >= 0 ? sgdSections->item(ActiveRow, 0) : nullptr;
  return item ? item->text() : QString();
}

void TfrmSetup::deleteSection(QObject*) {
  const QString name = ActiveSectionName();
  // The section is looked up by name; the table's row is not used as an index into the list.
  const int32_t index = name.isEmpty() ? -1 : FindSection(name);
  if (index < 0) return;
  if (AppDialogs().Ask(
          MessageKind::Confirmation, "Delete Section",
          "Delete Section " + name +
              "? This will remove the section from all reports, proceed with caution. Not recommended "
              "during sessions.",
          OkButton | CancelButton, CancelButton) != OkButton)
    return;
  RemoveSection(index);
  StoreTrack();
  RegenerateSectionTImes(this);
}

void TfrmSetup::DisableSectionClick(QObject*) {
  const QString name = ActiveSectionName();
  const int32_t index = name.isEmpty() ? -1 : FindSection(name);
  if (index < 0) return;
  if (AppDialogs().Ask(MessageKind::Confirmation, "Disable Section",
                       "Deactivate Section " + name + "? This will deactivate the section.",
                       OkButton | CancelButton, CancelButton) != OkButton)
    return;
  // Only the model in memory changes here. Unlike a deletion, this neither calls StoreTrack nor
  // regenerates the section times.
  TrackData.SectionList[index].Active = false;
  TrackData.SectionList[index].SectionType = QStringLiteral("C");
  tabTrackEditorShow(tabTrackEditor);
}

void TfrmSetup::ApplyTimelinetoSections(QObject*) {
  // Null keeps what is typed in the edits, as only the tables need redrawing; when the call
  // returns false nothing is redrawn.
  if (ApplyTimelinesToSections()) tabTrackEditorShow(nullptr);
}

void TfrmSetup::RegenerateSectionTImes(QObject*) {
  // The cars are taken by reference, so each competitor's own record is worked on and not a copy.
  for (TCompetitorInfo& car : Competitors) RegenerateSectionTimes(car, true);
}

void TfrmSetup::setMaxTrackTime(QObject*) {
  // Text nobody changed gives back the exact value behind it. Parsing it instead would store the
  // rounded display: with no decimals, 90.5 s would come back as a whole number of seconds.
  if (const std::optional<double> shown = ShownValue(edtMaxTrackTime)) {
    MaxTrackTime = RoundToInt(*shown);
    return;
  }
  const std::optional<double> seconds = TryStrToFloatLocale(edtMaxTrackTime->text().trimmed());
  if (!seconds) {
    ShowMessage("'" + edtMaxTrackTime->text() + "' is not a valid number of seconds.");
    // MaxTrackTime keeps its value and the wrong text stays in the edit for correction.
    return;
  }
  // Fractions of a unit are cut off here, while TimeEditUnits rounds them. With 1000 units to the
  // second, 1.2348 typed gives 1234 and not 1235.
  MaxTrackTime = TruncToInt(*seconds * UnitsPerSecond());
}

void TfrmSetup::ShowMaxTrackTime() {
  // ShowValue remembers the value with its text, which is what lets setMaxTrackTime recognise an
  // unchanged edit. The precision is 12 where TimeText passes 6, so ShowTime is no plain
  // replacement.
  ShowValue(edtMaxTrackTime, MaxTrackTime, SecondsText(MaxTrackTime, LiveSessionInfo.TimeDigits, 12));
}

}  // namespace tarvik
