// The export window's settings: the "Excel" section (place and every named control), the window's
// layout section (place, font, colour, visibility, the sheet lists' items and texts, the timer's
// interval) and the lap-time list's "Car_" sections, in the program's settings file or a file the user
// chooses. A change of the setup is saved to the program's settings file a moment after it is made,
// so that a program that ends without closing the window keeps it.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include "common/install_location.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "exchange/excel_interface_form.h"
#include "exchange/spreadsheet/export_window_place.h"
#include "exchange/spreadsheet/lap_time_car_list.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

const QString kFileFilter = QStringLiteral("Configuration Files|*.ini|All Files|*.*");
// A burst of changes (a typed address, a linked workbook's lists) is saved once.
constexpr int kSaveDelayMs = 200;

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items.append(box.itemText(i));
  return items;
}

}  // namespace

void TfrmExcelInterface::PlaceOnDesktop(QRect place) {
  if (const QScreen* screen = QApplication::primaryScreen())
    place = KeepExportWindowOnDesktop(place, screen->availableGeometry());
  setGeometry(place);
}

void TfrmExcelInterface::ReadControls(const IniFile& ini, bool checkBoxDefault) {
  for (QCheckBox* box : findChildren<QCheckBox*>())
    if (!box->objectName().isEmpty())
      box->setChecked(ini.ReadBool("Excel", box->objectName(), checkBoxDefault && box->isChecked()));
  for (QComboBox* box : findChildren<QComboBox*>())
    if (!box->objectName().isEmpty())
      box->setEditText(ini.ReadString("Excel", box->objectName(), box->currentText()));
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (!edit->objectName().isEmpty())
      edit->setText(ini.ReadString("Excel", edit->objectName(), edit->text()));
}

void TfrmExcelInterface::RestoreLayout(const IniFile& ini) {
  LoadFormLayout(*this, ini);  // keeps the window on the desktop too
  // The model lists hold the workbooks' worksheets as they were last linked.
  liveSheets_ = Items(*Combo("cbxLapTimeSheet"));
  reportSheets_ = Items(*cbxTrackMapSheet);
}

void TfrmExcelInterface::LoadCarList(const IniFile& ini) {
  cycle_.lapTimeRows = LoadLapTimeCars(ini);
  tabLapTimesExit();
  RebuildLapTimeRows();
}

void TfrmExcelInterface::FormCreate() {
  loading_ = true;
  const bool wasLive = ckLiveUpdate->isChecked();
  cycle_.LastLapUpdated = 0;
  cycle_.updateNewLaps = false;
  const IniFile ini(SettingsFileToRead());
  const QRect place = geometry();
  PlaceOnDesktop(
      {ini.ReadInteger("Excel", "Left", place.left()), ini.ReadInteger("Excel", "Top", place.top()),
       ini.ReadInteger("Excel", "Width", place.width()), ini.ReadInteger("Excel", "Height", place.height())});
  ReadControls(ini, true);
  RestoreLayout(ini);
  ckLiveUpdate->setChecked(false);
  pgMain->setCurrentIndex(0);
  Check("ckClass")->setChecked(false);
  Check("ckClass")->hide();
  LoadCarList(ini);
  // What was read is what the file holds already.
  loading_ = false;
  settingsSave_->stop();
  if (wasLive) SayLiveExportStopped();
}

void TfrmExcelInterface::SayLiveExportStopped() {
  QString text = "Team live export stopped: the program's settings were read again from " +
                 QFileInfo(SettingsFileToRead()).fileName() + ".";
  if (!followedTeamCar_.isEmpty() && TeamCar.Number != followedTeamCar_)
    text +=
        TeamCar.Number.isEmpty()
            ? " They name no team car: the export followed #" + followedTeamCar_ + "."
            : " Their team car is #" + TeamCar.Number + "; the export followed #" + followedTeamCar_ + ".";
  text += " Tick Enabled to go on.";
  labLiveStatus->setText(text);
  setWindowTitle(text);
  ShowMessage(text);
}

