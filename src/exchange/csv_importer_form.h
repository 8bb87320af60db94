#pragma once
// The report importer window ("CSV Importer"): a thin face on TReportImporter, which does the reading,
// the analysis and Apply without any window. The window shows the importer's caption, log and
// progress, hands the user's check boxes to it and lets the user stop a long run ("Abort").
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "exchange/reportimport/report_importer.h"

namespace tarvik {

class TfrmCSVImporter : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCSVImporter(QWidget* parent = nullptr);

  // Event handlers.
  void FormShow(QObject* sender);
  void FormResize(QObject* sender);
  void ProcessUnicode(QObject* sender);
  void ApplyImport(QObject* sender);

  TReportImporter& Importer() { return importer_; }
  // The file dialog's state (its initial folder is set by the main window's Import command).
  FileDialogOptions& OpenDialog() { return importer_.OpenDialog; }
  // Turns the live feed off for an import; the main window installs it.
  std::function<void()> TurnFeedOff = [] {};

  QLineEdit* edtFilename = nullptr;
  QPlainTextEdit* mmoOutput = nullptr;
  QPushButton* btnProcess = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnAbort = nullptr;
  QProgressBar* prgImport = nullptr;
  QLabel* labSessionCode = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* cbxCrossings = nullptr;
  QCheckBox* cbxSections = nullptr;
  QCheckBox* cbxPitStops = nullptr;
  QCheckBox* cbxLaps = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* cbxRaceRank = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  // Runs an action of the importer with the buttons of a running import.
  void RunAction(const std::function<void()>& action);
  bool OnProgress(double fraction);
  // Shows what the importer keeps: caption, memo, buttons, session code, the race rank box.
  void ShowImporterState();

  TReportImporter importer_;
  bool running_ = false;
  bool abortRequested_ = false;
};

}  // namespace tarvik
