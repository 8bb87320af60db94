#pragma once
// The graph window: a pop-up without contents until the window is built. The first one is created
// with the program; "Add Graph" opens more, kept in GraphWindows. A graph follows completed laps, and
// line crossings while "Current Lap" is checked.
#include <QAction>
#include <QList>
#include <QPointer>

#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmGraphAnalysis : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmGraphAnalysis(QWidget* owner = nullptr, const QString& name = "frmGraphAnalysis")
      : TDockableForm(owner, name, "Graph Analysis") {}
  bool Follows(DataChange change) const override {
    return change == DataChange::Laps ||
           (change == DataChange::Crossings && mnuCompareCurrentLap->isChecked());
  }

  QAction* mnuCompareCurrentLap = AddCheckItem("mnuCompareCurrentLap", "Current Lap");
};

// The graph windows opened besides the first one.
extern QList<QPointer<TfrmGraphAnalysis>> GraphWindows;

}  // namespace tarvik
