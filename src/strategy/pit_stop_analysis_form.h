#pragma once
// The pit stop analysis (created on first use): a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmPitStopAnalysis : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmPitStopAnalysis(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmPitStopAnalysis", "Pit Stop Analysis") {}
};

}  // namespace tarvik
