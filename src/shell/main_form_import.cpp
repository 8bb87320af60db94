// The main window's Import command.
#include "exchange/csv_importer_form.h"
#include "model/model_globals.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

void TfrmMain::Import(QObject*) {
  TfrmCSVImporter* importer = Forms.frmCSVImporter;
  if (importer == nullptr) return;
  tmrDisplay->stop();
  tmrProcessInput->SetEnabled(false);
  if (frmCarTracker) frmCarTracker->DisplayTimer->SetEnabled(false);
  importer->OpenDialog().initialDir = PlaybackPath;
  importer->TurnFeedOff = [this] {
    if (mnuConnecttoTimingScoring->isChecked()) mnuConnecttoTimingScoring->trigger();
  };
  importer->exec();
  // The map fits the imported track, and its timer runs again (also when it was off before).
  if (frmCarTracker) frmCarTracker->FormResize(frmCarTracker);
  tmrProcessInput->SetEnabled(true);
  tmrDisplay->start();
  if (frmCarTracker) frmCarTracker->DisplayTimer->SetEnabled(true);
}

}  // namespace tarvik
