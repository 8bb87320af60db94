/*
 * Puts a TReportImporter behind a dialog and runs its actions in the GUI thread. Both action
 * buttons go through RunAction, which locks them, calls the importer and then copies the
 * importer's state back into the controls. During a run the importer talks to the window through
 * the hooks passed in the constructor. The progress hook also handles waiting events, which is how
 * Abort, the check boxes and closing the window take effect in the middle of a run.
 */
#include "exchange/csv_importer_form.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>

namespace tarvik {

namespace {

// The bar counts whole steps: a fraction of 0.375 becomes 375 of 1000.
constexpr int kProgressSteps = 1000;

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, bool checked, QRect where) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  box->setGeometry(where);
  return box;
}

}  // namespace

// The hooks are handed over while mmoOutput is still null, so the importer may call the log hook
// only after BuildControls. TurnFeedOff is looked up when its hook fires, so a function installed
// later is the one that runs.
TfrmCSVImporter::TfrmCSVImporter(QWidget* parent)
    : QDialog(parent),
      importer_(ReportImportHooks{
          [this](const QString& caption) { setWindowTitle(caption); },
          [this](const QString& line) { mmoOutput->appendPlainText(line); },
          [this](double fraction) { return OnProgress(fraction); },
          [this] { TurnFeedOff(); },
      }) {
  setObjectName("frmCSVImporter");
  setWindowTitle("CSV Importer");
  resize(680, 375);
  BuildControls();
}

void TfrmCSVImporter::BuildControls() {
  auto* filenameLabel = new QLabel("Filename", this);
  filenameLabel->setGeometry(8, 12, 60, 20);
  edtFilename = new QLineEdit(this);
  edtFilename->setObjectName("edtFilename");
  edtFilename->setGeometry(70, 10, 390, 22);
  btnProcess = new QPushButton("Process File", this);
  btnProcess->setObjectName("btnProcess");
  btnProcess->setGeometry(470, 8, 95, 26);
  connect(btnProcess, &QPushButton::clicked, this, [this] { ProcessUnicode(btnProcess); });
  btnApply = new QPushButton("Apply", this);
  btnApply->setObjectName("btnApply");
  btnApply->setGeometry(575, 8, 95, 26);
  btnApply->setEnabled(false);
  connect(btnApply, &QPushButton::clicked, this, [this] { ApplyImport(btnApply); });
  labSessionCode = new QLabel("Session Code", this);
  labSessionCode->setObjectName("labSessionCode");
  labSessionCode->setGeometry(8, 40, 120, 20);
  Label1 = new QLabel("Calculate GapOnTrack", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(140, 40, 180, 20);
  // The handlers below capture the importer's Options object itself through this reference, so
  // they stay valid after this method returns, and a toggle reaches the importer directly.
  ImportAnalysisOptions& o = importer_.Options;
  cbxCrossings = AddCheckBox(this, "cbxCrossings", "Crossings", o.Crossings, {140, 60, 90, 20});
  cbxSections = AddCheckBox(this, "cbxSections", "Sections", o.Sections, {230, 60, 90, 20});
  cbxPitStops = AddCheckBox(this, "cbxPitStops", "Pit Stops", o.PitStops, {246, 80, 90, 20});
  cbxLaps = AddCheckBox(this, "cbxLaps", "Laps/PQRank", o.Laps, {330, 60, 110, 20});
  Label2 = new QLabel("Calculate", this);
  Label2->setObjectName("Label2");
  Label2->setGeometry(460, 40, 80, 20);
  cbxRaceRank = AddCheckBox(this, "cbxRaceRank", "Race Rank", o.RaceRank, {460, 60, 100, 20});
  // The boxes are read again before every row of the analysis, so a box unticked during a phase ends it.
  connect(cbxCrossings, &QCheckBox::toggled, this, [&o](bool on) { o.Crossings = on; });
  connect(cbxSections, &QCheckBox::toggled, this, [&o](bool on) { o.Sections = on; });
  connect(cbxPitStops, &QCheckBox::toggled, this, [&o](bool on) { o.PitStops = on; });
  connect(cbxLaps, &QCheckBox::toggled, this, [&o](bool on) { o.Laps = on; });
  connect(cbxRaceRank, &QCheckBox::toggled, this, [&o](bool on) { o.RaceRank = on; });
  prgImport = new QProgressBar(this);
  prgImport->setObjectName("prgImport");
  prgImport->setGeometry(8, 104, 557, 20);
  prgImport->setRange(0, kProgressSteps);
  prgImport->setValue(0);
  btnAbort = new QPushButton("Abort", this);
  btnAbort->setObjectName("btnAbort");
  btnAbort->setGeometry(575, 101, 95, 26);
  btnAbort->setEnabled(false);
  // Only raises a flag; the importer learns of it from the result of the next OnProgress call.
  connect(btnAbort, &QPushButton::clicked, this, [this] { abortRequested_ = true; });
  mmoOutput = new QPlainTextEdit(this);
  mmoOutput->setObjectName("mmoOutput");
  mmoOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoOutput->setPlainText("Memo1");
  mmoOutput->setGeometry(8, 132, 664, 228);
}

void TfrmCSVImporter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow(this);
}

