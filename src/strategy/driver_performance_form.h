#pragma once
// The driver performance report: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmDriverPerformance : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmDriverPerformance(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmDriverPerformance", "Driver Performance Report") {}
};

}  // namespace tarvik
