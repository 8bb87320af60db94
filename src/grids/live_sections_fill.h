#pragma once
// One car's row of the live sections grid: the fixed columns (position, number, name, last and best
// lap, gap on track, laps), the projection of the lap in progress with its differences to the leader,
// the P6 car and the car's own sections, and, section by section, the time on the lap in progress (or
// on the lap just completed) with its difference to the chosen reference lap. Values carry the mark
// characters that the cell painter turns into colours: "*" and "**" (better than the reference,
// best), "+" (within the fast-lap margin), "Y" (run under yellow) and the flag letter after the number.
//
// Reads the view copy (and the live table for the car comparisons); everything that does not depend on
// the car (columns, leader, P1 lap, clock) is settled once when the fill is made, once per refresh.
#include <QString>
#include <optional>

#include "grids/live_sections_column_map.h"
#include "grids/live_sections_formats.h"
#include "grids/live_sections_options.h"
#include "grids/live_sections_rows.h"
#include "model/competitor_records.h"

namespace tarvik {

class LiveSectionsFill {
 public:
  LiveSectionsFill(LiveSectionsRows& rows, const LiveSectionsColumnMap& columns,
                   const LiveSectionsOptions& options);

  // Fills the car's row (`row` 0 or less: the car's position); an empty section fills the whole row,
  // a section name only that section's two cells. A car without a position given row 0 fills nothing.
  // The car's GapOnTrackText is formed when it is empty.
  void FillLiveSections(TCompetitorInfo& car, const QString& section, int row);

 private:
  struct CarState;

  void FillRow(TCompetitorInfo& car, CarState& state);
  void FillFixedColumns(TCompetitorInfo& car, const CarState& state);
  void FillLapInProgress(const TCompetitorInfo& car, CarState& state);
  void FillNewLap(const TCompetitorInfo& car, CarState& state);
  void FillProjection(const TCompetitorInfo& car, const CarState& state);
  void BlankProjection(const CarState& state);
  void FillSection(const TCompetitorInfo& car, const LiveSectionColumns& section, const CarState& state);
  void FillPreviousLap(const TCompetitorInfo& car, const LiveSectionColumns& section, const CarState& state,
                       int32_t lap);

  const TLapTimes& ReferenceLap(const TCompetitorInfo& car) const;
  bool OutLap(const TCompetitorInfo& car) const;
  QString OutLapText(const TCompetitorInfo& car) const;
  QString TimeOrSpeed(int64_t time, double miles, bool speed) const;
  void Put(const LiveColumn& column, int row, const QString& text, bool freshBar = false);

  LiveSectionsRows& rows_;
  const LiveSectionsColumnMap& columns_;
  const LiveSectionsOptions& options_;
  LiveSectionsFormats formats_;
  double now_ = 0;  // the session's elapsed time in time units
  // Best lap times of the running-order leader and of the P6 car, when there are such cars.
  std::optional<int64_t> leader_best_;
  std::optional<int64_t> p6_best_;
  TLapTimes p1_lap_;
};

}  // namespace tarvik
