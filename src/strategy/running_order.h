#pragma once
// The running order's model, without a window: the rows shown (RunningOrderRows, the field in track
// order, rebuilt from the track position order; under caution from the safety car on, with the cars
// ahead of it and the pit lane behind), the line order (cars in the order they crossed the pit-in
// line, re-sorted as they blend back in), the frozen order (the field's crossing order at one line on
// one lap, from LapDetails) and the start-grid and restart orders. The window owns one of these, keeps
// Options in step with its menu, shows Caption and fills its grid when the model asks (FillGrid,
// FillBlendLineGrid, UpdateTitles).
//
// Cars are read from the view table (ViewCompetitors). The live orders (TrackPositionOrder,
// OnTrackOrder) hold live slots: a live slot names the car, whose record is then looked up by number
// in the table that is read, never indexed by a slot of the other table.
#include <QString>
#include <QStringList>
#include <functional>

#include "model/competitor_records.h"
#include "strategy/running_order_records.h"

namespace tarvik {

// The menu's check items that the running order's routines read.
struct RunningOrderOptions {
  bool Pause = false;
  bool StartGrid = false;
  bool Restart = false;
  bool BlendLine = false;
  bool HideInactive = true;
  bool ExcludeEmergencyCars = false;
  bool ShowLastName = false;
  bool ShowSpeed = false;
  bool LiveRank = true;
  bool ShowLastCarOnLap = false;
  bool WindowVisible = true;
  bool Floating = true;
};

class TRunningOrder {
 public:
  RunningOrderOptions Options;
  QString Caption = QStringLiteral("Running Order");

  TRunningOrderArray LineOrder;
  TRunningOrderArray FreezeOrder;
  TRunningOrderArray RunningOrderRows;
  QStringList HiddenCars;
  // No freeze until one is taken: the lap lines (LapDetails) fill while the line chart is open, and a
  // freeze at lap 0, line 0 would then be taken again at every refresh.
  int32_t FreezeLapIndex = -1;
  int32_t FreezeLineIndex = -1;
  int32_t GridOrderLapIndex = -1;
  int32_t GridOrderLineIndex = 0;
  // The update timer's interval (ms, 0 = off): the freeze, start-grid and restart orders start it.
  int32_t UpdateInterval = 0;

  // What the window does for the model; no-ops until it installs them.
  std::function<void()> FillGrid = [] {};
  std::function<void()> FillBlendLineGrid = [] {};
  std::function<void()> UpdateTitles = [] {};

  // Rebuilds RunningOrderRows from the track position order and has the grid filled.
  void RefreshRunningOrder();

  // A car crossed the pit-in line, or the blend line (its live record). Nothing while the line order
  // is empty.
  void UpdateLineOrder(const TCompetitorInfo& car);
  void UpdateBlendedFreeze(const TCompetitorInfo& car);
  // Rotates the line order until the car is first (at most once round); then the grid is refilled.
  void SetLeader(const QString& number);

  // The frozen order from a lap line (or LapDetails[lapIndex] at lineIndex when it has no crossings).
  void BuildFreezeOrder(const TLineCrossings& lapLine, int64_t now, int32_t lapIndex, int32_t lineIndex,
                        bool gridMode);
  // Takes the freeze again at its lap line; forgets it when that lap line is gone.
  void RetakeFreeze();
  void ClearFrozenOrder();
  void BuildStartGridOrder();
  void BuildRestartOrder();

  // Hides a car: listed in HiddenCars, dropped from the frozen and line orders, and an "Active" view
  // status becomes "(Active)" so that the rows treat it as off track. Then the grid is refilled.
  void HideCar(const QString& number);

 private:
  void AddRow(const TCompetitorInfo& car, int& rows);
  void SetPlacesChanged(int rows);
  void SetLastCarCaption();
  bool TakeCrossing(const TCrossingInfo& crossing) const;
  int FillGridOrder(const TLineCrossings& lapLine, bool gapFromFirst);
};

// The car of a live order's slot as the view table holds it; none for an invalid slot or a car the
// view does not hold.
const TCompetitorInfo* ViewCarOfLiveSlot(int32_t slot);
// The car with this number in the view table; none when absent.
TCompetitorInfo* FindViewCar(const QString& number);

}  // namespace tarvik
