// The Session Results page: which field codes the main window's results grid shows and in which order
// (the selected list is a view of the grid's header row, every change is made on the grid at once),
// the parameterised codes, the help text of each code, and the results grid's options.
#include <QGridLayout>
#include <QListWidget>

#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/results_field_list.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

// The prefixes AddCustomField accepts; the section name is appended directly behind one of them.
const QStringList kFieldTypes = {"BL_", "BLD_", "BS_", "BSD_"};

// Row 0 of the grid holds the field codes. Empty titles are included, so a position in the result
// is also the column number.
QStringList Headers(const SessionResultsGrid& grid) {
  QStringList headers;
  for (int col = 0; col < grid.ColCount(); ++col) headers << grid.Cell(col, 0);
  return headers;
}

// Gives the first column with this code, ignoring case, or -1 when the grid has none.
int ColumnOf(const SessionResultsGrid& grid, const QString& code) {
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (grid.Cell(col, 0).compare(code, Qt::CaseInsensitive) == 0) return col;
  }
  return -1;
}

QPushButton* ArrowButton(const QString& glyph, const char* name) {
  auto* button = new QPushButton(glyph);
  button->setObjectName(name);
  button->setMaximumWidth(32);
  return button;
}

}  // namespace

// Lays out the two field lists with their arrows on the left and the parameterised codes and grid
// options on the right. Only widgets and connections are made here; RefreshResults fills in the
// values.
void TfrmSetup::CreateResultsPage() {
  tabResults = new QWidget;
  tabResults->setObjectName("tabResults");
  pgMain->addTab(tabResults, "Session Results");
  auto* page = new QGridLayout(tabResults);

  page->addWidget(new QLabel("Available Fields"), 0, 0);
  page->addWidget(new QLabel("Selected Fields"), 0, 2);
  lbxFields = new QListWidget;
  lbxFields->setObjectName("lbxFields");
  lbxSelected = new QListWidget;
  lbxSelected->setObjectName("lbxSelected");
  page->addWidget(lbxFields, 1, 0, 8, 1);
  page->addWidget(lbxSelected, 1, 2, 8, 1);
  btnRight = ArrowButton("→", "btnRight");
  btnLeft = ArrowButton("←", "btnLeft");
  btnUP = ArrowButton("↑", "btnUP");
  btnDown = ArrowButton("↓", "btnDown");
  page->addWidget(btnRight, 2, 1);
  page->addWidget(btnLeft, 3, 1);
  page->addWidget(btnUP, 2, 3);
  page->addWidget(btnDown, 3, 3);
  // A double click and the arrow button lead to the same handler, which works on the list's
  // current item and ignores its sender.
  connect(lbxFields, &QListWidget::itemDoubleClicked, this, [this] { addField(lbxFields); });
  connect(btnRight, &QPushButton::clicked, this, [this] { addField(btnRight); });
  connect(lbxSelected, &QListWidget::itemDoubleClicked, this, [this] { removeField(lbxSelected); });
  connect(btnLeft, &QPushButton::clicked, this, [this] { removeField(btnLeft); });
  connect(btnUP, &QPushButton::clicked, this, [this] { btnUPClick(btnUP); });
  connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(btnDown); });
  // The tooltip belongs to the whole list, so it is replaced whenever another line becomes
  // current.
  connect(lbxFields, &QListWidget::currentRowChanged, this, [this] { UpdateHint(lbxFields); });
  connect(lbxSelected, &QListWidget::currentRowChanged, this, [this] { UpdateHint(lbxSelected); });

  auto* extra = new QGridLayout;
  page->addLayout(extra, 1, 4, 8, 1);
  edtTopLaps = FieldEdit(AddEdit(extra, 0, 0, "TOP_", "edtTopLaps"));
  edtTopLaps->setToolTip("Average of top lap times");
  btnAddTopLaps = ArrowButton("→", "btnAddTopLaps");
  extra->addWidget(btnAddTopLaps, 0, 2);
  connect(btnAddTopLaps, &QPushButton::clicked, this, [this] { addTopAverageLaptimes(btnAddTopLaps); });
  cbxFieldType = new QComboBox;
  cbxFieldType->setObjectName("cbxFieldType");
  cbxFieldType->setEditable(true);
  cbxFieldType->addItems(kFieldTypes);
  // Adding items to an empty combo box selects the first one. The selection is cleared so that
  // "Select" can stand as a prompt, which AddCustomField does not accept as a type.
  cbxFieldType->setCurrentIndex(-1);
  cbxFieldType->setEditText("Select");
  // The section names come from the callback and not from here, so they reflect the track data at
  // the time it runs.
  cbxFieldSection = new DropDownComboBox([this] { UpdateSectionsList(cbxFieldSection); });
  cbxFieldSection->setObjectName("cbxFieldSection");
  cbxFieldSection->setEditable(true);
  cbxFieldSection->setCurrentText("Select");
  extra->addWidget(cbxFieldType, 1, 0);
  extra->addWidget(cbxFieldSection, 1, 1);
  btnAddCustomField = ArrowButton("→", "btnAddCustomField");
  extra->addWidget(btnAddCustomField, 1, 2);
  connect(btnAddCustomField, &QPushButton::clicked, this, [this] { AddCustomField(btnAddCustomField); });

  // Each row points to the form's member for the box, so the loop below can store the new box
  // there as well as name it and link it to its main window item.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    const char* tooltip;
    const char* item;
  } options[] = {
      {&ckFullName, "ckFullName", "Full Name",
       "Display First and Last Name instead of First Initial and Last Name.", "mnuFullName"},
      {&ckSortByQRank, "ckSortByQRank", "Sort by QRank",
       "Show competitors in Qualifying Rank order, overriding the default order. ", "mnuSortbyQRank"},
      {&ckCarColorRows, "ckCarColorRows", "Car Color Row", "Use Defined Car Colors if available.",
       "mnuCarColorRows"},
      {&ckIncludeTowCar, "ckIncludeTowCar", "Include Tow Car",
       "Include car providing Tow in TowFL and TowLL columns.", "mnuIncludeTowCar"},
      {&ckResultsShowAsSpeed, "ckResultsShowAsSpeed", "Show As Speed",
       "Show times as Speed for fields that don't have corresponding Speed columns, ie. Pace,  Proj and Q "
       "Lap "
       "time/speeds",
       "mnuResultsShowAsSpeed"}};
  // Rows 0 and 1 hold the TOP_ entry and the custom field. The five options take rows 2 to 6, and
  // the entries after them continue the same counter.
  int row = 2;
  for (const auto& o : options) {
    *o.box = MirrorBox(extra, row++, 0, o.caption, o.item);
    (*o.box)->setObjectName(o.name);
    (*o.box)->setToolTip(o.tooltip);
    // RefreshResults later walks this list to set the boxes from the main window's items.
    resultsMirrors_.append({*o.box, o.item, false});
  }
  edtResultsDigits = FieldEdit(AddEdit(extra, row++, 0, "Results Digits", "edtResultsDigits"));
  edtResultsDigits->setToolTip("Precision to display times in Results table");
  edtHoldTime = FieldEdit(AddEdit(extra, row++, 0, "Highlight Time", "edtHoldTime"));
  edtHoldTime->setToolTip("Time in seconds to highlight a S/F crossing. Set to zero to disable.");
  labResultsFont = AddLabel(extra, row++, 0, "Results Font", "labResultsFont");
  labResultsFont->setToolTip("Double Click to set the Results Font");
  // Without this the label would not paint the background colour that RefreshResults puts in its
  // palette.
  labResultsFont->setAutoFillBackground(true);
  OnDoubleClick(labResultsFont, [this] { SetResultsFont(labResultsFont); });
  extra->setRowStretch(row, 1);
}

