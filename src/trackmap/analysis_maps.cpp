// The comparison maps as steps of a drawing: the laps each compares (chosen by the screen's or the
// page's rules) coloured section by section, or the plain track, and the caption; a map that fails
// on screen leaves its error caption.
#include <exception>

#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "trackmap/map_display.h"

namespace tarvik {

void TMapDisplay::DrawAnalysis(TMapDrawContext& context, const char* errorCaption,
                               void (TMapDisplay::*map)(TMapDrawContext&)) {
  if (context.Print) {  // a failure on paper ends the page, which says so
    RankSectionTimes();
    (this->*map)(context);
    return;
  }
  try {
    RankSectionTimes();
    (this->*map)(context);
  } catch (const std::exception&) {
    Caption = QString::fromLatin1(errorCaption);
  }
}

void TMapDisplay::DrawBestLapMap(TMapDrawContext& context) {
  DrawComparisonMap(context, TComparisonMap::BestLap);
}

void TMapDisplay::DrawBestSplitsMap(TMapDrawContext& context) {
  DrawComparisonMap(context, TComparisonMap::BestSplits);
}

void TMapDisplay::DrawBestRollingLapMap(TMapDrawContext& context) {
  DrawComparisonMap(context, TComparisonMap::BestRollingLap);
}

void TMapDisplay::DrawComparisonMap(TMapDrawContext& context, TComparisonMap map) {
  TComparisonRequest request;
  request.Map = map;
  request.Compare2Cars = Options.Compare2Cars;
  request.RegNr1 = Settings.RegNr1;
  request.RegNr2 = Settings.RegNr2;
  request.ShowSpeed = Options.ShowSpeed;
  request.VsP1 = Options.VsP1;
  request.Docked = Docked;
  TComparison comparison = context.Print ? PrintedComparison(request) : ScreenComparison(request);
  switch (comparison.What) {
    case TComparison::Drawing::Sections: {
      TLapTimes difference;
      LapDifference(difference, comparison.Lap, comparison.Reference, SectionRankByPercent);
      DrawSectionColours(context, comparison.Lap, comparison.Reference, difference);
      break;
    }
    case TComparison::Drawing::PlainTrack:
      DrawBaseTrack(context);
      break;
    case TComparison::Drawing::Nothing:
      break;
  }
  if (comparison.Caption) Caption = *comparison.Caption;
  Messages += comparison.InvalidCars;
  if (comparison.DropCompare2Cars) {
    Options.Compare2Cars = false;
    Compare2CarsDropped = true;
  }
  context.CopyToImage = true;
}

}  // namespace tarvik
