// The General page: the feed server and its list, the log and database folders with their clean-up,
// the race type, the general display options (mirrors of the main window's option items) and a few
// numbers.
#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <mutex>

#include "common/install_location.h"
#include "feed/kastrow.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/server_list.h"
#include "setup/setup_controls.h"
#include "setup/setup_field_values.h"
#include "setup/setup_form.h"
#include "shell/feed_connection.h"
#include "shell/input_buffer.h"
#include "shell/input_thread.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

// Builds the General page, shows the current settings in it and carries the user's changes back.
// CreateGeneralPage has to run before RefreshGeneral, which fills the controls made there. Changes
// travel by different routes: check boxes and race type act at once through the main window's menu
// items, the folders wait for ApplySettings, and a new server address or port goes to the feed
// thread from either UpdateConnectionSettings or ApplySettings. The items of the address combo are
// the server list itself; it is read back from there, changed and written to a file.
const char* const kRaceTypeItems[] = {"mnuTimeDistanceRace", "mnuTimedRace", "mnuDistanceRace"};

// Null without a main window or a feed connection, so callers test the result before they use it.
TInputThread* FeedThread(const TfrmMain* main) {
  return main && main->FeedConnection() ? main->FeedConnection()->InputThread() : nullptr;
}

}  // namespace

// The click handler keeps the item pointer itself, not a copy of the text, so pass a string
// literal or something else that outlives the box.
QCheckBox* TfrmSetup::MirrorBox(QGridLayout* grid, int row, int col, const QString& caption,
                                const char* item) {
  auto* box = new QCheckBox(caption);
  grid->addWidget(box, row, col);
  // A click of the user (never a refresh) sets the item and applies it.
  connect(box, &QCheckBox::clicked, this, [this, box, item] { ClickItem(box, item); });
  return box;
}

void TfrmSetup::ClickItem(QCheckBox* box, const char* item) {
  QAction* action = MainItem(item);
  if (!action) return;
  // Setting the check mark does not emit the action's triggered signal, so toggleMenuItem is
  // called explicitly, after the mark, to apply the new state.
  action->setChecked(box->isChecked());
  main_->toggleMenuItem(action);
}

