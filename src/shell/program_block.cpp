#include "shell/program_block.h"

#include <memory>

#include "common/install_location.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/widgets/qt_dialogs.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/visual_style.h"

namespace tarvik {

int RunProgram(QApplication& app, const StartupOptions& options) {
  SetCommandLineParams(options.params);
  QtDialogs qtDialogs(kApplicationTitle);
  NonInteractiveDialogs unattended;
  InstallDialogs(options.unattended ? static_cast<Dialogs*>(&unattended) : &qtDialogs);
  if (!SetVisualStyle(kDarkStyle)) ShowError(QString("Style not found: ") + kDarkStyle);

  const StartupEnvironment environment{options.programPath, options.dataDir, PerUserDataLocation(),
                                       Registry::DefaultPath(), true};
  auto mainForm = std::make_unique<TfrmMain>(environment);
  int exitCode = mainForm->StartupError().isEmpty() ? 0 : 1;
  if (mainForm->StartupOK) {
    CreateProgramForms(mainForm.get());
    QObject::connect(mainForm.get(), &TfrmMain::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainForm->show();
    exitCode = app.exec();
    DestroyProgramForms();
  }
  mainForm.reset();
  InstallDialogs(nullptr);
  return exitCode;
}

}  // namespace tarvik
