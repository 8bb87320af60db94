#pragma once
// The scoreboard: a pop-up without contents until the window is built (the display refresh fills it,
// not the after-drain refreshes). F7 is created with the program; "Scoreboard" opens the extra ones,
// each named "F7_" + its number with its settings in section "TimingWindow_" + that number.
#include "common/widgets/dockable_form.h"

namespace tarvik {

class TF7 : public TDockableForm {
  Q_OBJECT

 public:
  explicit TF7(QWidget* owner = nullptr) : TDockableForm(owner, "F7", "Scoreboard") {}

  // The window's number among the extra scoreboards, and its settings section; F7 itself has none.
  int Tag = -1;
  QString Section;
  QString SettingsSection() const override { return Section.isEmpty() ? objectName() : Section; }
};

}  // namespace tarvik