void TfrmSetup::CreateGeneralPage() {
  tabGeneral = new QWidget;
  tabGeneral->setObjectName("tabGeneral");
  pgMain->addTab(tabGeneral, "General");
  auto* grid = new QGridLayout(tabGeneral);

  grid->addWidget(new QLabel("T&S Server IP"), 0, 0);
  edtAddress = new QComboBox;
  edtAddress->setObjectName("edtAddress");
  edtAddress->setEditable(true);
  edtAddress->setToolTip("Apply to ADD, CTRL+DEL to delete");
  edtAddress->installEventFilter(this);
  grid->addWidget(edtAddress, 0, 1);
  // Address and port share one handler, which reads both edits whichever of them was committed.
  CommitEdit(edtAddress->lineEdit(), [this] { UpdateConnectionSettings(edtAddress); });
  edtPort = CommitEdit(AddEdit(grid, 0, 2, "Port", "edtPort"), [this] { UpdateConnectionSettings(edtPort); });
  edtPort->setToolTip("Port number of Timing and Scoring data feed");
  btnApply = AddButton(grid, 0, 4, "Apply", "btnApply");
  btnApply->setToolTip("Apply T&S Server IP and Port changes and reconnect to the data feed.");
  connect(btnApply, &QPushButton::clicked, this, [this] { ApplySettings(btnApply); });
  btnResetInput = AddButton(grid, 1, 4, "Reset Input", "btnResetInput");
  connect(btnResetInput, &QPushButton::clicked, this, [this] { btnResetInputClick(btnResetInput); });
  labInCount = new QLabel("0");
  labInCount->setObjectName("labInCount");
  grid->addWidget(labInCount, 1, 3);

  edtLogPath = AddEdit(grid, 2, 0, "Log Path", "edtLogPath");
  edtLogPath->setToolTip("Where to save log or replay files. Used to replay sessions.");
  btnLogPath = AddButton(grid, 2, 2, "Browse", "btnLogPath");
  btnDeleteLogfiles = AddButton(grid, 2, 3, "Clean", "btnDeleteLogfiles");
  btnDeleteLogfiles->setToolTip("Delete old logfiles");
  edtDatabasePath = AddEdit(grid, 3, 0, "Database Path", "edtDatabasePath");
  edtDatabasePath->setToolTip("Where to save database or session files (used to reload sessions)");
  btnDatabasePath = AddButton(grid, 3, 2, "Browse", "btnDatabasePath");
  btnDeleteSessionFiles = AddButton(grid, 3, 3, "Clean", "btnDeleteSessionFiles");
  btnDeleteSessionFiles->setToolTip("Delete old session files");
  connect(btnLogPath, &QPushButton::clicked, this, [this] { btnLogPathClick(btnLogPath); });
  connect(btnDatabasePath, &QPushButton::clicked, this, [this] { btnDatabasePathClick(btnDatabasePath); });
  connect(btnDeleteLogfiles, &QPushButton::clicked, this, [this] { DeleteLogfiles(btnDeleteLogfiles); });
  connect(btnDeleteSessionFiles, &QPushButton::clicked, this,
          [this] { btnDeleteSessionFilesClick(btnDeleteSessionFiles); });

  edtLapsToAverage = FieldEdit(AddEdit(grid, 4, 0, "Laps To Average", "edtLapsToAverage"));
  edtMaxLapTime = FieldEdit(AddEdit(grid, 4, 2, "Max LapTime", "edtMaxLapTime"));
  edtTowThreshold = FieldEdit(AddEdit(grid, 5, 0, "Tow Threshold", "edtTowThreshold"));
  edtReportDigits = FieldEdit(AddEdit(grid, 5, 2, "Report Digits", "edtReportDigits"));
  edtRowsToShade = AddEdit(grid, 6, 0, "Rows to Group", "edtRowsToShade");
  // textEdited comes from typing only; the setText in RefreshGeneral does not lead back into
  // UpdateRowsToShade.
  connect(edtRowsToShade, &QLineEdit::textEdited, this, &TfrmSetup::UpdateRowsToShade);

  rdoTimeDistance = new QGroupBox("Time/Distance Race");
  rdoTimeDistance->setObjectName("rdoTimeDistance");
  auto* race = new QVBoxLayout(rdoTimeDistance);
  rdoTimeDistanceItems = new QButtonGroup(this);
  const char* const captions[] = {"Time/Distance Race", "Timed Race", "Distance Race"};
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(captions[i]);
    // The button id is the index into kRaceTypeItems. RefreshGeneral and rdoTimeDistanceClick rely
    // on this, so captions and items must keep the same order.
    rdoTimeDistanceItems->addButton(item, i);
    race->addWidget(item);
  }
  connect(rdoTimeDistanceItems, &QButtonGroup::idClicked, this, &TfrmSetup::rdoTimeDistanceClick);
  grid->addWidget(rdoTimeDistance, 7, 0, 3, 2);

  auto* options = new QGridLayout;
  grid->addLayout(options, 7, 2, 3, 3);
  // A further mirror box needs three entries: a MirrorBox call here, its object name in the list
  // below and its item in the list of RefreshGeneral. Without the last one the box would not
  // follow its menu item.
  ckMetric = MirrorBox(options, 0, 0, "Metric", "mnuMetric");
  ckGridBorders = MirrorBox(options, 0, 1, "Grid Borders", "mnuGridborders");
  ckShowMinutes = MirrorBox(options, 1, 0, "m:ss.zzz", "mnuShowMinutes");
  ckExcludeOtherClasses = MirrorBox(options, 1, 1, "Exclude Other Classes", "mnuExcludeOtherClasses");
  ckShadeRows = MirrorBox(options, 2, 0, "Shade Rows", "mnuShadeRows");
  ckUseAlias = MirrorBox(options, 2, 1, "Alternate Section Names", "mnuUseAlternateSectionNames");
  ckSectionRankByPercent = MirrorBox(options, 3, 0, "Section Rank by %", "mnuSectionRankByPercent");
  ckDeltaPercentage = MirrorBox(options, 3, 1, "Delta %", "mnuDeltaPercentage");
  ckLockDocking = MirrorBox(options, 4, 0, "Lock Docking", "mnuDisableDocking");
  ckLockDocking->setToolTip("Disable docking and undocking");
  const QList<std::pair<QCheckBox*, const char*>> names = {{ckMetric, "ckMetric"},
                                                           {ckGridBorders, "ckGridBorders"},
                                                           {ckShowMinutes, "ckShowMinutes"},
                                                           {ckExcludeOtherClasses, "ckExcludeOtherClasses"},
                                                           {ckShadeRows, "ckShadeRows"},
                                                           {ckUseAlias, "ckUseAlias"},
                                                           {ckSectionRankByPercent, "ckSectionRankByPercent"},
                                                           {ckDeltaPercentage, "ckDeltaPercentage"},
                                                           {ckLockDocking, "ckLockDocking"}};
  for (const auto& [box, name] : names) box->setObjectName(name);
  // The race type group and the options start at row 7 and span three rows, 7 to 9, so row 10 is
  // the next free one.
  CreateGeneralDisplayControls(grid, 10);
  // Row 12 takes the spare height, which keeps the rows above it together at the top.
  grid->setRowStretch(12, 1);
}

