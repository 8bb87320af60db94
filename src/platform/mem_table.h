#pragma once
// The in-memory result table of the report windows: typed columns, rows, named indexes that set the
// order the rows are read in, a filter, and a cursor over the ordered, filtered rows.
//
// Rows are addressed two ways: by row number (0-based, the order of appending; stable until a row is
// deleted) for filling the table, and by record number (1-based, the position in the current index
// order among the rows the filter lets through) for reading it, as a grid does.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

namespace tarvik {

class MemTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MemFieldType { kInteger, kLargeint, kFloat, kString, kBoolean, kDateTime };

struct MemField {
  QString name;
  MemFieldType type = MemFieldType::kString;
};

struct MemIndexField {
  QString field;
  bool descending = false;
  bool caseInsensitive = false;  // "NO_CASE": strings compare ignoring case

  friend bool operator==(const MemIndexField& a, const MemIndexField& b) {
    return a.field.compare(b.field, Qt::CaseInsensitive) == 0 && a.descending == b.descending &&
           a.caseInsensitive == b.caseInsensitive;
  }
};

class MemTable {
 public:
  // Decides whether a row (by row number) is visible.
  using Filter = std::function<bool(const MemTable& table, int row)>;

  explicit MemTable(const QString& tableName = {});

  const QString& TableName() const { return name_; }

  // Structure. Field names are case-insensitive and unique; fields can be added while the table is empty.
  int AddField(const QString& name, MemFieldType type);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const MemField& FieldDef(int field) const;
  int FieldIndex(const QString& name) const;         // -1 when missing
  int CheckedFieldIndex(const QString& name) const;  // raises when missing
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }

  // Rows. New rows hold nulls; values are converted to the field's type (a value that does not
  // convert raises): DateTime fields hold TDateTime days and take a QDateTime too.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int AppendRow();
  void DeleteRow(int row);
  void EmptyTable();  // removes every row; fields, indexes and the filter stay
  void SetValue(int row, int field, const QVariant& value);
  void SetValue(int row, const QString& field, const QVariant& value);
  const QVariant& Value(int row, int field) const;
  QVariant Value(int row, const QString& field) const;
  bool IsNull(int row, int field) const { return Value(row, field).isNull(); }

  // Indexes. AddIndex replaces an index of the same name. FindOrCreateIndex returns the name of an
  // index with exactly these fields and settings, creating one under a name of its own when none
  // exists; unknown fields raise.
  void AddIndex(const QString& name, const QList<MemIndexField>& fields);
  QString FindOrCreateIndex(const QList<MemIndexField>& fields);
  bool HasIndex(const QString& name) const { return FindIndex(name) >= 0; }
  QStringList IndexNames() const;
  QList<MemIndexField> IndexFields(const QString& name) const;
  // The index that orders the records; empty for the order of appending. Unknown names raise. The
  // cursor stays on its row; a new filter moves it to the first record.
  void SetIndexName(const QString& name);
  const QString& IndexName() const { return indexName_; }

  void SetFilter(Filter filter);
  void ClearFilter() { SetFilter(nullptr); }
  bool Filtered() const { return static_cast<bool>(filter_); }

  // Records: the rows the filter lets through, in index order.
  int RecordCount() const;
  int RowOfRecord(int recNo) const;  // 1-based record number -> row number

  // Cursor over the records. Next past the last record sets Eof; Prior before the first sets Bof.
  bool First();
  bool Last();
  bool Next();
  bool Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  int RecNo() const;                                // 1-based, 0 when there is no current record
  void SetRecNo(int recNo);                         // raises when out of range
  int CurrentRow() const;                           // row number of the current record, -1 when none
  QVariant FieldValue(const QString& field) const;  // of the current record
  void SetFieldValue(const QString& field, const QVariant& value);
  // Moves to the first record (in index order) whose fields equal the values; stays put when none does.
  bool Locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive = false);

 private:
  struct Index {
    QString name;
    QList<MemIndexField> fields;
  };
  struct SortKey {
    int field;
    MemFieldType type;
    bool descending;
    Qt::CaseSensitivity cs;
  };

  int FindIndex(const QString& name) const;
  void CheckRow(int row) const;
  QVariant Converted(int field, const QVariant& value) const;
  bool LessRow(const std::vector<SortKey>& keys, int a, int b) const;
  const std::vector<int>& View() const;
  void Invalidate() { viewValid_ = false; }

  QString name_;
  std::vector<MemField> fields_;
  std::vector<std::vector<QVariant>> rows_;
  std::vector<Index> indexes_;
  QString indexName_;
  Filter filter_;
  int nextIndexNumber_ = 1;

  mutable std::vector<int> view_;  // record order: row numbers
  mutable bool viewValid_ = false;
  // The cursor follows its row when the order changes; its position in view_ is found again then.
  int currentRow_ = -1;
  mutable int cursorPos_ = -1;
  bool eof_ = true;
  bool bof_ = true;
};

// Compares two values of one field type: nulls first, strings with the given case sensitivity.
int CompareMemValues(const QVariant& a, const QVariant& b, MemFieldType type, Qt::CaseSensitivity cs);

}  // namespace tarvik
