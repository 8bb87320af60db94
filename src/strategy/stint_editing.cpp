/*
 * Lets the user edit, insert, delete and de-duplicate stints in the live model. Find resolves a
 * report row's key to a car slot and a stint index; editing and inserting then ask their questions
 * and end in Finish, which checks the stint, trims its neighbours, updates the statistics and
 * saves. Each command copies a car's stint list before changing it, and SavedStints puts the copy
 * back if the database refuses the write. Stint times count scaled units from the session start,
 * and the times of day are derived from them.
 */
#include "strategy/stint_editing.h"

#include <QRegularExpression>
#include <optional>

#include "common/program_log.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/stints.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace tarvik {
namespace {

int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
// The LL suffix keeps the product out of int range trouble: a factor of 25 already gives
// 2160000000.
int64_t DayUnits() { return 86400000LL * Factor(); }

struct FoundStint {
  // A valid slot with index -1 means that the car is known but no stint matches, which DeleteStint
  // treats differently from an unknown car.
  int32_t slot = -1;
  qsizetype index = -1;
};

FoundStint Find(const StintRowKey& key) {
  const int32_t slot = FindCompetitor(key.car.trimmed());
  if (slot < 0) return {};
  const QList<TStint>& stints = Competitors.at(slot).Stints;
  for (qsizetype i = 0; i < stints.size(); ++i) {
    const TStint& s = stints.at(i);
    // Both laps and the driver must match, so a key read before an edit may find nothing
    // afterwards. Of several equal stints the first is taken.
    if (s.StartLap == key.lapIn && s.EndLap == key.lapOut && s.DriverName == key.driver) return {slot, i};
  }
  return {slot, -1};
}

// The elapsed time at which the car crossed the line on the lap, when that crossing is recorded.
std::optional<int64_t> CrossingOf(const TCompetitorInfo& car, int32_t lineIndex, int32_t lap) {
  if (lineIndex < 0 || lap < 0 || lap >= car.LapTimes.size()) return std::nullopt;
  const QList<TCrossingInfo>& crossings = car.LapTimes.at(lap).Crossings;
  if (lineIndex >= crossings.size() || crossings.at(lineIndex).ElapsedTime <= 0) return std::nullopt;
  return crossings.at(lineIndex).ElapsedTime;
}

// A time typed by the user in time units; nothing for a text that is no time (a text of zeros is
// midnight, or 0 s).
std::optional<int64_t> ReadTime(const QString& answer) {
  static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
  static const QRegularExpression digit(QStringLiteral("[0-9]"));
  const QString text = answer.trimmed();
  const double seconds = TimeTextToSeconds(text);
  // A result of 0 is ambiguous, so the text decides: "0:00" is accepted as 0, while "abc" has no
  // digit and is refused, as is a text with a digit from 1 to 9 that still reads as 0.
  if (seconds == 0 && (!text.contains(digit) || text.contains(nonZeroDigit))) return std::nullopt;
  return Round(seconds * 1000.0 * Factor());
}

TDateTime TimeOfDayOf(int32_t elapsed) {
  return LiveSessionInfo.StartDateTime + double(elapsed) / DayUnits();
}

void AskLap(const QString& title, const QString& prompt, int32_t& lap) {
  bool ok = false;
  const int32_t answer = InputBox(title, prompt, QString::number(lap)).trimmed().toInt(&ok);
  if (ok) lap = answer;
}

// One end of a stint (its lap, then its time), as time of day or as elapsed time.
struct StintEnd {
  // These pointers lead into an element of the car's stint list, which must not grow or shrink
  // while a StintEnd is in use.
  int32_t* lap;
  int32_t* time;
  TDateTime* tod;
  int32_t lineIndex;
  const char* timePrompt;  // "Start Time (Pit Out for Lap " or "End Time (Pit In for Lap "
};

// The lap is stored as soon as it is answered, the time only if it can be read. After a change of
// lap, the recorded crossing of the new lap is offered as the default; without one, the current
// time is.
void AskEnd(const QString& title, const TCompetitorInfo& car, const StintEnd& end, bool timeOfDay,
            const QString& lapPrompt) {
  const int32_t before = *end.lap;
  AskLap(title, lapPrompt, *end.lap);
  const int64_t start = timeOfDay ? LiveSessionInfo.StartTime : 0;
  int64_t shown = *end.time + start;
  if (*end.lap != before) {
    if (const std::optional<int64_t> crossing = CrossingOf(car, end.lineIndex, *end.lap))
      shown = start + *crossing;
  }
  // With a start at 22:00 (79200000 at factor 1) and 4 h elapsed, 93600000 wraps to 7200000, or
  // 02:00. Adding a day before the second modulo brings negative values into range.
  if (timeOfDay) shown = ((shown % DayUnits()) + DayUnits()) % DayUnits();
  const QString prompt = QLatin1String(timeOfDay ? "TOD " : "Elapsed ") + QLatin1String(end.timePrompt) +
                         QString::number(*end.lap) + u')';
  const std::optional<int64_t> typed =
      ReadTime(InputBox(title, prompt, FormatSeconds(double(shown) / 1000.0 / Factor(), false, 3)));
  if (!typed) return;
  int64_t elapsed = *typed - start;
  // Reverses the wrap: 02:00 typed gives 7200000 - 79200000 = -72000000, and one day more is
  // 14400000, or 4 h. A time earlier than the start is thus taken as the next day.
  if (timeOfDay && elapsed < 0) elapsed += DayUnits();
  *end.time = int32_t(std::clamp<int64_t>(elapsed, INT32_MIN, INT32_MAX));
  *end.tod = TimeOfDayOf(*end.time);
}

StintEnd StartOf(TStint& s) {
  return {&s.StartLap, &s.StartTime, &s.StartTOD, PitOutLineIndex, "Start Time (Pit Out for Lap "};
}
StintEnd EndOf(TStint& s) {
  return {&s.EndLap, &s.EndTime, &s.EndTOD, PitInLineIndex, "End Time (Pit In for Lap "};
}

bool EndsBeforeStart(const TStint& s) {
  // An end lap or time of 0 counts as not set and is not compared. An end equal to the start is
  // allowed.
  return (s.EndLap > 0 && s.EndLap < s.StartLap) || (s.EndTime > 0 && s.EndTime < s.StartTime);
}

// The stints before and after stint k no longer overlap it.
void AdjustNeighbours(TCompetitorInfo& car, qsizetype k) {
  TStint& s = car.Stints[k];
  if (k > 0) {
    TStint& p = car.Stints[k - 1];
    // If stint k starts on lap 20, a previous end on lap 22 becomes 19. The lap is corrected first
    // because the crossing below is looked up for it; a recorded pit-in crossing takes precedence
    // over the start time of stint k.
    if (p.EndLap >= s.StartLap) p.EndLap = s.StartLap - 1;
    if (p.EndTime >= s.StartTime) {
      p.EndTime = s.StartTime;
      if (const std::optional<int64_t> crossing = CrossingOf(car, PitInLineIndex, p.EndLap))
        p.EndTime = int32_t(*crossing);
      p.EndTOD = TimeOfDayOf(p.EndTime);
    }
  }
  if (k + 1 < car.Stints.size()) {
    TStint& q = car.Stints[k + 1];
    if (s.EndLap >= q.StartLap) q.StartLap = s.EndLap + 1;
    if (q.StartTime <= s.EndTime) {
      q.StartTime = s.EndTime;
      // Looked up for the start lap corrected above, this time on the pit-out line.
      if (const std::optional<int64_t> crossing = CrossingOf(car, PitOutLineIndex, q.StartLap))
        q.StartTime = int32_t(*crossing);
      q.StartTOD = TimeOfDayOf(q.StartTime);
    }
  }
}

// The changed cars with their stints as they were before a command.
using StintsBefore = QList<std::pair<TCompetitorInfo*, QList<TStint>>>;

// Rewrites the session's Stints rows from the model. A write the database refuses leaves its rows as
// they were (SaveStints undoes it) and the changed cars' stints as they were; the user is told why.
bool SavedStints(const StintsBefore& before) {
  try {
    SaveStints(true);
    return true;
  } catch (const DatabaseError& error) {
    QStringList numbers;
    for (const auto& [car, stints] : before) {
      car->Stints = stints;
      numbers.append(u'#' + car->Number);
    }
    const QString text = QStringLiteral("The stints of car ") + numbers.join(QStringLiteral(", ")) +
                         QStringLiteral(" were not changed: the session database refused them (") +
                         error.Message() + u')';
    ReportProblem(QStringLiteral("Stint Report"), text);
    ShowError(text);
    return false;
  }
}

bool SavedStints(TCompetitorInfo& car, const QList<TStint>& before) {
  return SavedStints(StintsBefore{{&car, before}});
}

// Ends a command that changed stint k of the car: a stint ending before it starts is refused (the
// car's stints go back to `before`); else the neighbours, the statistics and the Stints rows follow.
bool Finish(TCompetitorInfo& car, qsizetype k, const QList<TStint>& before) {
  // Tested before the neighbours are touched. Restoring the whole list also takes out a stint that
  // InsertStint has just added.
  if (EndsBeforeStart(car.Stints.at(k))) {
    car.Stints = before;
    ShowError(QStringLiteral("The stint would end before it starts; it was not changed."));
    return false;
  }
  AdjustNeighbours(car, k);
  UpdateStintStats(car);
  return SavedStints(car, before);
}

}  // namespace