void TfrmSetup::RefreshResults() {
  for (const MirroredItem& mirror : resultsMirrors_) {
    // A box whose main window item is not found keeps its state.
    if (const QAction* item = MainItem(mirror.item)) mirror.box->setChecked(item->isChecked());
  }
  edtResultsDigits->setText(QString::number(ResultsDigits));
  ShowValue(edtHoldTime, HoldTime, SecondsText(HoldTime, 1, 3));
  // Everything below reads the main window's grid, so it is left out while there is no main
  // window.
  if (!main_) return;
  // The label serves as a sample: it takes the grid's font and the main window's background
  // colour.
  labResultsFont->setFont(main_->sgdSessionResults->font());
  QPalette palette = labResultsFont->palette();
  palette.setColor(QPalette::Window, main_->palette().color(QPalette::Window));
  labResultsFont->setPalette(palette);
  RebuildFieldLists();
}

// Rebuilds the selected list from the grid's header row and tops up the available list. The main
// window must exist, which RefreshResults has checked.
void TfrmSetup::RebuildFieldLists() {
  SessionResultsGrid& grid = *main_->sgdSessionResults;
  // Untitled columns go first (never the last one).
  for (int col = 0; col < grid.ColCount() && grid.ColCount() > 1;) {
    if (!grid.Cell(col, 0).isEmpty()) {
      ++col;
      continue;
    }
    // DeleteColumn works on the column pointed to, so this call has to come directly before it.
    main_->PointResultsColumn(col);
    main_->DeleteColumn(this);
  }
  // Read after the deletions, so that the stored fields match the final columns.
  selectedFields_ = SelectedFields(Headers(grid));
  lbxSelected->clear();
  for (const SelectedField& field : selectedFields_) lbxSelected->addItem(field.code);
  QStringList available;
  for (int i = 0; i < lbxFields->count(); ++i) available << lbxFields->item(i)->text();
  // The available list is not cleared. Codes already there are passed in, AddMissingFields adds
  // behind them, and only that tail goes to the widget: with 40 lines and 3 new codes, mid(40)
  // yields the 3.
  const qsizetype before = available.size();
  AddMissingFields(selectedFields_, available);
  lbxFields->addItems(available.mid(before));
}

