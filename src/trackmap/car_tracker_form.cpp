#include "trackmap/car_tracker_form.h"

namespace tarvik {

QPointer<TfrmCarTracker> frmCarTracker;
QList<QPointer<TfrmCarTracker>> MapWindows;

namespace {

QAction* CheckItem(QWidget* form, const char* name, const char* caption) {
  auto* item = new QAction(caption, form);
  item->setObjectName(name);
  item->setCheckable(true);
  return item;
}

}  // namespace

TfrmCarTracker::TfrmCarTracker(QWidget* owner, const QString& name)
    : TDockableForm(owner, name, "Track Map", DockableTraits().NotOnTop()) {
  mnuDisplayTypeDefault = CheckItem(this, "mnuDisplayTypeDefault", "Default");
  mnuDisplayTypeVsBestLap = CheckItem(this, "mnuDisplayTypeVsBestLap", "Vs. Best Lap");
  mnuDisplayTypeVsBestSplits = CheckItem(this, "mnuDisplayTypeVsBestSplits", "Vs. Best Splits");
  mnuDisplayTypeVsBestRollingLap = CheckItem(this, "mnuDisplayTypeVsBestRollingLap", "Vs. Best Rolling Lap");
  mnuCompare2Laps = CheckItem(this, "mnuCompare2Laps", "Compare 2 Laps");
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
