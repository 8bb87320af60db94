#pragma once
// Push-to-pass and passes: the seconds of push-to-pass left at each lap's end (a line per car), the
// seconds used in each lap, the seconds used in each split section and the passes made in each section
// over the car's laps, and the passes made in each lap (bars per car). "Telemetry" draws no car series.
namespace tarvik {

struct RefreshContext;

void BuildP2PRemainingChart(RefreshContext& context);
void BuildP2PUsedChart(RefreshContext& context);
void BuildP2PPerSectionChart(RefreshContext& context);
void BuildPassesPerSectionChart(RefreshContext& context);
void BuildPassesPerLapChart(RefreshContext& context);
void BuildTelemetryChart(RefreshContext& context);

}  // namespace tarvik
