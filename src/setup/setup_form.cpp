#include "setup/setup_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/view_refresh.h"
#include "platform/number_conversion.h"
#include "reports/settings_tab_hooks.h"
#include "setup/server_list.h"
#include "shell/main_form.h"

namespace tarvik {

TfrmSetup::TfrmSetup(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("frmSetup");
  setWindowTitle("Setup");
  resize(815, 583);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pgMain = new QTabWidget(this);
  pgMain->setObjectName("pgMain");
  layout->addWidget(pgMain, 1);
  StatusBar = new QStatusBar(this);
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setMinimumWidth(100);
  StatusPanel1 = new QLabel(StatusBar);
  StatusBar->addWidget(StatusPanel0);
  StatusBar->addWidget(StatusPanel1, 1);
  btnCancel = new QPushButton("Cancel", StatusBar);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setToolTip("Close without storing the value being typed");
  btnCancel->setAutoDefault(false);
  // A click on Cancel leaves the focus in the edit being typed into: taking it would leave the edit,
  // and leaving an edit stores its value.
  btnCancel->setFocusPolicy(Qt::NoFocus);
  StatusBar->addPermanentWidget(btnCancel);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmSetup::CloseWithoutStoring);
  layout->addWidget(StatusBar);
  CreateGeneralPage();
  CreateResultsPage();
  CreateLiveSectionsPage();
  CreatePitStopsPage();
  CreateGraphingPage();
  CreateTrackMapPage();
  CreateTrackEditorPage();
  CreateReportsPage();
  CreateDatabasePage();
  CreateGpsMapPage();
  connect(pgMain, &QTabWidget::currentChanged, this, &TfrmSetup::pgMainChange);
  FormCreate(nullptr);
}

TfrmSetup::~TfrmSetup() { SettingsTabs = SettingsTabHooks(); }

void TfrmSetup::FormCreate(QObject*) {
  btnSelectMyClass->hide();
  ckIgnoreT->hide();
  ckIgnoreT->setChecked(false);
  ckIgnoreT->setEnabled(false);
  pgMain->setTabVisible(pgMain->indexOf(tabGPSMap), false);
  SetServerItems(LoadServerList(DataFolder + "ServerAddress.txt"));
  QSignalBlocker quiet(pgMain);
  pgMain->setCurrentIndex(0);
}

void TfrmSetup::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshSettings();
}

void TfrmSetup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (main_) main_->activateWindow();
}

void TfrmSetup::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseWithoutStoring();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Esc and Cancel: a value typed into an edit but not yet confirmed (by Enter or by leaving the edit)
// goes back to what the edit held, and nothing is stored while the dialog closes.
void TfrmSetup::CloseWithoutStoring() {
  if (typing_.edit && typing_.edit->hasFocus()) {
    const QSignalBlocker quiet(typing_.edit);
    typing_.edit->setText(typing_.confirmed);
  }
  closingWithoutStoring_ = true;
  hide();
  closingWithoutStoring_ = false;
}

