/*
 * Lays out the best lap table as text cells, with the header row as the key to everything else.
 * WriteBestLapHeader must run first, because the widths, the fill and the sort find a column's
 * meaning from its header text. Options hide a column by giving it width 0, so column numbers stay
 * the same. FillBestLapGrid filters the table, writes the plain fields and then, in section mode,
 * overwrites the three cells of each section. Session and track globals are read at the time of
 * each call, so a new track or session needs a new header and fill.
 */
#include "reports/best_lap_grid.h"

#include <algorithm>

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr double kKilometresPerMile = 1.609344;
// In thousandths of a second before the time factor is applied: 59:59.999, one step short of an
// hour. Valid multiplies it by the factor.
constexpr int64_t kNoTime = 3599999;
// Compared with raw table values and not multiplied by the factor, so it means ten hours at factor
// 1 and one hour at factor 10.
constexpr int64_t kShownBestTimeLimit = 36000000;

// A prefix of the percentage header, so startsWith(kDelta) matches both forms.
const QString kDelta = QStringLiteral("Delta");
const QString kDeltaPercent = QStringLiteral("Delta %");

// The formats of the live session: time factor, its decimals d and the report's m.
struct Formats {
  // At least 1, because the factor is a divisor in Seconds. The three values are taken when the
  // object is made, so one fill uses the same formats throughout.
  int32_t Factor = std::max(LiveSessionInfo.TimeFactor, 1);
  int D = LiveSessionInfo.TimeDigits;
  // The report may show fewer decimals than the session has, but not more: 4 session digits and 3
  // report digits give D = 4 and M = 3.
  int M = std::min(LiveSessionInfo.TimeDigits, ReportDigits);

  // A raw value counts thousandths of a second divided by the factor: 254321 at factor 10 is
  // 25.4321 seconds.
  double Seconds(int64_t value) const { return double(value) / 1000.0 / Factor; }
  bool Valid(int64_t value) const { return value > 0 && value < kNoTime * Factor; }
  QString Time(int64_t value, int decimals) const {
    return ShowMinutes ? FormatSeconds(Seconds(value), true, decimals)
                       : FormatFixed(Seconds(value), 7, decimals);
  }
  double Distance(double miles) const { return LiveSessionInfo.Metric ? miles * kKilometresPerMile : miles; }
  // Distance per hour, from a raw time that must be above 0; callers check Valid first. For 2.5
  // miles in 400000 at factor 10, which is 40 seconds, the result is 2.5 / 400000 * 36000000 =
  // 225.
  QString Speed(double miles, int64_t value, int decimals) const {
    return FormatFixed(Distance(miles) / double(value) * 3600000.0 * Factor, 7, decimals);
  }
};

bool IsLapTimeField(const QString& name) {
  static const QStringList kNames = {QStringLiteral("BestTime"), QStringLiteral("LapTime"),
                                     QStringLiteral("PTime"),    QStringLiteral("Average"),
                                     QStringLiteral("± FLT"),    QStringLiteral("± PT")};
  return kNames.contains(name);
}

// A type may carry several letters, so they are searched for and not compared whole: "S" passes,
// "SP" does not. The name must also be one FindSection knows, because the later steps find the
// column's section by its header.
bool ShowsSection(int i) {
  const TSectionData& section = TrackData.SectionList[i];
  const QString& type = section.SectionType;
  return (type.contains(u'S') || type.contains(u'C') || type.contains(u'I') || type.contains(u'T')) &&
         !type.contains(u'P') && section.Length > 0 && FindSection(section.Name) >= 0;
}

// A section's type matches a checked section set.
bool SectionChosen(const QString& type, const BestLapGridOptions& options) {
  // One matching set is enough: a type with both S and C shows when either option is on.
  return (options.StandardSections && type.contains(u'S') && !type.contains(u'P')) ||
         (options.CustomSections && type.contains(u'C')) ||
         (options.TrapSpeedSections && type.contains(u'T') && !type.contains(u'P')) ||
         (options.IntermediateSections && type.contains(u'I'));
}

