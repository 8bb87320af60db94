#pragma once
// The program's command line. Two options of this build choose where the program keeps its data and
// whether anyone is there to answer questions; they are taken out before the program's own switches
// ("detach", "-OFFLINE", "INSTALLING", ...) are looked at, so an option's value never acts as a switch:
//   --data-dir DIR (or --data-dir=DIR), else the environment variable TARVIK_DATA_DIR: the data folder;
//   --unattended, or TARVIK_UNATTENDED set to anything but "" or "0": every question takes its default
//   answer at once and messages go to the log.
// --help and --version print their text and end the program before anything is started or written.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarvik {

struct StartupOptions {
  QString programPath;
  QString dataDir;
  bool unattended = false;
  bool help = false;
  bool version = false;
  QString error;       // an option this program does not know, or one without its value
  QStringList params;  // the remaining parameters after the program path
};

StartupOptions ParseStartupOptions(const QStringList& arguments, const QProcessEnvironment& environment);

// What "--help" prints: every option of the command line and the environment variables.
QString HelpText(const QString& programName);
// What "--version" prints: the program's name, title and version.
QString VersionText();

// False when any parameter, the program path included, equals "-OFFLINE", "-Menkel" or "-Pemmick" in
// any case: the program then does not connect at start.
bool ConnectAtStart(const QString& programPath, const QStringList& params);

}  // namespace tarvik
