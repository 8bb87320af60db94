/*
 * Ticks and unticks cars in the live competitor table, edits the comma-separated team car list and
 * keeps the team car in step with it. The selection functions change the ticks first, collect the
 * cars changed and then hand them to one save, which an empty list skips. The two list functions
 * only compute a new text; nothing changes in the model until ApplyTeamCars is called with a list.
 */
#include "grids/results_selection.h"

#include "grids/results_row_builder.h"
#include "model/car_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"
#include "shell/program_settings.h"

namespace tarvik {

namespace {

// Commas put around both texts make only whole entries match: "2" is not found in "12,5". Entries
// are compared untrimmed, so a blank beside a comma hides a car.
bool Listed(const QString& teamCars, const QString& number) {
  return (u',' + teamCars + u',').contains(u',' + number + u',');
}

// The list without every entry equal to the number.
QString WithoutCar(const QString& teamCars, const QString& number) {
  QStringList kept;
  for (const QString& entry : teamCars.split(u',')) {
    if (entry.trimmed() != number) kept.append(entry);
  }
  return kept.join(u',');
}

void SaveSelections(const QList<const TCompetitorInfo*>& cars) {
  if (!cars.isEmpty()) SaveCarSelections(cars);
}

}  // namespace

QString CarNumberFromCell(const QString& text) {
  QString number = text;
  if (const qsizetype at = number.indexOf(u'K'); at >= 0) number.remove(at, 1);
  if (const qsizetype at = number.indexOf(u'C'); at >= 0) number.remove(at, 1);
  return number.trimmed();
}

int ToggleCarSelection(const QString& number) {
  const int slot = number.isEmpty() ? -1 : FindCompetitor(number);
  if (slot < 0 || slot >= Competitors.size()) return -1;
  TCompetitorInfo& car = Competitors[slot];
  car.Selected = !car.Selected;
  SaveSelections({&car});
  return slot;
}

void SelectShownCars(const GridCells& results) {
  const int numberCol = CarNumberColumn(results);
  QList<const TCompetitorInfo*> changed;
  for (int row = 1; row < results.RowCount(); ++row) {
    const QString number = CarNumberFromCell(results.Cell(numberCol, row));
    const int slot = number.isEmpty() ? -1 : FindCompetitor(number);
    // The tick is set at once, so a number shown in two rows is saved only once.
    if (slot < 0 || slot >= Competitors.size() || Competitors[slot].Selected) continue;
    Competitors[slot].Selected = true;
    changed.append(&Competitors[slot]);
  }
  SaveSelections(changed);
}

void ClearSelectedCars(const QHash<QString, bool>& classChecks) {
  QList<const TCompetitorInfo*> changed;
  for (qsizetype i = 1; i < LiveRunningOrder.size(); ++i) {
    const int32_t slot = LiveRunningOrder[i].Slot;
    if (slot < 0 || slot >= Competitors.size()) continue;
    TCompetitorInfo& car = Competitors[slot];
    const auto check = classChecks.constFind(car.Class);
    // A class without an entry in classChecks counts as checked, so its cars are cleared.
    if (ClassLeaders.size() > 1 && check != classChecks.cend() && !*check) continue;
    if (!car.Selected) continue;
    car.Selected = false;
    changed.append(&car);
  }
  SaveSelections(changed);
}

QString ToggleTeamListCar(const QString& teamCars, const QString& number, bool append) {
  if (teamCars.isEmpty()) return number;
  if (!Listed(teamCars, number)) return append ? teamCars + u',' + number : number + u',' + teamCars;
  QString blanks = u' ' + QString(teamCars).replace(u',', u' ') + u' ';
  // Blanks at both ends let the first and last entry match like a middle one. Removing 12 from
  // "5,12,7" turns " 5 12 7 " into " 5 7 ", then "5,7".
  blanks.replace(blanks.indexOf(u' ' + number + u' '), number.size() + 2, QStringLiteral(" "));
  return blanks.trimmed().replace(u' ', u',');
}

QString FindCarTeamList(const QString& teamCars, const QString& answer) {
  const QString typed = answer.trimmed();
  // This test comes before the one for the prefix, so a lone "x" empties the list too.
  if (typed.compare(QStringLiteral("X"), Qt::CaseInsensitive) == 0) return {};
  if (typed.startsWith(u'x')) return TidyTeamCars(WithoutCar(teamCars, typed.mid(1).trimmed()));
  QString rest = teamCars;
  const QStringList numbers = QString(typed).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts);
  // The answer "7,5" on the list "5,12,7" leaves "12" here and gives "7,5,12".
  for (const QString& number : numbers) rest = WithoutCar(rest, number);
  return TidyTeamCars(numbers.join(u',') + u',' + rest);
}

void ApplyTeamCars(const QString& teamCars, bool clearMissing) {
  TeamCars = TidyTeamCars(teamCars);
  if (TeamCars.isEmpty()) {
    TeamCarSlot = -1;
    TeamCar.Number.clear();
    return;
  }
  TeamCarSlot = FindCompetitor(TeamCars.section(u',', 0, 0).trimmed());
  if (TeamCarSlot >= 0 && TeamCarSlot < Competitors.size()) {
    CopyTeamCar(std::as_const(Competitors)[TeamCarSlot]);
  } else {
    TeamCarSlot = -1;
    if (clearMissing) TeamCar.Number.clear();
  }
}

bool SetActiveByHand(TCompetitorInfo& car) {
  // "(Active)" matches neither text, so a second call on the same car returns false.
  if (car.Status != QStringLiteral("Active") &&
      car.Status.compare(QStringLiteral("IN PIT"), Qt::CaseInsensitive) != 0) {
    return false;
  }
  car.Status = QStringLiteral("(Active)");
  return true;
}

}  // namespace tarvik