// Formats by field name first and by field type last, so the order of the tests matters. A new
// integer field that is a plain count needs a name test here, or it would be shown as a time.
QString CellText(const MemTable& t, int row, int field, const QString& header, const BestLapTable& table,
                 const BestLapGridOptions& options, bool deltaPercentage, int64_t base, const Formats& f) {
  const QVariant& value = t.Value(row, field);
  const MemField& def = t.FieldDef(field);
  const QString& name = def.name;
  const int64_t v = value.toLongLong();
  if (name == QLatin1String("Rank") || name == QLatin1String("PTS") || name == QLatin1String("FL") ||
      name == QLatin1String("Laps") || name == QLatin1String("P2P"))
    return QString::number(v);
  if (name == QLatin1String("No") || name == QLatin1String("Driver")) return value.toString();
  if (IsLapTimeField(name)) {
    // Zero, negative and no-time values leave the cell blank, which also keeps them out of the
    // division in Speed.
    if (!f.Valid(v)) return {};
    if (options.ShowAsSpeed && LiveSessionInfo.TrackLength > 0)
      return f.Speed(LiveSessionInfo.TrackLength, v, 3);
    return f.Time(v, f.D);
  }
  if (name == kDelta && header.startsWith(kDelta)) {
    // A record with no gap, such as one level with the benchmark, stays blank.
    if (v <= 0) return {};
    // Shown as a negative share of the fastest shown best time: a gap of 500 on a base of 50000
    // gives -1 percent.
    if (deltaPercentage) return base > 0 ? FormatFixed(-double(v) / double(base) * 100, 7, f.M) : QString();
    const int64_t best = t.Value(row, QStringLiteral("BestTime")).toLongLong();
    const int64_t benchmark = table.BenchmarkLap.LapTime;
    // The difference between two speeds, not the speed of the gap. Over 2.5 miles at factor 10, a
    // best of 450000 against a benchmark of 400000 gives 200 - 225 = -25. If either time is
    // missing, the gap is shown as a time instead.
    if (options.ShowAsSpeed && best > 0 && benchmark > 0)
      return FormatFixed((1.0 / double(best) - 1.0 / double(benchmark)) *
                             f.Distance(LiveSessionInfo.TrackLength) * 3600000.0 * f.Factor,
                         7, f.M);
    return f.Time(v, f.D);
  }
  if (name == QLatin1String("ElapsedTime") || name == QLatin1String("Tow") || name == QLatin1String("TOD"))
    return v > 0 ? FormatSeconds(f.Seconds(v), true, f.D) : QString();
  if (name == QLatin1String("Track") || name == QLatin1String("Ambient") ||
      name == QLatin1String("Humidity") || name == QLatin1String("WindSpeed"))
    return FormatFixed(value.toDouble(), 3, 0);
  if (name == QLatin1String("Pressure")) return FormatFixed(value.toDouble(), 6, 2);
  switch (def.type) {
    case MemFieldType::kFloat:
      return FormatFixed(value.toDouble(), 6, f.M);
    case MemFieldType::kInteger:
    case MemFieldType::kLargeint:
      // An integer field whose name starts with R is written as a plain number; other integers
      // reaching this point are taken as raw times and shown in seconds.
      return name.startsWith(u'R') ? QString::number(v) : FormatFixed(f.Seconds(v), 12, f.M);
    default:
      return value.toString();
  }
}

