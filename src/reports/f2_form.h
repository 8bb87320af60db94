#pragma once
// The trap speeds analysis: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TF2 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF2(QWidget* owner = nullptr) : TDockableForm(owner, "F2", "Trap Speeds") {}
  bool Follows(DataChange change) const override { return change == DataChange::BestSplit; }
};

}  // namespace tarvik
