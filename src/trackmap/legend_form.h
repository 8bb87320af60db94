#pragma once
// The track map legend: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmLegend : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLegend(QWidget* owner = nullptr) : TDockableForm(owner, "frmLegend", "Legend") {}
};

}  // namespace tarvik