// The three cells of section i in one record, from its time column on.
void FillSectionCells(GridCells& cells, int row, int col, const MemTable& t, int tableRow, int field, int i,
                      const BestLapTable& table, const BestLapGridOptions& options, bool deltaPercentage,
                      const Formats& f) {
  // The table holds time, gap and rank in consecutive fields, matching the three columns from col
  // on; a change to either order must be made in both places.
  const QVariant& value = t.Value(tableRow, field);
  const int64_t v = value.toLongLong();
  if (value.isNull() || !f.Valid(v)) {
    // The blanks are needed: the first pass of FillBestLapGrid may already have put text in these
    // columns, since their headers include the shared "Delta".
    for (int c = col; c < col + 3; ++c) cells.SetCell(c, row, QString());
    return;
  }
  const TSectionData& section = TrackData.SectionList[i];
  // A type with T shows a speed even when times are asked for, but a speed needs a length above 0.
  const bool speed = (options.ShowAsSpeed || section.SectionType.contains(u'T')) && section.Length > 0;
  cells.SetCell(col, row,
                speed         ? f.Speed(section.Length, v, f.M)
                : ShowMinutes ? FormatSeconds(f.Seconds(v), true, f.M)
                              : FormatFixed(f.Seconds(v), 7, f.M));
  const int64_t gap = t.Value(tableRow, field + 1).toLongLong();
  QString gapText;
  if (deltaPercentage) {
    const int64_t benchmark =
        i < table.BenchmarkLap.Sections.size() ? table.BenchmarkLap.Sections[i].SectionTime : 0;
    // A section beyond the benchmark lap's list counts as 0 and leaves the gap blank. With a gap
    // of 300 on a benchmark of 24000 the cell shows -1.25 percent.
    if (benchmark >= 1) gapText = FormatFixed(-double(gap) / double(benchmark) * 100, 7, f.M);
  } else if (speed) {
    // Here the gap is read as thousandths without the time factor, unlike the time gap below: 1500
    // gives 1.5.
    gapText = FormatFixed(double(gap) / 1000.0, 7, f.M);
  } else {
    gapText = FormatFixed(f.Seconds(gap), 7, f.M);
  }
  cells.SetCell(col + 1, row, gapText);
  cells.SetCell(col + 2, row, QString::number(t.Value(tableRow, field + 2).toLongLong()));
}

}  // namespace

bool BestLapSectionMode() { return TrackData.SSections >= 2; }

void WriteBestLapHeader(GridCells& cells, const BestLapGridOptions& options, bool deltaPercentage) {
  const QString delta = deltaPercentage ? kDeltaPercent : kDelta;
  // These six columns come first in both modes. kBestLapFirstSectionCol and the fixed positions in
  // BestLapSortField depend on their number and order.
  QStringList headers = {QString(),
                         QStringLiteral("P"),
                         QStringLiteral("No"),
                         QStringLiteral("Driver"),
                         options.ShowAsSpeed ? QStringLiteral("BestSpeed") : QStringLiteral("BestTime"),
                         delta};
  if (!BestLapSectionMode()) {
    for (const char* name :
         {"FL", "Laps", "LapTime", "± FLT", "PTS", "PTime", "± PT", "ElapsedTime", "TOD", "Average"})
      headers.append(QString::fromUtf8(name));
  } else {
    for (int i = 0; i < TrackData.SectionList.size(); ++i) {
      if (!ShowsSection(i)) continue;
      const QString& name = TrackData.SectionList[i].Name;
      // Three columns per section, which the group arithmetic in BestLapSortField relies on. The
      // rank header takes the second and third characters of the name: "S12" gives "R12".
      headers << name << delta << u'R' + name.mid(1, 2);
    }
    for (const char* name : {"Engine", "Tire", "P2P", "Track", "Ambient", "Humidity", "Pressure", "WindSpeed",
                             "WindDirection", "FL", "Tow", "ElapsedTime", "TOD"})
      headers.append(QString::fromLatin1(name));
  }
  cells.SetColCount(headers.size());
  for (int col = 0; col < headers.size(); ++col) cells.SetCell(col, 0, headers[col]);
}

bool HeaderFollowsDeltaPercentage(const GridCells& cells, bool deltaPercentage) {
  // Looking for one header is enough, because WriteBestLapHeader uses the same text for the
  // overall gap and for every section's gap.
  const int percent = cells.FindColumn(kDeltaPercent);
  return deltaPercentage ? percent >= 0 : percent <= 0;
}

