#pragma once
// The lap times analysis: a pop-up without contents until the window is built. It recalculates after
// every completed lap unless "Manual Update" is checked.
#include <QAction>

#include "common/widgets/dockable_form.h"

namespace tarvik {

class TF3 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF3(QWidget* owner = nullptr) : TDockableForm(owner, "F3", "Lap Times") {}
  bool Follows(DataChange change) const override {
    return change == DataChange::Laps && !mnuManualUpdate->isChecked();
  }

  QAction* mnuManualUpdate = AddCheckItem("mnuManualUpdate", "Manual Update");
};

}  // namespace tarvik
