#pragma once
// The linear gap map window ("Linear Map β"): every car on one axis by its gap on track to the
// reference car (the team car, or the leader). The picture comes from TLinearMapView; the window
// holds the menu, the 200 ms refresh timer (the main window also refreshes it after line crossings),
// the prompts, the mouse clicks on car marks and the settings of section "frmLinearMap".
#include <QLabel>
#include <QMenu>

#include "common/brelvin_timer.h"
#include "common/widgets/dockable_form.h"
#include "scoreboard/linear_map_view.h"

namespace tarvik {

class TfrmLinearMap : public TDockableForm {
  Q_OBJECT

 public:
  static constexpr int kDefaultWidth = 640;
  static constexpr int kDefaultHeight = 200;

  explicit TfrmLinearMap(QWidget* owner = nullptr);
  ~TfrmLinearMap() override;

  QLabel* imgGapMap = nullptr;
  QMenu* ppmMenu = nullptr;
  TBrelvinTimer* tmrRefreshDisplay = nullptr;
  QAction *mnuUndock, *mnuHorizontal, *mnuVertical, *mnuTimeGap, *mnuDistanceGap, *mnu1Lap, *mnuHalfLap,
      *mnuCustomScale, *mnuStayOnTop, *mnuHideBorders, *mnuFast6Colors, *mnuHighlightSlowCars,
      *mnuSlowCarIgnoreClass, *mnuHighlightSlowCarsInSection, *mnuHighlightTeamCars,
      *mnuFlashLeaderunderCaution, *mnuPostPitforMyClass, *mnuPostPitforSelected, *mnuShowOverTake,
      *mnuPassAround, *mnuTireType, *mnuTicks, *mnuLeaderOnTop, *mnuReverseScale, *mnuAddTimeRange,
      *mnuClearCustomRanges, *mnuSectorstoAverageforClosingSpeed, *mnuSetBackgroundColor, *mnuSetFont,
      *mnuSetLineColor, *mnuSetLeaderColor, *mnuSetTeamCarColor, *mnuSetCarTransparency;
  TLinearMapView View;

  bool Follows(DataChange change) const override { return change == DataChange::Crossings; }
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // The whole refresh (nothing while the window is hidden); `now` drives the flashing.
  void RefreshDisplay();
  void RefreshDisplayAt(TDateTime now);
  // Orientation, borders and stay-on-top from the menu, then a refresh.
  void toggleMenuItem(QAction* sender);
  // A floating window takes the shape of its orientation (width and height swapped when they do not
  // match it), stays whole on the desktop and takes its borders and stay-on-top; "Undock" shows only
  // while docked.
  void ApplyWindowOptions();
  void setCustomScale();
  void AddTimeRange();
  void ClearCustomRanges();
  void mnuPassAroundClick();
  void mnuSetCarTransparencyClick();
  void SetFont();
  // A left click on the picture names the car whose mark it hits.
  void imgGapMapMouseDown(QPoint at);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void TakeMenuOptions();
  // The leader and slow-car colours of the track map window, when it exists.
  void TakeTrackMapColours();
  void ChooseColor(TColor& color);
};

}  // namespace tarvik
