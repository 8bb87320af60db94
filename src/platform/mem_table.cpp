/*
 * Holds typed rows in memory and reads them back as a filtered, sorted list with a cursor. Writes
 * only mark the cached list of row numbers as stale; the next read through View() filters and
 * sorts again and finds the cursor's row in the new list. The cursor is therefore kept twice:
 * currentRow_ names its row, and cursorPos_ is its place in the list, which can be relied on only
 * after View() has run. Cells are converted to their field's type on the way in, so comparing,
 * sorting and Locate can count on one type per column.
 */
#include "platform/mem_table.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

#include "common/rounding.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

// Bool counts as a whole number, so Converted stores true as 1 in an integer field.
bool IsIntegral(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool IsFloating(const QVariant& value) {
  return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Compares instead of subtracting, because the difference of two large 64-bit values could
// overflow.
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Only the sign of the result counts. Two nulls are equal, so LessRow goes on to the next key and
// Locate can find empty cells by a null value.
int CompareMemValues(const QVariant& a, const QVariant& b, MemFieldType type, Qt::CaseSensitivity cs) {
  const bool aNull = a.isNull();
  const bool bNull = b.isNull();
  if (aNull || bNull) return aNull == bNull ? 0 : (aNull ? -1 : 1);
  switch (type) {
    case MemFieldType::kInteger:
    case MemFieldType::kLargeint:
    case MemFieldType::kBoolean:
      return Sign(a.toLongLong(), b.toLongLong());
    case MemFieldType::kFloat:
    case MemFieldType::kDateTime:
      return Sign(a.toDouble(), b.toDouble());
    case MemFieldType::kString:
      return QString::compare(a.toString(), b.toString(), cs);
  }
  return 0;
}

MemTable::MemTable(const QString& tableName) : name_(tableName) {}

int MemTable::AddField(const QString& name, MemFieldType type) {
  if (name.trimmed().isEmpty()) throw MemTableError("field name is empty");
  if (HasField(name)) throw MemTableError(QStringLiteral("duplicate field %1").arg(name).toStdString());
  // Every row holds exactly one cell per field, and cell access relies on it; rows already stored
  // would be a cell short.
  if (!rows_.empty()) throw MemTableError("fields can only be added to an empty table");
  fields_.push_back({name, type});
  return FieldCount() - 1;
}

const MemField& MemTable::FieldDef(int field) const {
  if (field < 0 || field >= FieldCount())
    throw MemTableError(QStringLiteral("field %1 out of range").arg(field).toStdString());
  return fields_[field];
}

int MemTable::FieldIndex(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int MemTable::CheckedFieldIndex(const QString& name) const {
  const int field = FieldIndex(name);
  if (field < 0) throw MemTableError(QStringLiteral("%1 has no field %2").arg(name_, name).toStdString());
  return field;
}

void MemTable::CheckRow(int row) const {
  if (row < 0 || row >= RowCount())
    throw MemTableError(QStringLiteral("row %1 out of range").arg(row).toStdString());
}

int MemTable::AppendRow() {
  // Makes one invalid QVariant per field, which reads as null. The cursor does not move, so a
  // newly filled table has no current record until First, Last, SetRecNo or Locate sets one.
  rows_.emplace_back(fields_.size());
  Invalidate();
  return RowCount() - 1;
}

void MemTable::DeleteRow(int row) {
  CheckRow(row);
  if (row == currentRow_) {
    // The cursor moves to the record that followed, or to the one before at the end.
    const std::vector<int>& view = View();
    // Up to date because View() has just run. It is -1 when the filter hides the current row, and
    // pos + 1 then picks the first record.
    const int pos = cursorPos_;
    currentRow_ = pos + 1 < static_cast<int>(view.size()) ? view[pos + 1] : (pos > 0 ? view[pos - 1] : -1);
  }
  // Rows behind the deleted one move down by one. With the view 2, 0, 3, 1 and the cursor on row
  // 0, the row that follows is 3, which is row 2 after the erase.
  if (currentRow_ > row) --currentRow_;
  rows_.erase(rows_.begin() + row);
  if (currentRow_ < 0) eof_ = bof_ = true;
  Invalidate();
}

void MemTable::EmptyTable() {
  rows_.clear();
  currentRow_ = -1;
  eof_ = bof_ = true;
  Invalidate();
}

// Gives the form in which a value is stored, or raises. The field number must already be checked,
// as fields_ is read here without a range test.
QVariant MemTable::Converted(int field, const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant();
  const MemField& def = fields_[field];
  const auto fail = [&]() -> QVariant {
    throw MemTableError(
        QStringLiteral("value %1 does not fit field %2").arg(value.toString(), def.name).toStdString());
  };
  bool ok = true;
  switch (def.type) {
    case MemFieldType::kInteger:
    case MemFieldType::kLargeint: {
      qlonglong v = 0;
      // A floating value goes through Round, but text must itself be a whole number: 12.5 as a
      // double is taken, "12.5" as text raises.
      if (IsFloating(value))
        v = Round(value.toDouble());
      else if (IsIntegral(value) || value.typeId() == QMetaType::QString)
        v = value.toLongLong(&ok);
      else
        ok = false;
      if (!ok) return fail();
      if (def.type == MemFieldType::kLargeint) return QVariant(v);
      // The value was read as 64 bits, so 2147483648 raises here; the cast alone would make it
      // negative.
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return fail();
      return QVariant(static_cast<int>(v));
    }
    case MemFieldType::kFloat:
    case MemFieldType::kDateTime: {
      // Has to come before the next check, which lets only numbers and text through and would
      // refuse a QDateTime.
      if (def.type == MemFieldType::kDateTime && value.typeId() == QMetaType::QDateTime)
        return QVariant(ToTDateTime(value.toDateTime()));
      if (!IsFloating(value) && !IsIntegral(value) && value.typeId() != QMetaType::QString) return fail();
      const double v = value.toDouble(&ok);
      return ok ? QVariant(v) : fail();
    }
    case MemFieldType::kBoolean:
      if (value.typeId() == QMetaType::Bool || IsIntegral(value)) return QVariant(value.toBool());
      return fail();
    case MemFieldType::kString:
      if (!value.canConvert<QString>()) return fail();
      return QVariant(value.toString());
  }
  return fail();
}

void MemTable::SetValue(int row, int field, const QVariant& value) {
  CheckRow(row);
  // Called for its range check, which Converted needs. Converted raises before the assignment, so
  // a refused value leaves the old one in place.
  FieldDef(field);
  rows_[row][field] = Converted(field, value);
  Invalidate();
}

void MemTable::SetValue(int row, const QString& field, const QVariant& value) {
  SetValue(row, CheckedFieldIndex(field), value);
}

const QVariant& MemTable::Value(int row, int field) const {
  CheckRow(row);
  FieldDef(field);
  return rows_[row][field];
}

QVariant MemTable::Value(int row, const QString& field) const { return Value(row, CheckedFieldIndex(field)); }

int MemTable::FindIndex(const QString& name) const {
  for (int i = 0; i < static_cast<int>(indexes_.size()); ++i)
    if (indexes_[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void MemTable::AddIndex(const QString& name, const QList<MemIndexField>& fields) {
  if (name.trimmed().isEmpty()) throw MemTableError("index name is empty");
  if (fields.isEmpty()) throw MemTableError(QStringLiteral("index %1 has no fields").arg(name).toStdString());
  // Checked before anything is stored, so an unknown field leaves the indexes as they were.
  for (const MemIndexField& f : fields) CheckedFieldIndex(f.field);
  const int existing = FindIndex(name);
  if (existing >= 0)
    indexes_[existing].fields = fields;
  else
    indexes_.push_back({name, fields});
  if (indexName_.compare(name, Qt::CaseInsensitive) == 0) Invalidate();
}

// The order of the fields counts too, so A, B and B, A are two indexes. The number goes up on each
// try, past names already in use: if TempIndex1 is taken, the next try is TempIndex2.
QString MemTable::FindOrCreateIndex(const QList<MemIndexField>& fields) {
  for (const Index& index : indexes_)
    if (index.fields == fields) return index.name;
  QString name;
  do {
    name = QStringLiteral("TempIndex%1").arg(nextIndexNumber_++);
  } while (HasIndex(name));
  AddIndex(name, fields);
  return name;
}

QStringList MemTable::IndexNames() const {
  QStringList names;
  for (const Index& index : indexes_) names.append(index.name);
  return names;
}

QList<MemIndexField> MemTable::IndexFields(const QString& name) const {
  const int index = FindIndex(name);
  if (index < 0) throw MemTableError(QStringLiteral("%1 has no index %2").arg(name_, name).toStdString());
  return indexes_[index].fields;
}

void MemTable::SetIndexName(const QString& name) {
  if (!name.isEmpty() && !HasIndex(name))
    throw MemTableError(QStringLiteral("%1 has no index %2").arg(name_, name).toStdString());
  // Keeps the spelling the index was added with. Indexes are replaced but never removed, so View()
  // can count on finding this name.
  indexName_ = name.isEmpty() ? QString() : indexes_[FindIndex(name)].name;
  Invalidate();
}

void MemTable::SetFilter(Filter filter) {
  filter_ = std::move(filter);
  // Has to come before First(), which would otherwise use the list made with the old filter.
  Invalidate();
  First();
}

// The first key that differs decides. Descending turns the nulls round as well, so they come last.
// Equal rows must give false both ways, as std::stable_sort needs a strict order.
bool MemTable::LessRow(const std::vector<SortKey>& keys, int a, int b) const {
  for (const SortKey& key : keys) {
    const int c = CompareMemValues(rows_[a][key.field], rows_[b][key.field], key.type, key.cs);
    if (c != 0) return key.descending ? c > 0 : c < 0;
  }
  return false;
}

// The filter runs while the list is still marked stale, so it must read cells by row number. A
// call from it to RecordCount, CurrentRow or another method that uses View() would start the
// rebuild again without end.
const std::vector<int>& MemTable::View() const {
  if (viewValid_) return view_;
  view_.clear();
  view_.reserve(rows_.size());
  for (int row = 0; row < RowCount(); ++row)
    if (!filter_ || filter_(*this, row)) view_.push_back(row);
  if (!indexName_.isEmpty()) {
    std::vector<SortKey> keys;
    for (const MemIndexField& f : indexes_[FindIndex(indexName_)].fields) {
      const int field = CheckedFieldIndex(f.field);
      keys.push_back({field, fields_[field].type, f.descending,
                      f.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive});
    }
    // Stable: rows with equal keys keep the order in which they were appended.
    std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) { return LessRow(keys, a, b); });
  }
  viewValid_ = true;
  // If the filter now hides the cursor's row, the place becomes -1 but currentRow_ is kept, so the
  // record is current again once it shows again.
  cursorPos_ = -1;
  if (currentRow_ >= 0) {
    const auto it = std::find(view_.begin(), view_.end(), currentRow_);
    cursorPos_ = it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
  }
  return view_;
}

int MemTable::RecordCount() const { return static_cast<int>(View().size()); }

int MemTable::RowOfRecord(int recNo) const {
  const std::vector<int>& view = View();
  if (recNo < 1 || recNo > static_cast<int>(view.size()))
    throw MemTableError(QStringLiteral("record %1 out of range").arg(recNo).toStdString());
  return view[recNo - 1];
}

// With records present, both end flags are cleared although the cursor is at an end; the step that
// fails sets them. A loop of First, then Next until Eof, thus still sees the last record.
bool MemTable::First() {
  const std::vector<int>& view = View();
  currentRow_ = view.empty() ? -1 : view.front();
  cursorPos_ = view.empty() ? -1 : 0;
  eof_ = bof_ = view.empty();
  return !view.empty();
}

bool MemTable::Last() {
  const std::vector<int>& view = View();
  currentRow_ = view.empty() ? -1 : view.back();
  cursorPos_ = static_cast<int>(view.size()) - 1;
  eof_ = bof_ = view.empty();
  return !view.empty();
}

bool MemTable::Next() {
  const std::vector<int>& view = View();
  // At the last record the cursor stays put and only Eof changes. Without a current record this
  // also reports the end; it does not start at the first record.
  if (cursorPos_ < 0 || cursorPos_ + 1 >= static_cast<int>(view.size())) {
    eof_ = true;
    return false;
  }
  currentRow_ = view[++cursorPos_];
  bof_ = false;
  return true;
}

bool MemTable::Prior() {
  const std::vector<int>& view = View();
  if (cursorPos_ <= 0) {
    bof_ = true;
    return false;
  }
  currentRow_ = view[--cursorPos_];
  eof_ = false;
  return true;
}

int MemTable::RecNo() const {
  // Called for its effect on cursorPos_; a place of -1 then gives record number 0.
  View();
  return cursorPos_ + 1;
}

void MemTable::SetRecNo(int recNo) {
  // Raises before the cursor is touched and leaves the list fresh, so recNo - 1 is the right place
  // in it.
  currentRow_ = RowOfRecord(recNo);
  cursorPos_ = recNo - 1;
  eof_ = bof_ = false;
}

int MemTable::CurrentRow() const {
  View();
  // Tests the place, because currentRow_ can still name a row the filter hides.
  return cursorPos_ < 0 ? -1 : currentRow_;
}

QVariant MemTable::FieldValue(const QString& field) const {
  const int row = CurrentRow();
  if (row < 0) throw MemTableError(QStringLiteral("%1 has no current record").arg(name_).toStdString());
  return Value(row, field);
}

void MemTable::SetFieldValue(const QString& field, const QVariant& value) {
  const int row = CurrentRow();
  if (row < 0) throw MemTableError(QStringLiteral("%1 has no current record").arg(name_).toStdString());
  // The write can move the record or make the filter hide it; in the second case no record is
  // current afterwards, and Next reports the end.
  SetValue(row, field, value);
}

bool MemTable::Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive) {
  if (fields.isEmpty() || fields.size() != values.size())
    throw MemTableError("Locate needs one value per field");
  std::vector<int> keys;
  std::vector<QVariant> wanted;
  for (int i = 0; i < fields.size(); ++i) {
    keys.push_back(CheckedFieldIndex(fields[i]));
    // Converted as SetValue does it, so "5" finds 5 in an integer field. A value that does not fit
    // raises instead of finding nothing.
    wanted.push_back(Converted(keys.back(), values[i]));
  }
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const std::vector<int>& view = View();
  for (int pos = 0; pos < static_cast<int>(view.size()); ++pos) {
    const std::vector<QVariant>& row = rows_[view[pos]];
    bool match = true;
    for (size_t k = 0; k < keys.size() && match; ++k)
      match = CompareMemValues(row[keys[k]], wanted[k], fields_[keys[k]].type, cs) == 0;
    if (match) {
      currentRow_ = view[pos];
      cursorPos_ = pos;
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

}  // namespace tarvik
