#include "shell/command_line.h"

namespace tarvik {

StartupOptions ParseStartupOptions(const QStringList& arguments, const QProcessEnvironment& environment) {
  StartupOptions options;
  options.programPath = arguments.value(0);
  options.dataDir = environment.value("TARVIK_DATA_DIR");
  const QString unattended = environment.value("TARVIK_UNATTENDED");
  options.unattended = !unattended.isEmpty() && unattended != "0";
  const QString dataDirOption = QStringLiteral("--data-dir");
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == dataDirOption && i + 1 < arguments.size()) {
      options.dataDir = arguments[++i];
    } else if (argument.startsWith(dataDirOption + "=")) {
      options.dataDir = argument.mid(dataDirOption.size() + 1);
    } else if (argument == "--unattended") {
      options.unattended = true;
    } else {
      options.params.append(argument);
    }
  }
  return options;
}

bool ConnectAtStart(const QString& programPath, const QStringList& params) {
  for (const QString& param : QStringList(programPath) + params) {
    for (const char* offline : {"-OFFLINE", "-Menkel", "-Pemmick"}) {
      if (param.compare(offline, Qt::CaseInsensitive) == 0) return false;
    }
  }
  return true;
}

}  // namespace tarvik