StintRowKey StintKeyOfRow(const MemTable& table, int row) {
  return {table.Value(row, "Car").toString(), table.Value(row, "Lap_IN").toInt(),
          table.Value(row, "Lap_OUT").toInt(), table.Value(row, "Driver").toString()};
}

bool EditStintField(const StintRowKey& key, const QString& field) {
  const FoundStint found = Find(key);
  if (found.index < 0) return false;
  TCompetitorInfo& car = Competitors[found.slot];
  // The copy has to come before the reference s: QList copies share their data, so writing through
  // a reference taken earlier would change the copy too.
  const QList<TStint> before = car.Stints;
  TStint& s = car.Stints[found.index];
  const QString title = QStringLiteral("Edit Stint");
  const bool all = field.isEmpty();
  if (all || field == QLatin1String("TOD_IN") || field == QLatin1String("Lap_IN"))
    AskEnd(title, car, StartOf(s), true, QStringLiteral("StartLap"));
  if (field == QLatin1String("Elapsed_IN")) AskEnd(title, car, StartOf(s), false, QStringLiteral("StartLap"));
  if (all || field == QLatin1String("Driver"))
    s.DriverName = InputBox(title, QStringLiteral("Driver"), s.DriverName);
  if (all || field == QLatin1String("TOD_OUT") || field == QLatin1String("Lap_OUT"))
    AskEnd(title, car, EndOf(s), true, QStringLiteral("EndLap"));
  if (field == QLatin1String("Elapsed_OUT")) AskEnd(title, car, EndOf(s), false, QStringLiteral("EndLap"));
  s.Duration = s.EndTime - s.StartTime;
  return Finish(car, found.index, before);
}