void TfrmCSVImporter::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize(this);
}

void TfrmCSVImporter::reject() {
  // Closing during a run stops it first; the run then puts everything back.
  if (running_) {
    // This call arrives from the processEvents in OnProgress, with the importer's action still on
    // the call stack. The dialog therefore stays open, and the user closes it again once the run
    // has ended.
    abortRequested_ = true;
    return;
  }
  QDialog::reject();
}

void TfrmCSVImporter::FormShow(QObject*) {
  // The importer goes first, because ShowImporterState displays what it holds afterwards.
  importer_.FormShow();
  ShowImporterState();
}

void TfrmCSVImporter::FormResize(QObject*) {
  if (mmoOutput == nullptr) return;
  // The left margin is repeated on the right and 15 pixels stay free below. At 680 by 375, with
  // the log at (8, 132), this gives 664 by 228, the size set in BuildControls.
  mmoOutput->resize(width() - 2 * mmoOutput->x(), height() - mmoOutput->y() - 15);
}

void TfrmCSVImporter::ProcessUnicode(QObject*) {
  RunAction([this] { importer_.ProcessUnicode(); });
}

void TfrmCSVImporter::ApplyImport(QObject*) {
  RunAction([this] { importer_.ApplyImport(); });
}

void TfrmCSVImporter::RunAction(const std::function<void()>& action) {
  running_ = true;
  // The flag of an earlier aborted run is still set and would end this one at its first progress
  // report.
  abortRequested_ = false;
  // Both buttons must be off before the action starts, since OnProgress handles clicks during the
  // run and a second action could otherwise begin inside the first.
  btnProcess->setEnabled(false);
  btnApply->setEnabled(false);
  btnAbort->setEnabled(true);
  prgImport->setValue(0);
  mmoOutput->clear();
  action();
  running_ = false;
  btnAbort->setEnabled(false);
  prgImport->setValue(kProgressSteps);
  // Sets the two action buttons from the importer's state, so Apply becomes available only if the
  // importer now allows it.
  ShowImporterState();
}

bool TfrmCSVImporter::OnProgress(double fraction) {
  prgImport->setValue(static_cast<int>(fraction * kProgressSteps));
  // Handled before the flag is read, so a click on Abort that is already waiting stops the run at
  // this very report. False tells the importer to stop.
  QApplication::processEvents();
  return !abortRequested_;
}

void TfrmCSVImporter::ShowImporterState() {
  setWindowTitle(importer_.Caption());
  // Replaces the lines the log hook appended during the run with the importer's own full memo.
  mmoOutput->setPlainText(importer_.Memo().join(u'\n'));
  edtFilename->setText(importer_.FileName());
  btnProcess->setEnabled(importer_.ProcessEnabled());
  btnApply->setEnabled(importer_.ApplyEnabled());
  // Without a session code the label keeps its previous text.
  if (!importer_.SessionCodeText().isEmpty()) labSessionCode->setText(importer_.SessionCodeText());
  // This box is also set from the importer's side. If the value differs, toggled fires and stores
  // the same value back, which changes nothing.
  cbxRaceRank->setChecked(importer_.Options.RaceRank);
}

}  // namespace tarvik
