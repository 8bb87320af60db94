#pragma once
// A clock window ("Add Custom Popup"): a pop-up without contents until the window is built. Clock
// windows are always added, never reused; each keeps its settings in section "Clock_" + its Tag, and
// a save numbers the open ones again from 0.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TfrmCustomWindow : public TDockableForm {
  Q_OBJECT

 public:
  TfrmCustomWindow(QWidget* owner, int tag)
      : TDockableForm(owner, "Clock_" + QString::number(tag), "Clock", DockableTraits().NoDetach().NoDrops()),
        Tag(tag) {}

  // The window's number, which names its settings section.
  void SetTag(int tag) {
    Tag = tag;
    setObjectName("Clock_" + QString::number(tag));
  }

  int Tag;
};

}  // namespace tarvik