bool InsertStint(const StintRowKey& key) {
  const FoundStint found = Find(key);
  if (found.index < 0) return false;
  TCompetitorInfo& car = Competitors[found.slot];
  const QList<TStint> before = car.Stints;
  const qsizetype k = found.index + 1;
  car.Stints.insert(k, car.Stints.at(found.index));
  // Taken after the insertion, which may move the elements.
  TStint& n = car.Stints[k];
  const QString title = QStringLiteral("Insert Stint");
  AskEnd(title, car, StartOf(n), true, QStringLiteral("StartLap (>") + QString::number(n.StartLap) + u')');
  n.DriverName = InputBox(title, QStringLiteral("Driver"), n.DriverName);
  AskEnd(title, car, EndOf(n), true, QStringLiteral("EndLap"));
  n.Duration = n.EndTime - n.StartTime;
  // Finish also trims the original: if it ran from lap 10 to 30 and the new stint starts on lap
  // 21, it now ends on lap 20.
  return Finish(car, k, before);
}

bool DeleteStint(const StintRowKey& key) {
  const FoundStint found = Find(key);
  // Only an unknown car ends the command here. Without a matching stint, or after a "no", the
  // stints are still saved below.
  if (found.slot < 0) return false;
  TCompetitorInfo& car = Competitors[found.slot];
  const QList<TStint> before = car.Stints;
  bool changed = false;
  if (found.index >= 0 && ConfirmYesNo(QStringLiteral("Delete Stint for Car #%1 from Lap %2 to Lap %3.")
                                           .arg(key.car)
                                           .arg(key.lapIn)
                                           .arg(key.lapOut))) {
    QList<TStint>& stints = car.Stints;
    const qsizetype i = found.index;
    if (i >= 1) {
      TStint& p = stints[i - 1];
      const TStint& gone = stints.at(i);
      // With stints of laps 1-20 and 21-40, deleting the second leaves 1-40 under the second's
      // driver. gone refers into the same list, so it is read before the removal.
      p.EndLap = key.lapOut;
      p.DriverName = key.driver;
      p.EndTime = gone.EndTime;
      p.EndTOD = gone.EndTOD;
      p.Duration = gone.EndTime - p.StartTime;
      p.EndRank = gone.EndRank;
      stints.remove(i);
    } else if (stints.size() > 1 && stints.at(1).StartLap > 0) {
      // Deleting the first of those two also leaves 1-40, but with the first's driver and start
      // time.
      TStint& first = stints[0];
      const TStint& next = stints.at(1);
      first.EndLap = next.EndLap;
      first.EndTime = next.EndTime;
      first.EndTOD = next.EndTOD;
      first.EndRank = next.EndRank;
      first.Duration = next.EndTime - first.StartTime;
      stints.remove(1);
    } else {
      stints.remove(0);
    }
    UpdateStintStats(car);
    changed = true;
  }
  // SavedStints stands first so that it runs even when nothing changed.
  return SavedStints(car, before) && changed;
}