void TfrmExcelInterface::WriteSettings(IniFile& ini) {
  ini.WriteInteger("Excel", "Top", geometry().top());
  ini.WriteInteger("Excel", "Left", geometry().left());
  ini.WriteInteger("Excel", "Width", geometry().width());
  ini.WriteInteger("Excel", "Height", geometry().height());
  for (QCheckBox* box : findChildren<QCheckBox*>())
    if (!box->objectName().isEmpty()) ini.WriteBool("Excel", box->objectName(), box->isChecked());
  for (QComboBox* box : findChildren<QComboBox*>())
    if (!box->objectName().isEmpty()) ini.WriteString("Excel", box->objectName(), box->currentText());
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (!edit->objectName().isEmpty()) ini.WriteString("Excel", edit->objectName(), edit->text());
  WriteFormLayout(*this, ini, {}, true);
  SaveLapTimeCars(ini, cycle_.lapTimeRows);
}

void TfrmExcelInterface::SaveSettings(QObject* sender) {
  settingsSave_->stop();
  QString fileName = SettingsFileToWrite();
  if (sender == ppmLapTimes) {
    fileName = AppDialogs().SaveFileName({"Save Excel Export Module Settings", kFileFilter,
                                          QFileInfo(fileName).absolutePath(), QString(), ".ini"});
    if (fileName.isEmpty()) return;
  }
  IniFile ini(fileName);
  // A save made on its own keeps a minimized window minimized.
  const Qt::WindowStates state = windowState();
  WriteSettings(ini);
  if (sender == settingsSave_) setWindowState(state);
  // The window the user closes does not open at the next start; one still open when the program ends
  // comes back with it.
  if (sender == this && !ProgramEnding()) ini.WriteBool(objectName(), "Visible", false);
  if (!ini.UpdateFile()) setWindowTitle("Settings not saved to " + fileName + ": " + ini.ErrorString());
}

void TfrmExcelInterface::mnuLoadSettingsClick() {
  const QString fileName =
      AppDialogs().OpenFileName({"Load Excel Export Module Settings", kFileFilter,
                                 QFileInfo(SettingsFileToRead()).absolutePath(), QString(), ""});
  if (fileName.isEmpty()) return;
  const IniFile ini(fileName);
  PlaceOnDesktop({geometry().topLeft(), QSize(ini.ReadInteger("Excel", "Width", width()),
                                              ini.ReadInteger("Excel", "Height", height()))});
  ReadControls(ini, false);
  ToggleLiveUpdate();
  RestoreLayout(ini);
  LoadCarList(ini);
}

void TfrmExcelInterface::WatchSetupChanges() {
  settingsSave_ = new QTimer(this);
  settingsSave_->setSingleShot(true);
  settingsSave_->setInterval(kSaveDelayMs);
  connect(settingsSave_, &QTimer::timeout, this, [this] { SaveSettings(settingsSave_); });
  for (QCheckBox* box : findChildren<QCheckBox*>())
    if (!box->objectName().isEmpty())
      connect(box, &QCheckBox::toggled, this, &TfrmExcelInterface::SetupChanged);
  for (QComboBox* box : findChildren<QComboBox*>())
    if (!box->objectName().isEmpty())
      connect(box, &QComboBox::editTextChanged, this, &TfrmExcelInterface::SetupChanged);
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    if (!edit->objectName().isEmpty())
      connect(edit, &QLineEdit::textChanged, this, &TfrmExcelInterface::SetupChanged);
}

void TfrmExcelInterface::SetupChanged() {
  if (!loading_) settingsSave_->start();
}

void TfrmExcelInterface::closeEvent(QCloseEvent* event) {
  SaveSettings(this);
  QWidget::closeEvent(event);
}

}  // namespace tarvik
