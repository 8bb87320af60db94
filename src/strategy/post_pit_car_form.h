#pragma once
// The post-pit car dialog: the first post-pit marker (the first team car, PitStopTime and PitStopRange),
// the second marker (any car, "P1" or "CP1", its time, range and colour handed to the track maps as
// their SecondPostPitCar), a car's fuel figures and the economy calculator. A tool window that stays on
// top and never docks.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "common/colours.h"

namespace tarvik {

class TfrmCarTracker;

class TfrmPostPitCar : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmPostPitCar(QWidget* parent = nullptr);

  // The main window's team car update after the list changed (TfrmMain::setTeamCar with no sender).
  std::function<void()> TeamCarsChanged = [] {};

  void FormShow();
  // A marker box was left: the marker arithmetic and storage of that box.
  void UpdateSettings(QLineEdit* box);
  void cbxCarNumberDropDown();
  void SelectCar();
  void SetCustomFuelAvailable(QLineEdit* box);
  void setCustomGreenEconomy(QLineEdit* box);
  void btnApplyClick();
  // The status timer: the Team Car box follows the first team car unless the user is typing in it.
  void FollowTeamCar(const QString& number);
  // The second marker as the maps draw it; none while its car box is blank.
  void PublishSecondMarker();

  TColor SecondMarkerColor = kWhite;
  // The marker shape whose menu was opened last.
  QWidget* ActiveShape = nullptr;

  QLineEdit *edtPostPitCar, *edtPostPitStart, *edtPostPitRange, *edtPostPitEnd;
  QLineEdit *edtPostPit2Car, *edtPostPit2Start, *edtPostPit2Range, *edtPostPit2End;
  QComboBox* cbxCarNumber;
  QPushButton* btnApply;
  QLineEdit *edtCustomFuelCapacity, *edtCustomFuelUsed, *edtCustomFuelAvailable;
  QLineEdit *edtCustomGreenEconomy, *edtCustomGreenPerLap, *edtCustomGreenPerTank;
  QLineEdit *edtCustomYellowEconomy, *edtCustomYellowPerLap, *edtCustomYellowPerTank;
  QWidget *shpPPS, *shpPPS2;
  QLabel *labPPS, *Label1;  // the markers' captions
  QMenu* ppmPPS;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void PaintShapes();
};

}  // namespace tarvik
