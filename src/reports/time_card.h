#pragma once
// A time card without its window: the card's table, its cars, the option-driven refresh from the live
// laps or the session database, the session summary, and the table filters (tow laps, the laps of a
// two-car comparison). The window shows the table and calls Refresh where its commands say.
#include <QString>
#include <QStringList>
#include <memory>

#include "model/competitor_records.h"
#include "reports/time_card_sources.h"
#include "reports/time_card_table.h"

namespace tarvik {

// The option items of a card that decide its rows.
struct TimeCardOptions {
  bool ShowAll = false;                // "Show All Cars"
  bool IncludeInvalid = false;         // "Include Invalidated Laps": rows from the session database
  bool ShowSpeed = false;              // "Show as Speed"
  bool ExcludeTowLaps = false;         // "Exclude Tow Laps"
  bool IncludeSessionSummary = false;  // "Include Session Summary"
};

// The car numbers of a car list text: blanks count as commas, the list ends at the first empty entry.
QStringList TimeCardCars(const QString& text);

class TimeCard {
 public:
  explicit TimeCard(int tag);

  // -1 for the card created with the program, 1 and up for the cards opened for cars; names the table.
  int Tag;
  bool HasTable() const { return static_cast<bool>(table_); }
  TimeCardTable* Table() { return table_.get(); }
  const TimeCardTable* Table() const { return table_.get(); }
  // Creates the table (with the sections known now) when there is none; true when it was created now.
  bool EnsureTable();
  void DropTable();

  // The cars on the card, in the order they were first added.
  QStringList CarList;
  TimeCardSightings Sightings;

  // Adds the cars of the text to the card (an empty text: every car of the live table whose number
  // does not begin with "P") and writes their rows from the source the options choose, then the tow
  // filter and, for a one-car card, the summary rows. Nothing for a card with a tag below 0. Returns
  // the cars of the text; a car that fails is named in Errors() and the others still refresh.
  QStringList Refresh(const QString& cars, const TimeCardOptions& options);
  const QStringList& Errors() const { return errors_; }

  // The table filter in force, as text with "." decimals ("MinGapOnStraight>70.0000"); empty for none.
  const QString& FilterText() const { return filter_text_; }
  // Keeps the rows that ended between the two elapsed times (seconds, both included).
  void FilterElapsed(double from, double to);
  void ClearFilter();

  // "Compare 2 Laps": asks for two cars and an elapsed time (one answer "12,5,1:00:00" or one
  // question each), empties the card, refreshes it for the two cars and filters it to each car's lap
  // at that time. A car that is unknown or has no laps is reported and stops the comparison before the
  // card is touched. Returns whether the card was refreshed.
  bool CompareTwoLaps(const TimeCardOptions& options);

 private:
  void RefreshCar(const QString& car, const TimeCardOptions& options, int32_t& lastSlot);
  void ApplyTowFilter();
  // The car's slot, or -1 after the message that it is unknown or has no laps.
  static int32_t ComparableCar(const QString& car);

  std::unique_ptr<TimeCardTable> table_;
  QStringList errors_;
  QString filter_text_;
};

// The elapsed time (time units) of the car's lap at `target`: the first lap ending at or after the
// target, or the last lap when that is the first entry of the list or there is none.
int64_t CompareLapElapsed(const TCompetitorInfo& car, int64_t target);

}  // namespace tarvik
