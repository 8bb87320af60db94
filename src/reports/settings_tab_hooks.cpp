/*
 * Defines the single program-wide hook object that the header declares extern.
 */
#include "reports/settings_tab_hooks.h"

namespace tarvik {

SettingsTabHooks SettingsTabs;

}  // namespace tarvik
