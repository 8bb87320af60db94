#pragma once
// The flag times grid: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmFlagTimes : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmFlagTimes(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmFlagTimes", "Flag Times", DockableTraits().NoDetach().NoDrops()) {}
};

}  // namespace tarvik
