#include "trackmap/car_tracker_form.h"

namespace tarvik {

QPointer<TfrmCarTracker> frmCarTracker;
QList<QPointer<TfrmCarTracker>> MapWindows;

TfrmCarTracker::TfrmCarTracker(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, "Track Map", DockableTraits().NotOnTop()) {
  mnuDisplayTypeDefault = AddCheckItem("mnuDisplayTypeDefault", "Default");
  mnuDisplayTypeVsBestLap = AddCheckItem("mnuDisplayTypeVsBestLap", "Vs. Best Lap");
  mnuDisplayTypeVsBestSplits = AddCheckItem("mnuDisplayTypeVsBestSplits", "Vs. Best Splits");
  mnuDisplayTypeVsBestRollingLap = AddCheckItem("mnuDisplayTypeVsBestRollingLap", "Vs. Best Rolling Lap");
  mnuCompare2Laps = AddCheckItem("mnuCompare2Laps", "Compare 2 Laps");
  mnuDisplayTypeDefault->setChecked(true);
}

bool TfrmCarTracker::IsComparisonMap() const {
  const QString name = objectName();
  return name == QLatin1String("BestLap") || name == QLatin1String("BestSplits") ||
         name == QLatin1String("BestRollingLap");
}

bool TfrmCarTracker::Follows(DataChange change) const {
  if (change == DataChange::BestLap) return mnuDisplayTypeVsBestLap->isChecked();
  if (change == DataChange::BestSplit) {
    return mnuDisplayTypeVsBestSplits->isChecked() || mnuDisplayTypeVsBestRollingLap->isChecked() ||
           mnuCompare2Laps->isChecked();
  }
  return false;
}

void TfrmCarTracker::RefreshContents(DataChange change) {
  MapChanged = true;
  if (change == DataChange::Shown || IsComparisonMap()) DrawTrackMap();
}

}  // namespace tarvik
