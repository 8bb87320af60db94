#pragma once
// The best laps analysis: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TF4 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF4(QWidget* owner = nullptr) : TDockableForm(owner, "F4", "Best Laps") {}
  bool Follows(DataChange change) const override { return change == DataChange::BestLap; }
};

}  // namespace tarvik
