#pragma once
// The program's title: the main window's caption, the registry key's name and the banner of the
// files the program writes.
namespace tarvik {

inline constexpr char kApplicationTitle[] = "Morvel Tarvik T&S Analysis Module";

}  // namespace tarvik
