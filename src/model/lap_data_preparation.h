#pragma once
// Stamps laps, section times and line crossings with the flag in force at their time, and writes each
// lap's gap to the leader from the lap chart table (the "Populate Lap Data" command, after the lap
// chart data are rebuilt).
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>

namespace tarvik {

// Index of the first flag period that starts after `elapsed` (FlagPeriods.size() when none does); the
// period in force at `elapsed` is the one before it.
int32_t FlagPeriodAfter(int64_t elapsed);

// The preparation in steps, so that the window goes on while it runs over a long race: each car's laps,
// then the timing lines' lists, then the open session's rows of the crossing log, a part at a time.
// The feed may be decoded between two steps: a car is found again by its number (slots move), and only
// the crossing log rows written before the start are stamped (later ones carry the feed's flag).
class LapDataPreparation {
 public:
  LapDataPreparation();
  // Runs steps until the preparation has ended or `budget` has passed; true once it has ended.
  bool RunSteps(std::chrono::nanoseconds budget);

 private:
  enum class Stage { kCars, kLapDetails, kCrossingLog, kDone };
  void RunStep();
  void StampCrossingLogRows();

  Stage stage_ = Stage::kCars;
  QStringList cars_;
  qsizetype next_ = 0;  // the next car or lap of LapDetails
  QString sessionCode_;
  int64_t stampedRow_ = 0;  // the crossing log's rows up to this id are done
  int64_t lastRow_ = 0;     // the crossing log's last row at the start
};

// The whole preparation at once.
void PrepareLapData();

}  // namespace tarvik
