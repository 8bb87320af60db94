#pragma once
// The running order: a pop-up without contents until the window is built. It follows line crossings
// while its own update timer is off (interval 0); a failing refresh shows "Error updating field" in
// the main window's caption.
#include <QTimer>

#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmRunningOrder : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmRunningOrder(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmRunningOrder", "Running Order",
                      DockableTraits().FailureCaption("Error updating field")) {
    tmrUpdate->setObjectName("tmrUpdate");
    tmrUpdate->setInterval(0);
  }
  bool Follows(DataChange change) const override {
    return change == DataChange::Crossings && tmrUpdate->interval() == 0;
  }

  QTimer* tmrUpdate = new QTimer(this);
};

}  // namespace tarvik
