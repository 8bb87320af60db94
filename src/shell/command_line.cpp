#include "shell/command_line.h"

#include "common/application_title.h"
#include "common/install_location.h"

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
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument.startsWith("--") && options.error.isEmpty()) {
      options.error = argument == dataDirOption ? "--data-dir needs a folder" : "unknown option " + argument;
    } else {
      options.params.append(argument);
    }
  }
  return options;
}

QString HelpText(const QString& programName) {
  return "Usage: " + programName + " [options] [switches]\n" +
         "Live timing and scoring: decodes the timing server's feed, stores every lap and shows the "
         "session.\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR   keep the settings, session files and logs in DIR (made when missing);\n"
         "                   default: the program's folder when it can be written, else " +
         "~/.local/share/tarvik/\n"
         "  --unattended     answer every question with its default answer (nobody at the screen)\n"
         "  --help, -h       print this text and end\n"
         "  --version        print the program's version and end\n"
         "\n"
         "Switches (any case):\n"
         "  -OFFLINE         do not connect to the timing server at start (also -Menkel, -Pemmick)\n"
         "  UPDATING, INSTALLING\n"
         "                   started by the updater: wait up to 30 s for the copy being replaced to end\n"
         "\n"
         "Environment:\n"
         "  TARVIK_DATA_DIR     the data folder, when --data-dir is not given\n"
         "  TARVIK_UNATTENDED   as --unattended, when set to anything but empty or 0\n"
         "\n"
         "The timing server is [Primary] Addr and Port in the settings file (tarvik.ini in the data "
         "folder);\n"
         "File > Connect T&S asks for it.\n";
}

QString VersionText() { return QString("tarvik (") + kApplicationTitle + ") " + ProgramVersion() + "\n"; }

bool ConnectAtStart(const QString& programPath, const QStringList& params) {
  for (const QString& param : QStringList(programPath) + params) {
    for (const char* offline : {"-OFFLINE", "-Menkel", "-Pemmick"}) {
      if (param.compare(offline, Qt::CaseInsensitive) == 0) return false;
    }
  }
  return true;
}

}  // namespace tarvik
