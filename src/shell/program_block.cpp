#include "shell/program_block.h"

#include <cstdio>
#include <memory>

#include "common/install_location.h"
#include "common/program_log.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/widgets/qt_dialogs.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/termination_signals.h"
#include "shell/visual_style.h"

namespace tarvik {

int RunProgram(QApplication& app, const StartupOptions& options) {
  RouteQtMessagesToProgramLog();
  SetCommandLineParams(options.params);
  QtDialogs qtDialogs(kApplicationTitle);
  NonInteractiveDialogs unattended;
  InstallDialogs(options.unattended ? static_cast<Dialogs*>(&unattended) : &qtDialogs);
  if (!SetVisualStyle(kDarkStyle)) ShowError(QString("Style not found: ") + kDarkStyle);

  const StartupEnvironment environment{options.programPath, options.dataDir, PerUserDataLocation(),
                                       Registry::DefaultPath(), true};
  auto mainForm = std::make_unique<TfrmMain>(environment);
  // A copy that may not start (no data folder, another copy running there) says why on stderr too.
  int exitCode = 0;
  if (!mainForm->StartupError().isEmpty()) {
    std::fprintf(stderr, "tarvik: %s\n", qPrintable(mainForm->StartupError()));
    exitCode = 1;
  }
  if (mainForm->StartupOK) {
    CreateProgramForms(mainForm.get());
    QObject::connect(mainForm.get(), &TfrmMain::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    TerminationSignals stopSignals;
    QObject::connect(&stopSignals, &TerminationSignals::Received, mainForm.get(), [&mainForm](int signal) {
      mainForm->CloseOnSignal(TerminationSignals::SignalName(signal));
    });
    mainForm->show();
    LogEvent(QStringLiteral("Program"),
             QStringLiteral("Running; SIGTERM or Ctrl+C closes it as File > Exit does"));
    exitCode = app.exec();
    DestroyProgramForms();
  }
  mainForm.reset();
  InstallDialogs(nullptr);
  return exitCode;
}

}  // namespace tarvik