void TfrmSetup::RefreshGeneral() {
  edtLogPath->setText(LogPath);
  edtDatabasePath->setText(DatabasePath);
  // Without a feed thread both edits keep their text.
  if (const TInputThread* thread = FeedThread(main_)) {
    // On an editable combo this changes the text only; an address that is not in the list is shown
    // without being added.
    edtAddress->setCurrentText(thread->SocketAddr());
    edtPort->setText(thread->SocketPort());
  }
  edtReportDigits->setText(QString::number(ReportDigits));
  edtLapsToAverage->setText(QString::number(LapsToAverage));
  ShowTime(edtMaxLapTime, MaxLapTime);
  ShowTime(edtTowThreshold, TowThreshold);
  edtRowsToShade->setText(QString::number(RowsToShade));
  for (int i = 0; i < 3; ++i) {
    const QAction* item = MainItem(kRaceTypeItems[i]);
    if (item && item->isChecked()) {
      rdoTimeDistanceItems->button(i)->setChecked(true);
      // The first checked item decides. If none is checked, the buttons stay as they were.
      break;
    }
  }
  const QList<std::pair<QCheckBox*, const char*>> mirrors = {
      {ckMetric, "mnuMetric"},
      {ckGridBorders, "mnuGridborders"},
      {ckShowMinutes, "mnuShowMinutes"},
      {ckExcludeOtherClasses, "mnuExcludeOtherClasses"},
      {ckShadeRows, "mnuShadeRows"},
      {ckUseAlias, "mnuUseAlternateSectionNames"},
      {ckSectionRankByPercent, "mnuSectionRankByPercent"},
      {ckDeltaPercentage, "mnuDeltaPercentage"},
      {ckLockDocking, "mnuDisableDocking"}};
  for (const auto& [box, name] : mirrors) {
    // setChecked emits no clicked signal, so a refresh does not run ClickItem and apply the option
    // again.
    if (const QAction* item = MainItem(name)) box->setChecked(item->isChecked());
  }
  // This box also follows its item's visibility, not just its check mark.
  if (const QAction* item = MainItem("mnuExcludeOtherClasses"))
    ckExcludeOtherClasses->setVisible(item->isVisible());
}

// The edits of other pages that Apply reads, filled with every refresh so that Apply stores what they
// show even when their page was never opened.
void TfrmSetup::RefreshAppliedEdits() {
  edtPitStopDigits->setText(QString::number(PitStopDigits));
  ShowMaxTrackTime();
  ShowPitStopTime(PitStopTime, TimeText(PitStopTime));
}

// The pit stop time has an edit on the Pit Stops and on the Track map page: both always show the same
// text, the stored time or what was typed into either and stored.
void TfrmSetup::ShowPitStopTime(double units, const QString& text) {
  ShowValue(edtPitTime, units, text);
  ShowValue(edtPitStopTime, units, text);
}

QStringList TfrmSetup::ServerItems() const {
  QStringList servers;
  // Takes the list entries only; an address that is typed but not listed is not among them, so
  // callers pass it to ServerUsed separately.
  for (int i = 0; i < edtAddress->count(); ++i) servers << edtAddress->itemText(i);
  return servers;
}

void TfrmSetup::SetServerItems(const QStringList& servers) {
  // Emptying and refilling the combo changes its edit text, so the text is taken first and put
  // back at the end.
  const QString text = edtAddress->currentText();
  edtAddress->clear();
  edtAddress->addItems(servers);
  edtAddress->setCurrentText(text);
}

