#pragma once
// "Section Analysis": the times (or speeds) of the section chosen in "Select Section", lap after lap,
// one line per car against the lap, the time of day or the elapsed time; optionally sorted by value, or
// one line per driver from the session database's section rows.
namespace tarvik {

struct RefreshContext;

void BuildSectionChart(RefreshContext& context);

}  // namespace tarvik
