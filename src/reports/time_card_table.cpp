/*
 * Builds the table of one time card and hands out its rows. The constructor reads the usable
 * sections, finds a free table name and reserves it, then defines columns and indexes in one pass;
 * the destructor gives the name back. Field numbers from that pass are kept in fields_ and
 * section_fields_, and text_sizes_ grows in step with the fields so that a field number also
 * indexes it. Lap rows and summary rows share the table but are found through two separate maps,
 * which hold row numbers and so must be emptied together with the table.
 */
#include "reports/time_card_table.h"

#include <QCoreApplication>
#include <QSet>

#include "model/model_globals.h"

namespace tarvik {
namespace {

// The names held by the tables of the open cards.
QSet<QString>& HeldTableNames() {
  // One set for the whole process, created at the first call, so each new card sees the names that
  // the living ones hold.
  static QSet<QString> names;
  return names;
}

struct ColumnDef {
  const char* name;
  MemFieldType type;
  int size;  // characters of a text column
};

// The order matters: Define() takes the field numbers by position, so an entry added or moved here
// or in kTrailingColumns needs the same change in its fields_ list and in TimeCardFields.
constexpr ColumnDef kLeadingColumns[] = {
    {"P", MemFieldType::kString, 3},       {"Car", MemFieldType::kString, 6},
    {"Driver", MemFieldType::kString, 16}, {"Lap", MemFieldType::kInteger, 0},
    {"LapTime", MemFieldType::kFloat, 0},  {"Diff", MemFieldType::kString, 16},
    {"Gap", MemFieldType::kString, 16},    {"Status", MemFieldType::kString, 1},
    {"Speed", MemFieldType::kFloat, 0},    {"LSP", MemFieldType::kInteger, 0},
    {"Team", MemFieldType::kString, 40},   {"Engine", MemFieldType::kString, 40},
    {"Flag", MemFieldType::kString, 1},
};

constexpr ColumnDef kTrailingColumns[] = {
    {"ElapsedTime", MemFieldType::kFloat, 0}, {"GapOnTrack", MemFieldType::kFloat, 0},
    {"LeaderLap", MemFieldType::kInteger, 0}, {"TOD", MemFieldType::kFloat, 0},
    {"MinimumGap", MemFieldType::kFloat, 0},  {"MinGapOnStraight", MemFieldType::kFloat, 0},
    {"OT_Remain", MemFieldType::kInteger, 0}, {"OT_Used", MemFieldType::kInteger, 0},
    {"Track", MemFieldType::kInteger, 0},     {"Ambient", MemFieldType::kInteger, 0},
    {"Humidity", MemFieldType::kInteger, 0},  {"Pressure", MemFieldType::kFloat, 0},
    {"WindSpeed", MemFieldType::kFloat, 0},   {"WindDirection", MemFieldType::kString, 10},
    {"WindChill", MemFieldType::kFloat, 0},   {"StintFuel", MemFieldType::kFloat, 0},
};

bool IsFixedColumn(const QString& name) {
  const auto same = [&](const ColumnDef& column) {
    // Case is ignored, so a section called "speed" counts as a clash with the "Speed" column.
    return name.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0;
  };
  return std::any_of(std::begin(kLeadingColumns), std::end(kLeadingColumns), same) ||
         std::any_of(std::begin(kTrailingColumns), std::end(kTrailingColumns), same);
}

}  // namespace

QList<TimeCardSection> TimeCardSections() {
  QList<TimeCardSection> sections;
  QSet<QString> names;
  const QList<TSectionData>& list = TrackData.SectionList;
  for (int32_t i = 0; i < list.size(); ++i) {
    const TSectionData& section = list[i];
    // "LAP" is matched exactly as written, unlike the name checks below, which ignore case.
    if (section.Length <= 0 || section.Name == QLatin1String("LAP")) continue;
    const QString key = section.Name.toLower();
    // Each section brings a time column and its "_OT" partner; neither may take an existing name.
    if (section.Name.trimmed().isEmpty() || IsFixedColumn(section.Name) || names.contains(key) ||
        names.contains(key + QLatin1String("_ot")))
      continue;
    // Reserving both names catches clashes in either order: after "T1" a section "T1_OT" is
    // skipped because its own name is taken, and after "T1_OT" a section "T1" is skipped because
    // its partner is.
    names.insert(key);
    names.insert(key + QLatin1String("_ot"));
    // Index is the place in the full section list, so it differs from the position in this result
    // once an entry has been skipped.
    sections.append({section.Name, i});
  }
  return sections;
}

QString TimeCardTableName(int tag) {
  const QString base = QStringLiteral("TimeCard_%1_%2").arg(QCoreApplication::applicationPid()).arg(tag);
  QString name = base;
  // With process 1234 and tag 7 the first choice is "TimeCard_1234_7"; while that is held,
  // "TimeCard_1234_7_0" is tried next, then "_1".
  for (int n = 0; n < 100 && HeldTableNames().contains(name); ++n) name = base + u'_' + QString::number(n);
  return name;
}

// The sections are copied once, so the columns keep matching sections_ even if the track's list
// changes while the card is open.
TimeCardTable::TimeCardTable(int tag) : sections_(TimeCardSections()), table_(TimeCardTableName(tag)) {
  HeldTableNames().insert(table_.TableName());
  Define();
}

TimeCardTable::~TimeCardTable() { HeldTableNames().remove(table_.TableName()); }

// Each AddField() is paired with one append to text_sizes_. A column added without its size would
// shift the limits of the fields after it.
void TimeCardTable::Define() {
  const auto add = [&](const ColumnDef& column) {
    text_sizes_.append(column.size);
    return table_.AddField(QLatin1String(column.name), column.type);
  };
  QList<int> leading;
  for (const ColumnDef& column : kLeadingColumns) leading.append(add(column));
  for (const TimeCardSection& section : sections_) {
    // Time and push-to-pass hold no text, so both get size 0.
    text_sizes_.append(0);
    const int time = table_.AddField(section.Name, MemFieldType::kFloat);
    text_sizes_.append(0);
    const int pushToPass = table_.AddField(section.Name + QLatin1String("_OT"), MemFieldType::kBoolean);
    section_fields_.append({time, pushToPass});
  }
  QList<int> trailing;
  for (const ColumnDef& column : kTrailingColumns) trailing.append(add(column));
  // Filled by position in the member order of TimeCardFields: leading[1] becomes Car and
  // trailing[0] becomes ElapsedTime.
  fields_ = {leading[0],   leading[1],   leading[2],   leading[3],   leading[4],  leading[5],
             leading[6],   leading[7],   leading[8],   leading[9],   leading[10], leading[11],
             leading[12],  trailing[0],  trailing[1],  trailing[2],  trailing[3], trailing[4],
             trailing[5],  trailing[6],  trailing[7],  trailing[8],  trailing[9], trailing[10],
             trailing[11], trailing[12], trailing[13], trailing[14], trailing[15]};

  for (const TimeCardSection& section : sections_) table_.AddIndex(section.Name, {{section.Name}});
  for (const char* field : {"Car", "Lap", "LapTime", "ElapsedTime", "TOD"})
    table_.AddIndex(QLatin1String(field), {{QLatin1String(field)}});
  table_.SetIndexName(QStringLiteral("ElapsedTime"));
}

int TimeCardTable::FindLapRow(const QString& car, double elapsed) const {
  // The key compares the elapsed seconds exactly, so the lookup needs the very value that was
  // given to AppendLapRow(), not one rounded or computed another way.
  return lap_rows_.value({car, elapsed}, -1);
}

// Does not look for an existing row. A second call with the same car and time adds another row and
// points the lookup at the newer one, so FindLapRow() has to be asked first where duplicates
// matter.
int TimeCardTable::AppendLapRow(const QString& car, double elapsed) {
  const int row = table_.AppendRow();
  table_.SetValue(row, fields_.Car, car.left(text_sizes_[fields_.Car]));
  table_.SetValue(row, fields_.ElapsedTime, elapsed);
  // The key keeps the uncut car text while the column holds 6 characters at most, so two long
  // numbers with the same start still have separate rows.
  lap_rows_.insert({car, elapsed}, row);
  return row;
}

int TimeCardTable::SummaryRow(const QString& name) {
  if (const auto found = summary_rows_.constFind(name); found != summary_rows_.constEnd()) return *found;
  const int row = table_.AppendRow();
  // The name goes into the Car column, but the row is not entered in lap_rows_, so FindLapRow()
  // does not return it.
  table_.SetValue(row, fields_.Car, name);
  summary_rows_.insert(name, row);
  return row;
}

void TimeCardTable::Empty() {
  table_.EmptyTable();
  // The maps hold row numbers of the rows just removed; left in place, they would send later
  // writes to wrong rows.
  lap_rows_.clear();
  summary_rows_.clear();
}

void TimeCardTable::SetText(int row, int field, const QString& text) {
  // A size of 0 means no limit. Status has size 1, so only the first character of a longer text is
  // kept.
  const int size = text_sizes_[field];
  table_.SetValue(row, field, size > 0 ? text.left(size) : text);
}

}  // namespace tarvik
