// The program: see shell/program_block.h.
#include <QApplication>
#include <QProcessEnvironment>

#include "common/install_location.h"
#include "shell/program_block.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("tarvik");
  QApplication::setApplicationVersion(tarvik::ProgramVersion());
  const tarvik::StartupOptions options =
      tarvik::ParseStartupOptions(QApplication::arguments(), QProcessEnvironment::systemEnvironment());
  return tarvik::RunProgram(app, options);
}
