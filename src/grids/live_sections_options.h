#pragma once
// The check states of the menu items that the live sections fill, its row choice and the best splits
// fill read, copied from the main window's menus once per refresh.
#include <QHash>
#include <QString>

namespace tarvik {

// The lap a car's live sections are compared with (one radio group of the live sections menu).
enum class LiveSectionsReference {
  None,
  BestSplits,     // "Delta vs BestSplits": the session's best sections
  BestLap,        // "Delta vs Best Lap": the car's own best lap
  P1Lap,          // "Delta vs P1 Lap": the best lap of the P1 car
  CarBestSplits,  // "Delta vs Car BestSplits": the best sections of CompareCarNumber
  CarBestLap,     // "Delta vs Car Best Lap": the best lap of CompareCarNumber
};

struct LiveSectionsOptions {
  // Live sections pop-up menu.
  bool HideSections = false;          // "Hide Sections"
  bool ClearSectionsOnNewLap = true;  // "ClearSectionsOnNewLap"
  bool UseProjTimeForP1 = true;       // "± P1 = Proj - P1 Time"
  bool IncludeProjTimes = true;       // "P+ Include Proj. Times"
  bool HideDeltas = true;             // "Hide Deltas"
  bool OnlyDeltas = false;            // "Only Deltas"
  LiveSectionsReference Reference = LiveSectionsReference::BestLap;
  QString CompareCarNumber;  // the car of the two "Delta vs Car" items
  // Row choice.
  bool ByTrackPosition = false;      // "Live Sections By Track Position"
  bool ByProjRank = false;           // "Live Sections by ProjRank"
  bool ShowAllCars = true;           // "Show All Cars"
  bool ExcludeOtherClasses = false;  // "Exclude Other Classes" of the live sections menu
  QHash<QString, bool> ClassChecks;  // the "Classes" items by class name; a class without one is shown
  // Other menus.
  bool DeltaPercentage = false;     // "Delta %" (Options)
  bool ResultsShowAsSpeed = false;  // "Show As Speed" of the results grid
  bool ShadeRows = true;            // "Shade Rows"
  // Best splits pop-up menu.
  bool VsP1Optimal = false;      // "vs P1 Optimal" (else "vs Session Optimal")
  bool ShowLoss = false;         // "% Loss"
  bool FLTAsPercentage = false;  // "FLT %"
};

}  // namespace tarvik
