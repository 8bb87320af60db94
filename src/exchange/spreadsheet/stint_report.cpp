#include "exchange/spreadsheet/stint_report.h"

#include "exchange/spreadsheet/lap_values.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

const TLapTimes* LapOf(const TCompetitorInfo& car, int32_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() ? &car.LapTimes.List()[lap] : nullptr;
}

QString StintDriver(const TCompetitorInfo& car, int32_t lap) {
  const TLapTimes* record = LapOf(car, lap);
  if (record && !QString(record->Driver).isEmpty()) return record->Driver;
  return (car.FirstName + " " + car.LastName).trimmed();
}

QString StintTire(const TCompetitorInfo& car, int32_t lap) {
  const TLapTimes* record = LapOf(car, lap);
  return record ? QString(record->TireType) : QString();
}

}  // namespace

QList<StintLaps> CarStints(const TCompetitorInfo& car) {
  QList<StintLaps> stints;
  int32_t first = 1;
  for (const TSectionTimes& stop : car.PitStopTimes) {
    const int32_t pitLap = stop.SectionIndex;
    if (pitLap <= 1) continue;
    stints.append({first, std::max(first, pitLap)});
    first = std::max(first, pitLap);
  }
  // The final stint keeps the car's last completed lap.
  stints.append({first, std::max(first, car.Laps + 1)});
  return stints;
}

void AppendStintReport(SheetWriter& writer, const ReportStart& start) {
  const int32_t c = start.column;
  AppendHeader(writer, start,
               {{"P", 2}, {"Car", 3}, {"Driver", 15}, {"Tire", 4}, {"Lap", 4}, {"LapTimes", 8}}, 6);
  int32_t row = start.row, widest = 0;
  for (qsizetype position = 1; position < LiveRunningOrder.size(); ++position) {
    const int32_t slot = LiveRunningOrder[position].Slot;
    if (slot < 0 || slot >= Competitors.size()) continue;
    const TCompetitorInfo& car = Competitors[slot];
    for (const StintLaps& stint : CarStints(car)) {
      ++row;
      const int32_t cells = stint.end - stint.first;
      writer.Set(row, c, SheetValue::Value(double(position)));  // the car's place in the running order
      writer.Set(row, c + 1, SheetValue::Literal(car.Number));
      writer.Set(row, c + 2, SheetValue::Literal(StintDriver(car, stint.first)));
      writer.Set(row, c + 3, SheetValue::Literal(StintTire(car, stint.end - 1)));
      writer.Set(row, c + 4, SheetValue::Value(stint.first));
      for (int32_t j = 0; j < cells; ++j) {
        const TLapTimes* lap = LapOf(car, stint.first + j);
        // A lap of an hour or more (a red flag) is a lap like any other: only the rankings hold a
        // one-hour placeholder.
        writer.Set(
            row, c + 5 + j,
            lap && lap->LapTime > 0 ? SheetValue::Value(LapSeconds(lap->LapTime)) : SheetValue::Blank());
      }
      widest = std::max(widest, cells);
    }
  }
  for (int32_t j = 1; j < widest; ++j)
    writer.Set(start.row, c + 5 + j, SheetValue::Literal("+" + QString::number(j)));
  if (widest > 1) {
    const SheetRange header{start.row, c, start.row, c + 4 + widest};
    writer.Fill(header, TitleColor);
  }
}

}  // namespace tarvik