void TfrmSetup::UpdateConnectionSettings(QObject*) {
  TInputThread* thread = FeedThread(main_);
  const QString address = edtAddress->currentText();
  if (address.isEmpty() || !thread) return;
  // Without this test each commit would drop a running connection, even with nothing changed. A
  // different port alone is enough to reconnect.
  if (thread->SocketAddr() != address || thread->SocketPort() != edtPort->text()) {
    thread->SetSocketServer(address, edtPort->text());
    IniFile ini(SettingsFileToWrite());
    thread->SaveConnectionSettings(ini);
    ini.UpdateFile();
    // Comes last, when the thread already has the new address and port and they are saved.
    thread->RequestReconnect();
  }
  // Done for an unchanged address too, so committing it again still updates and saves the list.
  const QStringList servers = ServerUsed(ServerItems(), address);
  SetServerItems(servers);
  SaveServerList(DataFolder + "ServerAddress.txt", servers);
  edtAddress->setCurrentText(thread->SocketAddr());
}

void TfrmSetup::ApplySettings(QObject*) {
  LogPath = edtLogPath->text();
  DatabasePath = edtDatabasePath->text();
  // Each edit that reads is stored and shown plain; one that does not turns red and keeps its setting.
  const auto mark = [](QLineEdit* edit, bool ok) {
    edit->setStyleSheet(ok ? QString() : QStringLiteral("background-color: red;"));
  };
  const auto whole = [&mark](QLineEdit* edit, int32_t& setting) {
    const std::optional<int32_t> value = TryStrToInt(edit->text().trimmed());
    if (value) setting = *value;
    mark(edit, value.has_value());
  };
  // StoreTime writes the setting itself. Its success sets the colour and is passed on, because the
  // pit stop time has a second edit to update.
  const auto seconds = [this, &mark](QLineEdit* edit, auto& setting) {
    const bool ok = StoreTime(edit, setting);
    mark(edit, ok);
    return ok;
  };
  // Each edit is handled on its own, so one unreadable value does not keep the others from being
  // stored. Several of these edits are not made by CreateGeneralPage; they must exist before Apply
  // can be clicked.
  whole(edtResultsDigits, ResultsDigits);
  whole(edtLiveSectionDigits, LiveSectionDigits);
  whole(edtReportDigits, ReportDigits);
  whole(edtPitStopDigits, PitStopDigits);
  seconds(edtHoldTime, HoldTime);
  whole(edtLapsToAverage, LapsToAverage);
  seconds(edtMaxLapTime, MaxLapTime);
  seconds(edtMaxTrackTime, MaxTrackTime);
  // Passes on the text as typed, so the twin edit on the other page shows the same wording. After
  // a failed read neither edit is rewritten.
  if (seconds(edtPitStopTime, PitStopTime)) ShowPitStopTime(PitStopTime, edtPitStopTime->text());
  seconds(edtTowThreshold, TowThreshold);
  // The same steps as in UpdateConnectionSettings. Values the thread already holds compare equal
  // here, so Apply then requests no reconnect.
  if (TInputThread* thread = FeedThread(main_);
      thread && !edtAddress->currentText().isEmpty() &&
      (thread->SocketAddr() != edtAddress->currentText() || thread->SocketPort() != edtPort->text())) {
    thread->SetSocketServer(edtAddress->currentText(), edtPort->text());
    IniFile ini(SettingsFileToWrite());
    thread->SaveConnectionSettings(ini);
    ini.UpdateFile();
    thread->RequestReconnect();
  }
  UpdateBestSections();
  // Needs no feed thread, unlike UpdateConnectionSettings: an address entered without one still
  // reaches the list and its file.
  if (!edtAddress->currentText().isEmpty()) {
    const QStringList servers = ServerUsed(ServerItems(), edtAddress->currentText());
    SetServerItems(servers);
    SaveServerList(DataFolder + "ServerAddress.txt", servers);
  }
  if (!main_) return;
  // The item's check mark is not changed here; it is run again after TowThreshold has been stored.
  main_->toggleMenuItem(MainItem("mnuTowFilter"));
  // Has to stay behind the assignments above, so that the settings already have their new values
  // when they are saved.
  main_->saveProgramSettings(this);
}

