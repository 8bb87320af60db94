/*
 * Fills the scoreboard's table from the view's cars and finds each car's row again on later
 * refreshes. Update computes a car's values, looks up its row by key, appends one if there is
 * none, writes the cells and then records the row's keys. The hash only speeds up the search: a
 * hit counts only if the row's present key fields still give the same key. Table and hash hold the
 * same row numbers and must be emptied together.
 */
#include "scoreboard/scoreboard_table.h"

#include <QCoreApplication>

#include "model/model_globals.h"
#include "scoreboard/scoreboard_fields.h"
#include "scoreboard/scoreboard_row_values.h"

namespace tarvik {
namespace {

QString TableName(const QString& owner) {
  return QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_Scoreboard_") + owner;
}

QVariant FittedValue(const QVariant& value, int field) {
  const ScoreboardFieldDef& def = ScoreboardFieldDefinition(field);
  if (def.type != MemFieldType::kString) return value;
  return value.toString().left(def.size);
}

}  // namespace

// Columns are added in field order, so a field's number is also its column index, as RowKey and
// Update rely on.
ScoreboardTable::ScoreboardTable(const QString& owner) : table_(TableName(owner)) {
  for (int field = 0; field < kScoreboardFieldCount; ++field) {
    const ScoreboardFieldDef& def = ScoreboardFieldDefinition(field);
    table_.AddField(QString::fromUtf8(def.name), def.type);
  }
  for (const char* index : {"P", "FastTime", "QRank"}) {
    table_.AddIndex(QString::fromLatin1(index), {MemIndexField{QString::fromLatin1(index)}});
  }
}

void ScoreboardTable::Empty() {
  table_.EmptyTable();
  rows_by_key_.clear();
}

bool IsScoreboardCar(const TCompetitorInfo& car, const ScoreboardRowFilter& filter) {
  if (car.Number.isEmpty() || car.Number.startsWith('P') || car.Number.startsWith(QLatin1String("UN"))) {
    return false;
  }
  if (car.Rank < 1 || (!filter.ShowAllCars && !car.Selected)) return false;
  return !filter.ClassShown || filter.ClassShown(car.Class);
}

QString ScoreboardTable::CarKey(KeyKind kind, const QString& nr, int32_t resultId, int32_t qualId) {
  // The kind leads the key so that the three forms can share one hash: number 12 with result 345
  // and kind 1 gives 1, 12 and 345 with separators between them.
  QString key = QString::number(int(kind)) + u'\x1F' + nr;
  if (kind != KeyKind::kNumber) key += u'\x1F' + QString::number(resultId);
  if (kind == KeyKind::kNumberResultQual) key += u'\x1F' + QString::number(qualId);
  return key;
}

QString ScoreboardTable::RowKey(KeyKind kind, int row) const {
  return CarKey(kind, table_.Value(row, sfNr).toString(), table_.Value(row, sfResultID).toInt(),
                table_.Value(row, sfQualID).toInt());
}

// A hashed row whose key fields were rewritten since no longer answers for its old key; the first
// row in table order that does is found instead and remembered.
int ScoreboardTable::FindRow(KeyKind kind, const QString& key) {
  // Every row's keys are hashed when it is written, so a key the hash lacks belongs to no row.
  const auto found = rows_by_key_.constFind(key);
  if (found == rows_by_key_.constEnd()) return -1;
  if (RowKey(kind, *found) == key) return *found;
  rows_by_key_.erase(found);
  for (int row = 0; row < table_.RowCount(); ++row) {
    if (RowKey(kind, row) == key) return rows_by_key_[key] = row;
  }
  return -1;
}

void ScoreboardTable::RememberRow(int row) {
  for (KeyKind kind : {KeyKind::kNumber, KeyKind::kNumberResult, KeyKind::kNumberResultQual}) {
    const QString key = RowKey(kind, row);
    const auto found = rows_by_key_.constFind(key);
    // A row that still answers for the key keeps it, so of two rows with car number 12 the first
    // remembered stays the match for the number alone.
    if (found == rows_by_key_.constEnd() || RowKey(kind, *found) != key) rows_by_key_.insert(key, row);
  }
}

int ScoreboardTable::Update(const TSessionInfo& session, const ScoreboardRowFilter& filter) {
  const ScoreboardRefreshContext context = MakeScoreboardRefreshContext(session);
  speed_reference_lap_ = context.SpeedReferenceLap;
  const bool numberAlone =
      session.SessionCode == QLatin1String("IQ03") || session.SessionCode == QLatin1String("IQ04");
  int64_t latestTime = 0;
  const ArrayOfCompetitors& cars = *ViewCompetitors;
  for (const TCompetitorInfo& car : cars) {
    if (!IsScoreboardCar(car, filter)) continue;
    const ScoreboardRowValues values = ScoreboardValuesOf(car, session, context);
    const QString nr = values[sfNr].toString();
    // A qualifying id decides first, even in the two sessions that otherwise match by number
    // alone.
    const KeyKind kind = car.QualID > 0 ? KeyKind::kNumberResultQual
                         : numberAlone  ? KeyKind::kNumber
                                        : KeyKind::kNumberResult;
    int row = FindRow(kind, CarKey(kind, nr, car.TransponderID, car.QualID));
    if (row < 0) {
      row = table_.AppendRow();
      table_.SetValue(row, sfIDX, row + 1);
    }
    for (int field = sfCK; field < kScoreboardFieldCount; ++field) {
      // An invalid value leaves the cell as an earlier refresh wrote it.
      if (values[field].isValid()) table_.SetValue(row, field, FittedValue(values[field], field));
    }
    RememberRow(row);
    // On equal times the first car stays, and if no time is above zero the earlier latest_car_ is
    // kept.
    if (car.ElapsedTime > latestTime) {
      latestTime = car.ElapsedTime;
      latest_car_ = car.Number;
    }
  }
  return table_.RecordCount();
}

}  // namespace tarvik