// Adds a column for `code` through the main window's own column commands. Callers put their line
// at the end of lbxSelected and must have checked main_.
void TfrmSetup::AppendResultsColumn(const QString& code) {
  main_->PointResultsColumn(-1);
  main_->InsertColumn(nullptr);
  main_->cbxFieldList->setCurrentText(code);
  // setCurrentText does not emit the signal of a user's choice, so the handler that applies the
  // field is called directly.
  main_->changeResultsField(main_->cbxFieldList);
  selectedFields_ = SelectedFields(Headers(*main_->sgdSessionResults));
}

void TfrmSetup::addField(QObject*) {
  if (!main_) return;
  QListWidgetItem* item = lbxFields->currentItem();
  // A list can have a selected line without a current one; the first selected line is used then.
  if (!item && !lbxFields->selectedItems().isEmpty()) item = lbxFields->selectedItems().first();
  if (!item) return;
  // The text is copied because the item is deleted at the end. Deleting a QListWidgetItem also
  // takes it out of its list.
  const QString code = item->text();
  lbxSelected->addItem(code);
  AppendResultsColumn(code);
  delete item;
}

void TfrmSetup::removeField(QObject*) {
  if (!main_) return;
  QListWidgetItem* item = lbxSelected->currentItem();
  if (!item && !lbxSelected->selectedItems().isEmpty()) item = lbxSelected->selectedItems().first();
  if (!item) return;
  const QString code = item->text();
  QStringList available;
  for (int i = 0; i < lbxFields->count(); ++i) available << lbxFields->item(i)->text();
  // The code goes back to the place AvailablePlaceOf gives for it. When there is none, the code
  // leaves the selected list without returning to the available one.
  if (const std::optional<qsizetype> place = AvailablePlaceOf(code, available))
    lbxFields->insertItem(int(*place), code);
  main_->PointResultsColumn(ColumnOf(*main_->sgdSessionResults, code));
  main_->DeleteColumn(this);
  delete item;
  // Removing a column shifts those to its right, so the stored fields are read again for the next
  // move.
  selectedFields_ = SelectedFields(Headers(*main_->sgdSessionResults));
}

