// The Track Editor page's timelines (distance edits, removal, the Add/Edit Timeline prompts), its track
// definition override (Custom $T), the switch that ignores received definitions, Reset Track and Load.
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/setup_form.h"
#include "setup/track_editor.h"
#include "shell/input_dispatcher.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

// Wires the page's extra controls to the track model and the feed decoder. Edits, prompts and the
// Delete key change the model first, and RefreshTimelines then redraws both tables from it, so a
// table holds no state of its own. TrackDefinition is the shared state of the override: empty
// means none is in force, and the Custom $T box is set from that. The timelines table, the page
// and its popup menu must exist before CreateTrackEditorExtras runs, since it connects to them.
constexpr int kTimelineNameColumn = 0;
constexpr int kTimelineDistanceColumn = 1;
constexpr int kTimelineTrackColumn = 2;
constexpr int kPartLength = 255;

// A cell that was never filled has no item, which reads as empty text here.
QString CellText(const QTableWidget& table, int row, int col) {
  const QTableWidgetItem* item = table.item(row, col);
  return item ? item->text() : QString();
}

// Without a decoder the answer is true, so Ignore $T then shows unchecked.
bool DecoderReadsTrackDefinitions() { return !FeedDecoder || FeedDecoder->IsOn(TKastrow::swTrackDefinition); }

}  // namespace

void TfrmSetup::CreateTrackEditorExtras(QGridLayout* edits, int row) {
  // Double click is left out of the edit triggers because it opens the Add/Edit Timeline prompts
  // instead.
  sgdTimeLines->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  sgdTimeLines->installEventFilter(this);
  connect(sgdTimeLines, &QTableWidget::cellDoubleClicked, this, [this] { addTimeLine(sgdTimeLines); });
  // A distance typed into a timeline that is on the track moves it (the cells of a refill are no edit).
  connect(sgdTimeLines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Filling the table emits itemChanged as well; without the flag each refilled distance would
    // be stored again and start another refill.
    if (fillingTimelines_ || item->column() != kTimelineDistanceColumn) return;
    const int r = item->row();
    if (CellText(*sgdTimeLines, r, kTimelineTrackColumn).isEmpty()) return;
    SetTimelineDistance(CellText(*sgdTimeLines, r, kTimelineNameColumn), item->text(), ChosenUnit());
    // The refill replaces the typed text with the model's distance. It also deletes the item the
    // signal passed in, so nothing may use item after this call.
    RefreshTimelines();
  });

  ckCustomT = new QCheckBox("Custom $T");
  ckCustomT->setObjectName("ckCustomT");
  ckCustomT->setContextMenuPolicy(Qt::CustomContextMenu);
  // clicked comes only from the user, so the setChecked calls that restore the box never open the
  // prompts.
  connect(ckCustomT, &QCheckBox::clicked, this, [this] { setCustomT(ckCustomT); });
  // A right click does not toggle the box: when it is checked, the prompts open again to change
  // the override in force.
  connect(ckCustomT, &QWidget::customContextMenuRequested, this, [this] { setCustomT(ckCustomT); });
  ckIgnoreT = new QCheckBox("Ignore $T");
  ckIgnoreT->setObjectName("ckIgnoreT");
  connect(ckIgnoreT, &QCheckBox::clicked, this, [](bool ignore) {
    if (FeedDecoder) FeedDecoder->SetSwitch(TKastrow::swTrackDefinition, !ignore);
  });
  edits->addWidget(ckCustomT, row, 0);
  edits->addWidget(ckIgnoreT, row, 1);
  btnTrackLoad = new QPushButton("Load");
  btnTrackLoad->setObjectName("btnTrackLoad");
  btnTrackLoad->setToolTip("Load track configuration");
  edits->addWidget(btnTrackLoad, row + 1, 0);
  connect(btnTrackLoad, &QPushButton::clicked, this, [this] {
    if (frmCarTracker) frmCarTracker->LoadMap(nullptr);
    RefreshTimelines();
  });
  QAction* reset = ppmTrackEditor->addAction("Reset Track");
  reset->setObjectName("mnuRenameTrack");
  connect(reset, &QAction::triggered, this, [this] { mnuResetTrackClick(nullptr); });
  // The hidden switch: a right press on the page with Shift and Ctrl offers it.
  tabTrackEditor->installEventFilter(this);
}

void TfrmSetup::RefreshTrackEditorSwitches() {
  ckCustomT->setChecked(!TrackDefinition.isEmpty());
  ckIgnoreT->setChecked(!DecoderReadsTrackDefinitions());
  // Definitions that are being ignored must be visible to the user, so the switch is shown even
  // without the key combination.
  if (ckIgnoreT->isChecked()) ShowIgnoreT();
}