// Walks the columns from left to right and remembers the current section group, since the gap and
// rank headers do not say which section they belong to. Width 0 hides a column.
QList<int> BestLapColumnWidths(const GridCells& cells, const BestLapGridOptions& options,
                               const std::function<int(const QString&)>& textWidth) {
  const auto width = [&textWidth](const char* text) { return textWidth(QString::fromLatin1(text)) + 4; };
  const bool sectionMode = BestLapSectionMode();
  QList<int> widths;
  bool inGroup = false;
  bool groupShown = false;
  int sectionCol = -1;
  for (int col = 0; col < cells.ColCount(); ++col) {
    const QString header = cells.Cell(col, 0);
    const int32_t section = sectionMode && col > 0 ? FindSection(header) : -1;
    // A section's name starts a new group, and the columns after it share its visibility until the
    // next section or "Engine".
    if (section >= 0) {
      inGroup = true;
      sectionCol = col;
      groupShown = SectionChosen(TrackData.SectionList[section].SectionType, options);
    }
    int w = width("000.0000");
    if (col == 0) {
      w = 0;
    } else if (header == QLatin1String("P") || header == QLatin1String("No")) {
      w = width("000");
    } else if (header == QLatin1String("Tow")) {
      w = width("00.0000");
    } else if (header == QLatin1String("Driver")) {
      w = width("XXXXXXXXXXXXXXXX");
    } else if (header == QLatin1String("Engine")) {
      w = options.Engine ? width("XXXXXXXXXX") : 0;
      // "Engine" is the first header after the sections, so it closes the last group.
      inGroup = false;
    } else if (QStringList{"Track", "Ambient", "Humidity", "Pressure", "WindSpeed", "WindDirection"}.contains(
                   header)) {
      w = width("XXXXX");
    } else if (header == QLatin1String("FL") || header == QLatin1String("P2P") ||
               header == QLatin1String("Tire")) {
      w = width("XXXX");
    } else if (header == QLatin1String("ElapsedTime") || header == QLatin1String("TOD")) {
      w = width("00:00:00.0000");
    } else if (!sectionMode) {
      if (options.ShowByDrivers &&
          QStringList{"Laps", "LapTime", "PTime", "± FLT", "± PT", "PTS", "Average"}.contains(header)) {
        w = 0;
      } else if (header == QLatin1String("Laps")) {
        w = width("000");
      } else if (header == QLatin1String("PTS")) {
        w = width("0000");
      }
    } else if (inGroup) {
      if (!groupShown) {
        w = 0;
      } else if (col == sectionCol) {
        w = options.HideSectionTimes ? 0 : width("000.0000");
      } else if (header.startsWith(kDelta)) {
        w = options.HideDeltas ? 0 : width("000.000");
      } else if (header.startsWith(u'R')) {
        w = options.HideSectionRank ? 0 : width("000");
      }
    }
    // Applied last so that it also hides the overall gap column, which lies outside the groups, in
    // both modes.
    if (options.HideDeltas && header.startsWith(kDelta)) w = 0;
    widths.append(w);
  }
  return widths;
}