void TfrmSetup::MoveSelectedField(bool up) {
  if (!main_) return;
  const int index = lbxSelected->currentRow();
  // FieldMove turns the list row into grid columns, as the two need not have the same numbers.
  // Without a possible move neither the list nor the grid is touched.
  const std::optional<ColumnMove> move = FieldMove(selectedFields_, index, up);
  if (!move) return;
  main_->sgdSessionResults->MoveColumn(move->from, move->to);
  const int to = up ? index - 1 : index + 1;
  // The item is taken out before it is inserted, so `to` counts in the shortened list: moving A
  // down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  lbxSelected->insertItem(to, lbxSelected->takeItem(index));
  // The moved line stays current, so repeated clicks carry the same field further.
  lbxSelected->setCurrentRow(to);
  selectedFields_ = SelectedFields(Headers(*main_->sgdSessionResults));
}

void TfrmSetup::btnUPClick(QObject*) { MoveSelectedField(true); }

void TfrmSetup::btnDownClick(QObject*) { MoveSelectedField(false); }

void TfrmSetup::addTopAverageLaptimes(QObject*) {
  // An entry of " 5 " gives the code TOP_5. An empty one only moves the focus back to the entry.
  const QString laps = edtTopLaps->text().trimmed();
  if (laps.isEmpty()) {
    edtTopLaps->setFocus();
    return;
  }
  if (!main_) return;
  lbxSelected->addItem("TOP_" + laps);
  AppendResultsColumn("TOP_" + laps);
}

void TfrmSetup::AddCustomField(QObject*) {
  // The box is editable, so its text is checked against the known prefixes. Case is ignored, and
  // the code keeps the case as typed.
  if (!kFieldTypes.contains(cbxFieldType->currentText(), Qt::CaseInsensitive)) {
    cbxFieldType->setFocus();
    ShowMessage("Select Field Type");
    return;
  }
  // The prompt still standing in the box means no section has been chosen.
  if (cbxFieldSection->currentText() == u"Select") {
    cbxFieldSection->setFocus();
    ShowMessage("Select Section");
    return;
  }
  if (!main_) return;
  // Type "BS_" with a section named "S1" gives the code BS_S1.
  const QString code = cbxFieldType->currentText() + cbxFieldSection->currentText();
  lbxSelected->addItem(code);
  AppendResultsColumn(code);
}

void TfrmSetup::UpdateSectionsList(QObject* sender) {
  auto* combo = qobject_cast<QComboBox*>(sender);
  if (!combo) return;
  // The first item added to an empty combo box becomes current and replaces the text, so the
  // user's text is saved here and put back at the end.
  const QString text = combo->currentText();
  for (const TSectionData& section : TrackData.SectionList) {
    // Only names not yet in the box are added, compared with case, so repeated calls make no
    // duplicates. Names added earlier are not removed.
    if (combo->findText(section.Name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
      combo->addItem(section.Name);
  }
  combo->setCurrentText(text);
}

void TfrmSetup::UpdateHint(QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  // With no current line the tooltip is cleared, so the help of an earlier field does not linger.
  list->setToolTip(item ? FieldHelpText(item->text()) : QString());
}

void TfrmSetup::SetResultsFont(QObject* sender) {
  if (!main_) return;
  main_->setFont(sender);
  // The settings are read again so that the sample label takes on the font just chosen.
  RefreshSettings();
}

}  // namespace tarvik