bool TfrmSetup::eventFilter(QObject* watched, QEvent* event) {
  const auto commit = commits_.constFind(watched);
  if (commit != commits_.cend()) {
    auto* edit = static_cast<QLineEdit*>(watched);
    const bool enter =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (event->type() == QEvent::FocusIn) typing_ = {edit, edit->text()};
    if (enter || (event->type() == QEvent::FocusOut && !closingWithoutStoring_ && !FocusMerelyLent(event))) {
      (*commit)();
      if (typing_.edit == edit) typing_.confirmed = edit->text();
    }
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    const auto action = doubleClicks_.constFind(watched);
    if (action != doubleClicks_.cend()) (*action)();
  }
  if (event->type() == QEvent::FocusOut && !closingWithoutStoring_ && !FocusMerelyLent(event)) {
    const auto action = leaves_.constFind(watched);
    if (action != leaves_.cend()) (*action)();
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto action = clicks_.constFind(watched);
    if (action != clicks_.cend()) (*action)();
  }
  if (TrackEditorEvent(watched, event)) return true;
  const bool gpsEdit = watched == edtSFLongitude || watched == edtSFLatitude ||
                       watched == edtLongitudeScale || watched == edtLatitudeScale ||
                       watched == edtGPSRotationAdjustment;
  if (gpsEdit && event->type() == QEvent::KeyPress)
    AdjustGPSSettings(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event));
  if (watched == edtAddress && event->type() == QEvent::KeyPress)
    edtAddressKeyDown(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

bool TfrmSetup::FocusMerelyLent(const QEvent* event) {
  const auto reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason == Qt::PopupFocusReason ||
         (reason == Qt::ActiveWindowFocusReason && QApplication::activeModalWidget() != nullptr);
}

QLineEdit* TfrmSetup::CommitEdit(QLineEdit* edit, std::function<void()> commit) {
  commits_.insert(edit, std::move(commit));
  edit->installEventFilter(this);
  return edit;
}

void TfrmSetup::OnDoubleClick(QWidget* widget, std::function<void()> action) {
  doubleClicks_.insert(widget, std::move(action));
  widget->installEventFilter(this);
}

void TfrmSetup::OnLeave(QWidget* widget, std::function<void()> action) {
  leaves_.insert(widget, std::move(action));
  widget->installEventFilter(this);
}

void TfrmSetup::OnClick(QWidget* widget, std::function<void()> action) {
  clicks_.insert(widget, std::move(action));
  widget->installEventFilter(this);
}

QLineEdit* TfrmSetup::FieldEdit(QLineEdit* edit) {
  return CommitEdit(edit, [this, edit] { FieldChanged(edit); });
}

void TfrmSetup::pgMainChange(int index) {
  setWindowTitle("Settings - " + pgMain->tabText(index));
  QWidget* page = pgMain->widget(index);
  if (page == tabPitStops) tabPitStopsShow(page);
  if (page == tabGraphing) tabGraphingShow(page);
  if (page == tabGPSMap) tabGPSMapShow(page);
  if (page == tabTrackEditor) tabTrackEditorShow(page);
  if (page == tabDatabase) tabDatabaseShow(page);
  if (page == tabReports) ShowReportPage(pgReports->currentWidget());
}

void TfrmSetup::ShowMessageCount(int32_t count) { labInCount->setText(QString::number(count)); }

void TfrmSetup::ShowInputWaiting(qsizetype characters) { StatusPanel0->setText(QString::number(characters)); }

double TfrmSetup::UnitsPerSecond() const { return 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1); }

QAction* TfrmSetup::MainItem(const char* name) const { return main_ ? main_->Item(name) : nullptr; }

void TfrmSetup::RefreshSettings() {
  RefreshGeneral();
  RefreshAppliedEdits();
  RefreshGeneralDisplay();
  RefreshResults();
  RefreshLiveSections();
  RefreshTrackMap();
  RefreshPitStopOptions();
  ShowValue(edtMinimumPitStopTime, MinimumPitTime, SecondsText(MinimumPitTime, 2, 15));
  pgMainChange(pgMain->currentIndex());
}

void TfrmSetup::FieldChanged(QLineEdit* sender) {
  sender->setStyleSheet(QString());
  const QString text = sender->text().trimmed();
  if (text.isEmpty()) return;
  const auto whole = [&](int32_t& setting) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (value) setting = *value;
    return value.has_value();
  };
  bool ok = true;
  if (sender == edtLiveSectionDigits) ok = whole(LiveSectionDigits);
  if (sender == edtReportDigits) ok = whole(ReportDigits);
  if (sender == edtPitStopDigits) ok = whole(PitStopDigits);
  if (sender == edtResultsDigits) ok = whole(ResultsDigits);
  if (sender == edtHoldTime) ok = StoreTime(sender, HoldTime);
  if (sender == edtLapsToAverage) {
    const int32_t before = LapsToAverage;
    ok = whole(LapsToAverage);
    if (ok && LapsToAverage != before) {
      for (TCompetitorInfo& car : Competitors) RefreshView(car);
    }
  }
  if (sender == edtTowThreshold) {
    if (!StoreTime(sender, TowThreshold)) {
      ShowTime(sender, TowThreshold);
      ShowMessage("Error updating TowFlter, reset to original value. Please try again.");
      return;
    }
    if (main_) main_->toggleMenuItem(nullptr);
  }
  if (!ok) sender->setStyleSheet("background-color: red;");
}

}  // namespace tarvik
