#pragma once
// The program's title, as captions, logs and the registry key name it.

namespace tarvik {

inline constexpr char kApplicationTitle[] = "Morvel Tarvik T&S Analysis Module";

}  // namespace tarvik
