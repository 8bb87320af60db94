#pragma once
// The program's two visual styles, "Windows10" and "Windows10 Dark": the Fusion style with a light or
// a dark palette.
#include <QString>

namespace tarvik {

inline constexpr char kLightStyle[] = "Windows10";
inline constexpr char kDarkStyle[] = "Windows10 Dark";

// Applies a style by name to the application; false (and nothing changed) for a name it does not know.
bool SetVisualStyle(const QString& name);

}  // namespace tarvik