bool FillBestLapGrid(GridCells& cells, BestLapTable& table, const BestLapGridOptions& options,
                     bool deltaPercentage) {
  MemTable* t = table.Table();
  // Having no table is not a reason to rebuild, so the cells are left alone and the result is
  // true.
  if (t == nullptr) return true;
  const int bestField = t->FieldIndex(QStringLiteral("BestTime"));
  // Set before the first RecordCount, as the row count and the fastest time below are to cover
  // only the shown records. The field index is captured by value because the filter is still used
  // after this statement.
  t->SetFilter([bestField](const MemTable& table, int row) {
    const QVariant& v = table.Value(row, bestField);
    return !v.isNull() && v.toLongLong() > 0 && v.toLongLong() < kShownBestTimeLimit;
  });
  const Formats f;
  // "Delta %" is measured against the fastest shown car, whatever the rows' order.
  int64_t base = 0;
  // Records count from 1 and RowOfRecord maps them to table rows. A base of 0 can mean "none yet"
  // because the filter lets through only times above 0.
  for (int recNo = 1; recNo <= t->RecordCount(); ++recNo) {
    const int64_t best = t->Value(t->RowOfRecord(recNo), bestField).toLongLong();
    if (base == 0 || best < base) base = best;
  }
  // One header row plus the records, with at least one body row: 3 records give 4 rows, none gives
  // 2, and that spare row is cleared below.
  cells.SetRowCount(std::max(t->RecordCount() + 1, 2));
  QList<int> fields;
  // Looked up once per column, so the loop over the records need not search by header for each
  // cell.
  for (int col = 0; col < cells.ColCount(); ++col) fields.append(table.FieldOfHeader(cells.Cell(col, 0)));
  for (int recNo = 1; recNo <= t->RecordCount(); ++recNo) {
    const int tableRow = t->RowOfRecord(recNo);
    for (int col = 0; col < cells.ColCount(); ++col) {
      const int field = fields[col];
      cells.SetCell(
          col, recNo,
          field < 0 || t->IsNull(tableRow, field)
              ? QString()
              : CellText(*t, tableRow, field, cells.Cell(col, 0), table, options, deltaPercentage, base, f));
    }
  }
  if (t->RecordCount() == 0) cells.ClearRow(1);
  if (!BestLapSectionMode()) return true;
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    const TSectionData& section = TrackData.SectionList[i];
    const QString& type = section.SectionType;
    if (!(type.contains(u'S') || type.contains(u'C') || type.contains(u'I') || type.contains(u'T')) ||
        section.Name == QLatin1String("STOPTIME") || type.contains(u'P'))
      continue;
    const int field = table.SectionFieldIndex(i);
    // A section with a length but no field means the table was built for other sections. The cells
    // written so far stay, so the caller must rebuild the table and fill again.
    if (field < 0 && section.Length > 0) return false;
    const int col = cells.FindColumn(section.Name);
    // When two sections share a name, only the one FindSection returns is written; otherwise both
    // would write to the same column.
    if (field < 0 || col < 0 || FindSection(section.Name) != i) continue;
    for (int recNo = 1; recNo <= t->RecordCount(); ++recNo)
      FillSectionCells(cells, recNo, col, *t, t->RowOfRecord(recNo), field, i, table, options,
                       deltaPercentage, f);
  }
  return true;
}

QString BestLapSortField(const GridCells& cells, const BestLapTable& table, int col) {
  const MemTable* t = table.Table();
  // Column 0 has a blank header and sorts by nothing, like a column outside the grid.
  if (t == nullptr || col <= 0 || col >= cells.ColCount()) return {};
  const auto fieldName = [t](int field) { return field >= 0 ? t->FieldDef(field).name : QString(); };
  if (!BestLapSectionMode()) return fieldName(table.FieldOfHeader(cells.Cell(col, 0)));
  if (col == 1) return QStringLiteral("Rank");
  if (col == 2) return QStringLiteral("No");
  if (col == 3) return QStringLiteral("Driver");
  // The overall time and its gap, columns 4 and 5, both sort by the best time.
  if (col <= 5) return QStringLiteral("BestTime");
  const QString header = cells.Cell(col, 0);
  const int32_t section = FindSection(header);
  if (section >= 0) return fieldName(table.SectionFieldIndex(section));
  // Gap and rank headers are held back even if the table has a field of that name, because "Delta"
  // here would mean the overall gap and not the section's.
  if (header != kDelta && header != kDeltaPercent && !header.startsWith(u'R') && t->HasField(header))
    return header;
  // A gap or rank column sorts by its group's section.
  const int group = (col - kBestLapFirstSectionCol) / 3 * 3 + kBestLapFirstSectionCol;
  // Integer division steps back to the group's time column: for column 10, (10 - 6) / 3 * 3 + 6 =
  // 9, the second section. If that column is not a section, the result is empty and nothing is
  // sorted.
  const int32_t groupSection = FindSection(cells.Cell(group, 0));
  return groupSection >= 0 ? fieldName(table.SectionFieldIndex(groupSection)) : QString();
}

}  // namespace tarvik
