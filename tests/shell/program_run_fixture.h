#pragma once
// The built program started the way its user starts it at a track: a data folder of its own with the
// settings file (the timing server on a loopback port of the test's own, the track map beside it) and a
// track map of a two-mile circle, so that start-up loads the map instead of asking for one. The test
// plays the timing server and reads the session files the program writes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <cmath>

#include "feed_simulator.h"
#include "file_query.h"
#include "platform/ini_file.h"
#include "wait_for.h"

namespace tarvik::test {

// A track map of a circle of two miles, one point per metre, as the map files are written.
inline void WriteCircleMap(const QString& fileName) {
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const double lap = 2.0 * 1609.344;
  const double radius = lap / (2 * M_PI);
  const int points = int(lap) + 1;
  for (int i = 0; i <= points; ++i) {
    const double angle = 2 * M_PI * (i % points) / lap;
    file.write(QString::asprintf("%d,%d,%.3f,%.3f\r\n", i % points, i % points, -radius * std::cos(angle),
                                 radius * std::sin(angle))
                   .toLatin1());
  }
}

class ProgramRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_,
                     [this] { client_ = server_.nextPendingConnection(); });
    WriteCircleMap(dir_.filePath("map.csv"));
    IniFile ini(SettingsFile());
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", QString::number(server_.serverPort()));
    ini.WriteString("TrackMap", "Path", dir_.path() + "/");
    ini.WriteString("TrackMap", "filename", "map.csv");
    ini.UpdateFile();
  }

  void TearDown() override {
    if (program_.state() != QProcess::NotRunning) {
      program_.kill();
      program_.waitForFinished();
    }
  }

  void Start() {
    program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", dir_.filePath("config"));
    environment.insert("XDG_DATA_HOME", dir_.filePath("share"));
    program_.setProcessEnvironment(environment);
    program_.start(QCoreApplication::applicationDirPath() + "/../src/tarvik",
                   {"--data-dir", dir_.path(), "--unattended"});
  }

  // True once the program has connected to the test's timing server.
  bool WaitForConnection() {
    return WaitFor([&] { return client_ != nullptr; }, 90000);
  }

  // The program's file of a session, once it holds all of the session's laps (false when it never does).
  bool WaitForLaps(const QString& database, int64_t laps) {
    return WaitFor(
        [&] {
          return QFileInfo::exists(database) &&
                 QueryNumber(database, "SELECT COUNT(*) FROM SessionLog") >= laps;
        },
        60000);
  }

  // The file the program records a simulated session in: "<event>_<session code>.abs".
  QString SessionFile(const FeedSimSession& session) const {
    return DatabaseFolder() + session.record.run.eventName + u'_' + QString::fromLatin1(session.sessionCode) +
           QStringLiteral(".abs");
  }
  QString SettingsFile() const { return dir_.filePath("tarvik.ini"); }
  QString DatabaseFolder() const { return dir_.filePath("Databases") + "/"; }
  QString ProgramLog() const {
    QFile file(dir_.filePath("Logfiles/tarvik.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir dir_;
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  QProcess program_;
};

}  // namespace tarvik::test