namespace {

// The car's stints without those recorded twice: one with the driver and start time of an earlier one.
QList<TStint> StintsRecordedOnce(const QList<TStint>& stints) {
  QList<TStint> kept;
  for (const TStint& stint : stints) {
    // Compared with the kept stints alone, so the first of a set survives with its own end, even
    // where a later one ends differently.
    const bool repeated = std::any_of(kept.cbegin(), kept.cend(), [&](const TStint& earlier) {
      return earlier.DriverName == stint.DriverName && earlier.StartTime == stint.StartTime;
    });
    if (!repeated) kept.append(stint);
  }
  return kept;
}

TCompetitorInfo* ListedCar(const QString& number) {
  const int32_t slot = FindCompetitor(number.trimmed());
  return slot < 0 ? nullptr : &Competitors[slot];
}

}  // namespace

bool CleanDuplicateStints(const QStringList& cars) {
  StintsBefore before;
  for (const QString& number : cars) {
    TCompetitorInfo* car = ListedCar(number);
    if (!car) continue;
    const QList<TStint> stints = car->Stints;
    const QList<TStint> kept = StintsRecordedOnce(stints);
    // A car listed twice has no repeats left the second time, so its original stints are recorded
    // once.
    if (kept.size() == stints.size()) continue;
    before.append({car, stints});
    car->Stints = kept;
    UpdateStintStats(*car);
  }
  // One save covers all the changed cars, and a refusal restores each of them. Without a change
  // nothing is written.
  return !before.isEmpty() && SavedStints(before);
}

int CountDuplicateStints(const QStringList& cars) {
  qsizetype count = 0;
  for (const QString& number : cars) {
    // Counts without touching the model, so a car listed twice is counted twice.
    if (const TCompetitorInfo* car = ListedCar(number))
      count += car->Stints.size() - StintsRecordedOnce(car->Stints).size();
  }
  return int(count);
}

}  // namespace tarvik
