// The program as its user starts it from a terminal: the options that only print, a second copy on
// the same data folder, and the stop signals (a service manager's SIGTERM, Ctrl+C's SIGINT).
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "wait_for.h"

namespace tarvik::test {
namespace {

QString Program() { return QCoreApplication::applicationDirPath() + "/../src/tarvik"; }

// The program with its registry, per-user folders and data folder inside `dir`.
void Prepare(QProcess& process, const QTemporaryDir& dir) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  environment.insert("XDG_DATA_HOME", dir.filePath("share"));
  environment.insert("TARVIK_DATA_DIR", dir.filePath("data"));
  environment.remove("TARVIK_UNATTENDED");
  process.setProcessEnvironment(environment);
}

struct Finished {
  int exitCode = -1;
  QString out;
  QString err;
};

Finished RunToEnd(const QTemporaryDir& dir, const QStringList& arguments) {
  QProcess process;
  Prepare(process, dir);
  process.start(Program(), arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(' ').toStdString();
  return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

QString ProgramLog(const QTemporaryDir& dir) {
  QFile file(dir.filePath("data/Logfiles/tarvik.log"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ProgramProcessTest, HelpAndVersionPrintAndEndBeforeAnythingIsWritten) {
  QTemporaryDir dir;
  const Finished help = RunToEnd(dir, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--data-dir DIR", "--unattended", "--version", "--help", "-OFFLINE", "UPDATING",
                             "INSTALLING", "TARVIK_DATA_DIR", "TARVIK_UNATTENDED"}) {
    EXPECT_TRUE(help.out.contains(option)) << option;
  }
  const Finished version = RunToEnd(dir, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.out.startsWith("tarvik (Morvel Tarvik T&S Analysis Module) "))
      << version.out.toStdString();
  const Finished unknown = RunToEnd(dir, {"--bogus"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.err.contains("unknown option --bogus")) << unknown.err.toStdString();
  EXPECT_FALSE(QDir(dir.filePath("data")).exists()) << "no data folder is made for a printing option";
}

// A first copy runs; a second one on the same data folder ends at once, non-zero, saying why; the stop
// signals close the first as its user would (the closing runs to its end and is logged).
TEST(ProgramProcessTest, ASecondCopyIsRefusedAndTheStopSignalsCloseTheProgram) {
  QTemporaryDir dir;
  for (const int stop : {SIGTERM, SIGINT}) {
    const char* name = stop == SIGTERM ? "SIGTERM" : "SIGINT";
    SCOPED_TRACE(name);
    QProcess first;
    Prepare(first, dir);
    first.start(Program(), {"--unattended", "-OFFLINE"});
    // The stop signals are caught once the program runs.
    const int runs = stop == SIGTERM ? 1 : 2;
    ASSERT_TRUE(WaitFor([&] { return ProgramLog(dir).count("Program: Running") == runs; }, 90000))
        << ProgramLog(dir).toStdString();

    if (stop == SIGTERM) {
      const Finished second = RunToEnd(dir, {"--unattended", "-OFFLINE"});
      EXPECT_NE(second.exitCode, 0);
      EXPECT_TRUE(second.err.contains("Please close any other copies of")) << second.err.toStdString();
    }

    ::kill(pid_t(first.processId()), stop);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    const QString log = ProgramLog(dir);
    EXPECT_TRUE(log.contains(QString("Closing on ") + name)) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith("Program: Closed")) << log.toStdString();
  }
}

}  // namespace
}  // namespace tarvik::test
