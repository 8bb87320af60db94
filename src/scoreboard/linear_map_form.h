#pragma once
// The linear gap map: a pop-up without contents until the window is built.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmLinearMap : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLinearMap(QWidget* owner = nullptr)
      : TDockableForm(owner, "frmLinearMap", "Linear Map", DockableTraits().NotOnTop()) {}
  bool Follows(DataChange change) const override { return change == DataChange::Crossings; }
};

}  // namespace tarvik
