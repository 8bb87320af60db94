// The program: see shell/program_block.h.
#include <QApplication>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

#include "common/install_location.h"
#include "shell/program_block.h"

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  // Decodes with the local 8-bit encoding, as no QApplication exists yet to supply the arguments.
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  // The options that only print are answered before a window system or a data folder is needed.
  const tarvik::StartupOptions early =
      tarvik::ParseStartupOptions(Arguments(argc, argv), QProcessEnvironment::systemEnvironment());
  const QString name = QFileInfo(early.programPath).fileName();
  // Tested before help and version, so an error takes precedence over both and ends with exit code
  // 2.
  if (!early.error.isEmpty()) {
    std::fprintf(stderr, "%s: %s (see %s --help)\n", qPrintable(name), qPrintable(early.error),
                 qPrintable(name));
    return 2;
  }
  if (early.help || early.version) {
    std::fputs(qPrintable(early.help ? tarvik::HelpText(name) : tarvik::VersionText()), stdout);
    return 0;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName("tarvik");
  QApplication::setApplicationVersion(tarvik::ProgramVersion());
  // Parsed a second time because QApplication removes the options Qt recognises as its own, which
  // the first pass still saw. An error found in this pass is not handled here but goes to
  // RunProgram within the options.
  const tarvik::StartupOptions options =
      tarvik::ParseStartupOptions(QApplication::arguments(), QProcessEnvironment::systemEnvironment());
  return tarvik::RunProgram(app, options);
}
