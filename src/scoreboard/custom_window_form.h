#pragma once
// A clock window ("Add Custom Popup"): a pop-up without contents until the window is built. Clock
// windows are always added, never reused; each keeps its settings in section "Clock_" + its Tag.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmCustomWindow : public TDockableForm {
  Q_OBJECT

 public:
  TfrmCustomWindow(QWidget* owner, int tag)
      : TDockableForm(owner, "Clock_" + QString::number(tag), "Clock", DockableTraits().NoDetach().NoDrops()),
        Tag(tag) {}

  const int Tag;
};

}  // namespace tarvik
