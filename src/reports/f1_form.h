#pragma once
// The best splits analysis: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TF1 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF1(QWidget* owner = nullptr) : TDockableForm(owner, "F1", "Best Splits") {}
  bool Follows(DataChange change) const override { return change == DataChange::BestSplit; }
};

}  // namespace tarvik
