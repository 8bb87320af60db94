#pragma once
// The lap chart graph: a pop-up without contents until the window is built. It follows completed laps in a
// race only.
#include "common/widgets/dockable_form.h"
#include "model/model_globals.h"

namespace tarvik {

class TfrmLapChartGraph : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLapChartGraph(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmLapChartGraph", "Lap Chart Graph") {}
  bool Follows(DataChange change) const override {
    return change == DataChange::Laps && LiveSessionInfo.RunType == QLatin1String("R");
  }
};

}  // namespace tarvik
