// The main window's Import command.
#include "exchange/csv_importer_form.h"
#include "model/model_globals.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"

namespace tarvik {

void TfrmMain::Import(QObject*) {
  TfrmCSVImporter* importer = Forms.frmCSVImporter;
  if (importer == nullptr) return;
  tmrDisplay->stop();
  tmrProcessInput->SetEnabled(false);
  importer->OpenDialog().initialDir = PlaybackPath;
  importer->TurnFeedOff = [this] {
    if (mnuConnecttoTimingScoring->isChecked()) mnuConnecttoTimingScoring->trigger();
  };
  importer->exec();
  tmrProcessInput->SetEnabled(true);
  tmrDisplay->start();
}

}  // namespace tarvik