void TfrmSetup::edtAddressKeyDown(QKeyEvent* event) {
  if (event->key() != Qt::Key_Delete || !(event->modifiers() & Qt::ControlModifier)) return;
  // Only an exact match is removed; text that is not in the list gives -1 and changes nothing. The
  // file is not written here, but by the next commit or Apply, which takes the list from the
  // combo.
  const int at = edtAddress->findText(edtAddress->currentText());
  if (at >= 0) edtAddress->removeItem(at);
}

void TfrmSetup::btnResetInputClick(QObject*) {
  ClearInput();
  // There may be no decoder; the label goes back to 0 either way.
  if (FeedDecoder) FeedDecoder->MessageCount = 0;
  labInCount->setText("0");
}

void TfrmSetup::btnLogPathClick(QObject*) {
  const QString folder =
      AppDialogs().ChooseFolder({"Directory to save Log (*.log) file", {}, edtLogPath->text(), {}, {}});
  // Changes the edit only; LogPath follows on Apply. On Windows a choice of C:\Logs becomes
  // C:/Logs/, with forward slashes and a closing one. A cancel gives an empty folder and keeps the
  // text.
  if (!folder.isEmpty()) edtLogPath->setText(QDir::fromNativeSeparators(folder) + "/");
}

void TfrmSetup::btnDatabasePathClick(QObject*) {
  const QString folder = AppDialogs().ChooseFolder(
      {"Directory to save Database (*.abs) file", {}, edtDatabasePath->text(), {}, {}});
  if (!folder.isEmpty()) edtDatabasePath->setText(QDir::fromNativeSeparators(folder) + "/");
}

// Works on the stored LogPath: a folder just chosen with Browse is not cleaned until Apply has
// stored it.
void TfrmSetup::DeleteLogfiles(QObject*) { DeleteMatchingFiles(LogPath, {"log"}); }

void TfrmSetup::btnDeleteSessionFilesClick(QObject*) { DeleteMatchingFiles(DatabasePath, {"abs", "bin"}); }

// Deletes, after a confirmation that lists them, the files of those extensions in the stored folder
// (never what the program has open: the session database, the raw log, the last snapshot).
void TfrmSetup::DeleteMatchingFiles(const QString& folderText, const QStringList& extensions) {
  // An empty setting stands for the data folder.
  const QDir folder(folderText.isEmpty() ? DataFolder : folderText);
  QStringList patterns;
  for (const QString& extension : extensions) patterns << "*." + extension;
  const QStringList protectedFiles = main_ ? main_->OpenSessionFiles() : QStringList();
  QStringList files;
  for (const QString& name : folder.entryList(patterns, QDir::Files, QDir::Name)) {
    // The comparison is by text, so the path is made absolute and cleaned first: C:/Logs//a.log
    // becomes C:/Logs/a.log. The protected list has to hold paths in that same form.
    if (!protectedFiles.contains(QDir::cleanPath(folder.absoluteFilePath(name)))) files << name;
  }
  if (files.isEmpty()) {
    ShowMessage("No old files (" + patterns.join(", ") + ") in " + folder.absolutePath() + ".");
    return;
  }
  const QString question = "Delete these files in " + folder.absolutePath() + "?\r\n" + files.join("\r\n");
  if (!ConfirmYesNo(question)) return;
  // Goes through the very names the question listed; files that appeared since are left alone. A
  // file that cannot be removed does not stop the rest, and the title ends up showing the last
  // one.
  for (const QString& name : files) {
    const bool deleted = QFile::remove(folder.absoluteFilePath(name));
    setWindowTitle((deleted ? "Deleted: " : "Not Deleted: ") + folder.absoluteFilePath(name));
  }
}

void TfrmSetup::UpdateRowsToShade(const QString& text) {
  // Takes effect while typing, without Apply. Text that cannot be read leaves the last good number
  // in place.
  if (const std::optional<int> rows = ReadRowsToShade(text)) RowsToShade = *rows;
}

void TfrmSetup::rdoTimeDistanceClick(int item) {
  // trigger() acts like a click on the menu item, so its own handler applies the race type. The
  // clamp keeps the index inside the three entries: -1 would become 0.
  if (QAction* action = MainItem(kRaceTypeItems[std::clamp(item, 0, 2)])) action->trigger();
}

}  // namespace tarvik
