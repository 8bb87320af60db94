#pragma once
// The class side files in the data folder (SideFileDataFolder): ClassColors.ini (colour and drive-time
// limits per class) and ClassMenus.ini (laps-since-pit threshold per class).
#include <QString>
#include <cstdint>

#include "model/record_kinds.h"

namespace tarvik {

// The class colour; finds or adds the class and loads its colour and drive-time limits while its
// colour is still 0. An empty name gives white and touches nothing.
TColor GetClassColor(const QString& name);

// Sets the class colour and writes it to ClassColors.ini (key "default" for an empty name). False when
// the file could not be written.
bool SetClassColor(const QString& name, TColor color);

// The laps-since-pit threshold of a class (0 when not configured).
int32_t GetClassLSPThreshold(const QString& name);

}  // namespace tarvik
