#pragma once
// What the report windows ask of the settings dialog: after an option change, the dialog's tab of that
// window mirrors the window's checks again. Each hook does nothing until the settings dialog installs
// its own.
#include <functional>

namespace tarvik {

struct SettingsTabHooks {
  std::function<void()> tabF1Show = [] {};
  std::function<void()> tabF2Show = [] {};
  std::function<void()> tabF3Show = [] {};
  std::function<void()> tabF4Show = [] {};
  std::function<void()> tabF6Show = [] {};
  std::function<void()> tabF9Show = [] {};
  std::function<void()> tabSF2Show = [] {};
  // The pit stops page (fuel values of the cars) after the post-pit dialog applied a car's fuel.
  std::function<void()> tabPitStopsShow = [] {};
};

extern SettingsTabHooks SettingsTabs;

}  // namespace tarvik
