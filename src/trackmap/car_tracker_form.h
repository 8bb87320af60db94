#pragma once
// The track map window: a pop-up without contents until the window is built. Besides the primary map
// (frmCarTracker) there are the extra maps ("Add Map", MapWindows) and the three comparison maps named
// "BestLap", "BestSplits" and "BestRollingLap". A map follows a new best lap while it compares with
// the best lap, and a new best split while it compares with the best splits or the best rolling lap
// or compares two laps: it is marked changed and redrawn by its own timer; the comparison maps draw
// at once.
#include <QAction>
#include <QList>
#include <QPointer>

#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmCarTracker : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmCarTracker(QWidget* owner = nullptr, const QString& name = "frmCarTracker");

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  // Draws the map into its image; nothing until the window is built.
  virtual void DrawTrackMap() {}
  // One of the three comparison maps, which draw as soon as their comparison changes.
  bool IsComparisonMap() const;

  // Set when what the map shows changed; its own timer redraws it.
  bool MapChanged = false;
  QAction* mnuDisplayTypeDefault = nullptr;
  QAction* mnuDisplayTypeVsBestLap = nullptr;
  QAction* mnuDisplayTypeVsBestSplits = nullptr;
  QAction* mnuDisplayTypeVsBestRollingLap = nullptr;
  QAction* mnuCompare2Laps = nullptr;
};

// The primary track map (none until the main window creates it) and the extra map windows.
extern QPointer<TfrmCarTracker> frmCarTracker;
extern QList<QPointer<TfrmCarTracker>> MapWindows;

}  // namespace tarvik
