// Where the user looks when the feed is down: the banner above the map says so with the reason and the
// server, the flag banner leaves the track state, and the announcements keep what happened.
#include <QFontMetrics>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "grids/session_status_grid.h"
#include "main_window_fixture.h"
#include "shell/program_forms.h"
#include "shell/replay_remote_form.h"
#include "wait_for.h"

namespace tarvik::test {
namespace {

class ConnectionStateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The replay remote exists and is hidden, as in the program: no replay is being steered.
    Forms.frmReplayRemote = &remote_;
  }
  void TearDown() override {
    form_->StopFeedInput();
    Forms.frmReplayRemote = nullptr;
    MainWindowTest::TearDown();
  }

  void ConnectTo(quint16 port) {
    form_->CreateInputThread();
    form_->FeedConnection()->InputThread()->SetSocketServer("127.0.0.1", QString::number(port));
    form_->mnuConnecttoTimingScoring->setChecked(true);
    form_->ConnectToTimingScoring(nullptr);
  }

  QString Reason() const { return form_->FeedConnection()->InputThread()->LinkStatus().reason; }

  // The banner shows its whole text: the text fits the part of the banner that its panel shows.
  void ExpectWholeText(const QLabel& banner) {
    QCoreApplication::processEvents();
    const QRect shown =
        banner.contentsRect().intersected(banner.parentWidget()->rect().translated(-banner.pos()));
    const QRect needed =
        QFontMetrics(banner.font())
            .boundingRect(QRect(0, 0, shown.width(), 10000), Qt::TextWordWrap, banner.text());
    EXPECT_LE(needed.width(), shown.width()) << banner.text().toStdString();
    EXPECT_LE(needed.height(), shown.height()) << banner.text().toStdString();
  }

  QString TopAnnouncement() const {
    return form_->lstAnnouncements->count() > 0 ? form_->lstAnnouncements->item(0)->text() : QString();
  }

  TfrmReplayRemote remote_;
};

TEST_F(ConnectionStateTest, AServerThatRefusesIsShownWithTheReason) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();
  ConnectTo(port);
  ASSERT_TRUE(WaitFor([&] { return Reason() == "connection refused"; }));
  ASSERT_TRUE(form_->UpdateDisplays());
  QCoreApplication::processEvents();

  const QString server = "127.0.0.1:" + QString::number(port);
  EXPECT_EQ(form_->txtCarsInPit->text(), "NOT CONNECTED: connection refused (" + server + ")");
  ExpectWholeText(*form_->txtCarsInPit);
  EXPECT_EQ(form_->imgPitStatus->Banner().Text, "NOT CONNECTED");
  EXPECT_TRUE(
      TopAnnouncement().startsWith("Cannot connect to the timing server " + server + ": connection refused"))
      << TopAnnouncement().toStdString();
  EXPECT_FALSE(SaveArtifact(form_->grab().toImage(), "connection_refused").isEmpty());
}

// Mid-race the server goes away: the GREEN banner gives way to the alarm, and the announcements say
// the connection was lost and why.
TEST_F(ConnectionStateTest, AServerThatGoesAwayMidRaceTakesTheTrackStateOffTheBanner) {
  const FeedSimSession race = DecodeRace(6, 6, 0.5);
  ASSERT_TRUE(LiveSessionInfo.TrackStatus.startsWith('G'));
  ASSERT_TRUE(form_->UpdateDisplays());
  ASSERT_EQ(form_->imgPitStatus->Banner().Text, "GREEN");

  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  int clients = 0;
  // The first connection gets a line of the race and is then closed; later ones are closed at once.
  QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
    while (QTcpSocket* client = server.nextPendingConnection()) {
      if (clients++ == 0) client->write(race.events[race.events.size() / 2].line);
      client->disconnectFromHost();
    }
  });
  ConnectTo(server.serverPort());
  ASSERT_TRUE(WaitFor([&] { return Reason() == "closed by the server"; }));
  ASSERT_TRUE(form_->UpdateDisplays());
  QCoreApplication::processEvents();

  const QString address = "127.0.0.1:" + QString::number(server.serverPort());
  EXPECT_EQ(form_->imgPitStatus->Banner().Text, "NOT CONNECTED");
  EXPECT_EQ(form_->txtCarsInPit->text(), "NOT CONNECTED: closed by the server (" + address + ")");
  ExpectWholeText(*form_->txtCarsInPit);
  EXPECT_TRUE(TopAnnouncement().startsWith("Connection to the timing server " + address +
                                           " lost: closed by the server"))
      << TopAnnouncement().toStdString();
  EXPECT_FALSE(SaveArtifact(form_->grab().toImage(), "connection_lost").isEmpty());
}

}  // namespace
}  // namespace tarvik::test