void TfrmSetup::ShowIgnoreT() {
  ckIgnoreT->show();
  ckIgnoreT->setEnabled(true);
}

// The flag has to surround the timelines fill, because only that table has an itemChanged handler
// that writes to the model.
void TfrmSetup::RefreshTimelines() {
  fillingTimelines_ = true;
  FillTimelinesGrid();
  fillingTimelines_ = false;
  FillSectionsGrid();
}

bool TfrmSetup::TrackEditorEvent(QObject* watched, QEvent* event) {
  if (watched == tabTrackEditor && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // Both keys must be down, but further modifiers do not matter. The press is not consumed: the
    // function goes on and returns false for it.
    if (press->button() == Qt::RightButton && (press->modifiers() & both) == both) ShowIgnoreT();
  }
  // While a cell is edited its editor has the keys: the table sees the Delete key only between edits.
  if (watched != sgdTimeLines || event->type() != QEvent::KeyPress ||
      static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete)
    return false;
  const int r = sgdTimeLines->currentRow();
  // The key counts as handled even when no row is current or the user declines.
  if (r < 0 || !ConfirmYesNo("Delete Timeline?")) return true;
  RemoveTimeline(CellText(*sgdTimeLines, r, kTimelineNameColumn));
  RefreshTimelines();
  return true;
}

void TfrmSetup::addTimeLine(QObject*) {
  const int r = sgdTimeLines->currentRow();
  const QString current = r >= 0 ? CellText(*sgdTimeLines, r, kTimelineNameColumn) : QString();
  // The index belongs to the selected row's label. The distance offered below is that timeline's,
  // even when another label is typed.
  const int32_t existing = current.isEmpty() ? -1 : FindOrAddTimeLine(current, false);
  const QString name =
      AppDialogs().InputQuery("Add/Edit Timeline", "Timeline label", current).value_or(QString()).trimmed();
  if (name.isEmpty()) {
    RefreshTimelines();
    return;
  }
  const QString shown = existing < 0 ? QString() : FloatToStrLocale(TrackData.TimeLines[existing].Distance);
  const std::optional<double> distance = TryStrToFloatLocale(
      AppDialogs().InputQuery("Add/Edit Timeline", "Distance from SF", shown).value_or(QString()).trimmed());
  // Zero is accepted, a negative distance is not. The number goes to PlaceTimeline as typed,
  // without the chosen unit, just as the prompt showed the stored distance unconverted.
  if (distance && *distance >= 0) {
    const QString track =
        AppDialogs()
            .InputQuery("Add/Edit Timeline", "Track Timeline, enter equivalent track timeline name.", name)
            .value_or(name)
            .trimmed();
    PlaceTimeline(name, *distance, track);
  }
  RefreshTimelines();
}

// The override of received track definitions: typed in two parts (each up to 255 characters shown,
// the whole text kept) and taken only when it reads as a track definition, since every later one is
// replaced by it.
void TfrmSetup::setCustomT(QObject*) {
  if (ckCustomT->isChecked()) {
    // An override in force is what the prompts offer; otherwise they start from the definition
    // text the track data holds.
    if (!TrackDefinition.isEmpty()) TrackData.TrackDefinitionText = QString::fromLatin1(TrackDefinition);
    const QString text = TrackData.TrackDefinitionText;
    // A text of 300 characters is offered as 255 here and 45 in the second prompt; one of 200
    // leaves the second prompt empty.
    const std::optional<QString> first = AppDialogs().InputQuery(
        "Over Ride TrackInfo", "Enter replacement $T part 1/2", text.left(kPartLength));
    const std::optional<QString> second =
        first ? AppDialogs().InputQuery("Over Ride TrackInfo", "Enter replacement $T part 2/2",
                                        text.mid(kPartLength))
              : std::nullopt;
    // The parts are joined before the check, so it does not matter where the user splits the text.
    const QByteArray definition = (first.value_or(QString()) + second.value_or(QString())).toLatin1();
    if (!first || !second || !TrackDefinitionDecodes(definition)) {
      if (first && second) ShowError("Not a track definition ($T); the override is unchanged.");
      // The click has already changed the box, so it is set back to whether an override is in
      // force. A cancelled prompt ends here too, without the error.
      ckCustomT->setChecked(!TrackDefinition.isEmpty());
      return;
    }
    TrackDefinition = definition;
    // Feeding the definition as a line applies it now, without waiting for the feed to send one.
    if (FeedDecoder) FeedLine(*FeedDecoder, QString::fromLatin1(definition));
  } else {
    // Only the override goes; the track built from it stays as it is here.
    TrackDefinition.clear();
  }
  RefreshTimelines();
}

void TfrmSetup::mnuResetTrackClick(QObject*) {
  if (ConfirmYesNo("Clear Track Configuration?")) ResetTrackModel();
}

}  // namespace tarvik
