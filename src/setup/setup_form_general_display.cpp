// The General page's colours of the main window's tables and its feed and display choices: the
// follow cars, the session filter, the decoder's 0.1 ms precision and the local address of the feed.
#include <QGridLayout>
#include <QHostAddress>
#include <QNetworkInterface>
#include <functional>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "shell/feed_connection.h"
#include "shell/input_thread.h"
#include "shell/main_form.h"

namespace tarvik {

namespace {

TInputThread* FeedInputThread(const TfrmMain* main) {
  return main && main->FeedConnection() ? main->FeedConnection()->InputThread() : nullptr;
}

// "0.0.0.0" (any) and the host's IPv4 addresses.
QStringList LocalAddresses() {
  QStringList addresses{"0.0.0.0"};
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) addresses << address.toString();
  }
  return addresses;
}

}  // namespace

void TfrmSetup::CreateGeneralDisplayControls(QGridLayout* grid, int row) {
  edtHighlightCar = CommitEdit(AddEdit(grid, row, 0, "Follow Cars", "edtHighlightCar"), [this] {
    TeamCars = edtHighlightCar->text();
    if (main_) main_->setTeamCar(nullptr);
  });
  edtHighlightCar->setToolTip(
      "Highlight comma delimited list of cars in reports. First car listed is the Team car, others are "
      "highlighted "
      "in the reports using the Follow Cars Color.");
  edtSessionFilter = AddEdit(grid, row, 2, "Session Filter", "edtSessionFilter");
  edtSessionFilter->setToolTip("Only process data for the specified session. Clear to disable filter.");
  connect(edtSessionFilter, &QLineEdit::textEdited, this, [this] {
    SessionFilter = edtSessionFilter->text().trimmed().toUpper().toLatin1();
    if (main_) main_->SetSessionCode(nullptr);
  });

  grid->addWidget(new QLabel("Use Local IP"), row + 1, 0);
  cbxLocalAddr = new DropDownComboBox([this] {
    const QString text = cbxLocalAddr->currentText();
    cbxLocalAddr->clear();
    cbxLocalAddr->addItems(LocalAddresses());
    cbxLocalAddr->setCurrentText(text);
  });
  cbxLocalAddr->setObjectName("cbxLocalAddr");
  cbxLocalAddr->setEditable(true);
  grid->addWidget(cbxLocalAddr, row + 1, 1);
  connect(cbxLocalAddr, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    if (TInputThread* thread = FeedInputThread(main_)) thread->SetLocalAddr(text);
  });
  ck01ms = new QCheckBox("0.1 ms precision");
  ck01ms->setObjectName("ck01ms");
  grid->addWidget(ck01ms, row + 1, 2);
  connect(ck01ms, &QCheckBox::clicked, this, [](bool checked) {
    if (FeedDecoder) FeedDecoder->SetSwitch(TKastrow::swTenthMillisecond, checked);
  });

  auto* colours = new QGroupBox("Colors");
  colours->setObjectName("grpColors");
  auto* coloursGrid = new QGridLayout(colours);
  grid->addWidget(colours, 0, 6, row + 2, 1);
  const struct {
    const char* name;
    const char* caption;
    void (TfrmMain::*command)(QObject*);
    bool doubleClick;
  } labels[] = {{"labTitleColor", "Column Title Color", &TfrmMain::setTitleColor, true},
                {"labTeamColor", "Team Color", &TfrmMain::SetTeamCarColor, true},
                {"labHighlightColor", "Follow Cars Color", &TfrmMain::setHighlightColor, true},
                {"labLappedCarColor", "Lapped Car Color", &TfrmMain::SetLappedCarColor, true},
                {"labAnnouncements", "Announcements", &TfrmMain::SetAnnouncementHightlightColor, true},
                {"labShadeColor", "Shade Color", &TfrmMain::setShadeColor, true},
                {"labSessionBestColor", "Session Best Color", &TfrmMain::SetSessionBestColor, false},
                {"labPersonalBestColor", "Personal Best Color", &TfrmMain::SetPersonalBestColor, true},
                {"labSetBackgroundColor", "Background color", &TfrmMain::SetBackgroundColor, false},
                {"labFlashColor", "Flash Color", &TfrmMain::SetFlashColor, false}};
  int at = 0;
  for (const auto& spec : labels) {
    QLabel* label = AddLabel(coloursGrid, at++, 0, spec.caption, spec.name);
    generalColourLabels_.insert(spec.name, label);
    const auto command = spec.command;
    const bool background = command == &TfrmMain::SetBackgroundColor;
    const bool announcements = command == &TfrmMain::SetAnnouncementHightlightColor;
    const auto run = [this, label, command, background, announcements] {
      if (!main_) return;
      std::invoke(command, main_, label);
      if (announcements) main_->SetAnnouncementFont(label);
      if (!background) RefreshSettings();
    };
    if (spec.doubleClick)
      OnDoubleClick(label, run);
    else
      OnClick(label, run);
  }
}

void TfrmSetup::RefreshGeneralDisplay() {
  edtHighlightCar->setText(TeamCars);
  edtSessionFilter->setText(QString::fromLatin1(SessionFilter));
  if (FeedDecoder) ck01ms->setChecked(FeedDecoder->IsOn(TKastrow::swTenthMillisecond));
  if (!main_) return;
  const std::pair<const char*, TColor> colours[] = {
      {"labTitleColor", TitleColor},
      {"labTeamColor", TeamCarColor},
      {"labHighlightColor", HighlightColor},
      {"labLappedCarColor", LappedCarColor},
      {"labAnnouncements", main_->AnnouncementColor},
      {"labShadeColor", ShadedColor},
      {"labSessionBestColor", SessionBestColor},
      {"labPersonalBestColor", PersonalBestColor},
      {"labSetBackgroundColor", QColorToColor(main_->palette().color(QPalette::Window))},
      {"labFlashColor", main_->FlashColor}};
  for (const auto& [name, colour] : colours) ShowColourLabel(*generalColourLabels_.value(name), colour);
  if (main_->lstAnnouncements)
    generalColourLabels_.value("labAnnouncements")->setFont(main_->lstAnnouncements->font());
}

}  // namespace tarvik
