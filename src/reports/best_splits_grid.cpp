/*
 * Turns the best splits table into the text of a grid and answers questions about that grid:
 * column widths, sort fields, car numbers and hints. The header has to be written before widths or
 * hints are asked for, since those recognise columns by the text in row 0. FillBestSplitsGrid
 * writes the records and passes a FillContext with the options, formats and reference cars down to
 * the cell helpers. Section columns are placed and found through one group width,
 * BestSplitsSectionColumns, so AverageTimes must be the same for header, fill and lookup.
 */
#include "reports/best_splits_grid.h"

#include "common/fixed_format.h"
#include "common/time_format.h"
#include "grids/live_sections_formats.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr double kKilometresPerMile = 1.609344;

const QString kDelta = QStringLiteral("Delta");
// The table fields of grid columns 0 to 3: "IDX", "Rank", "No", "Driver".
constexpr int kFixedFields[] = {0, 1, 2, 4};
const QString kDeltaPercent = QStringLiteral("Delta %");

// The field numbers of one section position in the table.
struct SectionFields {
  int Value, Delta, Rank, Lap, Elapsed, Tod;
};

// Looks the numbers up by name once per section, so that the fill need not do it for every record.
// Apart from Value, a number is tested for being negative, which marks a missing field, before it
// is used.
SectionFields FieldsOf(const MemTable& table, int i) {
  const QString s = BestSplitsSectionField(i);
  return {table.FieldIndex(s),
          table.FieldIndex(BestSplitsDeltaField(i)),
          table.FieldIndex(BestSplitsRankField(i)),
          table.FieldIndex(s + QLatin1String("_Lap")),
          table.FieldIndex(s + QLatin1String("_ElapsedTime")),
          table.FieldIndex(s + QLatin1String("_TOD"))};
}

const TCompetitorInfo* ViewCar(int32_t slot) {
  return slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
}

// What the fill of one record reads besides the record.
struct FillContext {
  // Held by reference, so a context must not outlive the options it was built from. P1 and Compare
  // may be null.
  const BestSplitsGridOptions& Options;
  LiveSectionsFormats Formats;
  const TCompetitorInfo* P1;
  const TCompetitorInfo* Compare;
  int SectionColumns;

  // The reference lap of the lap deltas: P1's or the compare car's optimal lap, else the session best.
  const TLapTimes& ReferenceLap() const {
    // VsP1 wins when both options are on. A car's lap is taken even if it has no time; the caller
    // checks for that.
    if (Options.VsP1 && P1 != nullptr) return P1->OptimalLap;
    if (Options.VsCar && Compare != nullptr) return Compare->OptimalLap;
    return SessionBestLap;
  }
  // The same for percentages, where a car's reference counts only with a time.
  int64_t PercentReference() const {
    // A car without an optimal lap time is passed over here, so the percentage falls back to the
    // next choice instead of staying empty.
    if (Options.VsP1 && P1 != nullptr && P1->OptimalLap.LapTime > 0) return P1->OptimalLap.LapTime;
    if (Options.VsCar && Compare != nullptr && Compare->OptimalLap.LapTime > 0)
      return Compare->OptimalLap.LapTime;
    return SessionBestLap.LapTime;
  }
  int64_t SectionReference(int i) const {
    // An entry counts as soon as the lap has one for the section, even with time 0; only a missing
    // entry moves on to the next choice. A result of 0 makes DeltaText show no percentage.
    const auto entry = [i](const TLapTimes& lap) -> std::optional<int64_t> {
      if (i < lap.Sections.size()) return lap.Sections[i].SectionTime;
      return std::nullopt;
    };
    if (Options.VsP1 && P1 != nullptr && entry(P1->OptimalLap)) return *entry(P1->OptimalLap);
    if (Options.VsCar && Compare != nullptr && entry(Compare->OptimalLap)) return *entry(Compare->OptimalLap);
    return entry(SessionBestLap).value_or(0);
  }
};

double Distance(double miles) { return LiveSessionInfo.Metric ? miles * kKilometresPerMile : miles; }

QString LapSpeedText(int64_t lapTime, const LiveSectionsFormats& formats) {
  // An hour has 3600000 times the factor time units: 2.5 miles in 45000 at factor 1 is 200 mph.
  // The caller makes sure that lap time and track length are positive.
  return FormatFixed(
      Distance(LiveSessionInfo.TrackLength) / double(lapTime) * 3600000.0 * formats.TimeFactor(), 7, 3);
}

QString ClockText(int64_t time, const LiveSectionsFormats& formats) {
  return FormatSeconds(formats.Seconds(time), true, LiveSessionInfo.TimeDigits);
}

bool HasValue(const QVariant& value) { return !value.isNull(); }

void SetOrClear(GridCells& cells, int col, int row, const std::optional<QString>& text) {
  // The empty string matters when a grid is filled again, as the old text would otherwise stay.
  cells.SetCell(col, row, text.value_or(QString()));
}

void FillLapColumns(GridCells& cells, const MemTable& t, int record, int row, const FillContext& c) {
  const QVariant lapTimeValue = t.Value(record, QStringLiteral("LapTime"));
  const int64_t lapTime = lapTimeValue.toLongLong();
  const bool speed = c.Options.ShowAsSpeed && LiveSessionInfo.TrackLength > 0;
  if (HasValue(lapTimeValue) && lapTime > 0) {
    cells.SetCell(4, row, speed ? LapSpeedText(lapTime, c.Formats) : c.Formats.TimeText(lapTime));
    const int64_t delta = t.Value(record, QStringLiteral("DeltaLap")).toLongLong();
    std::optional<QString> text;
    // Speed comes before percentages here, and DeltaPercentage is looked at only when speeds are
    // not shown. DeltaText decides in the opposite order.
    if (speed) {
      const int64_t reference = c.ReferenceLap().LapTime;
      if (reference > 0) text = c.Formats.SpeedDifference(lapTime, reference, LiveSessionInfo.TrackLength);
    } else if (DeltaPercentage) {
      const int64_t reference = c.PercentReference();
      // The percentage has the opposite sign to the time gap: a delta of 500 is passed on as -500.
      if (reference > 0) text = c.Formats.Percent(-delta, reference);
    } else {
      text = c.Formats.SecondsForm(delta);
    }
    SetOrClear(cells, 5, row, text);
  } else {
    cells.SetCell(4, row, QString());
    cells.SetCell(5, row, QString());
  }
  const QVariant fl2ol = t.Value(record, QStringLiteral("DeltaFL2OL"));
  const int64_t d = fl2ol.toLongLong();
  // A negative difference is shown only with average times. A null one, or a record without a lap
  // time, clears the cell.
  if (HasValue(fl2ol) && lapTime > 0 && (d >= 0 || c.Options.AverageTimes)) {
    // Adding d to the time in column 4 gives the lap it is compared with, such as 60000 + 250 =
    // 60250. A zero or negative d is not turned into a speed and goes on to the other two forms.
    if (speed && d > 0) {
      cells.SetCell(6, row, c.Formats.SpeedDifference(lapTime, lapTime + d, LiveSessionInfo.TrackLength));
    } else if (DeltaPercentage) {
      cells.SetCell(6, row, c.Formats.Percent(-d, lapTime));
    } else {
      cells.SetCell(6, row, c.Formats.SecondsForm(d));
    }
  } else {
    cells.SetCell(6, row, QString());
  }
}

std::optional<QString> DeltaText(const MemTable& t, int record, int i, const SectionFields& f, bool asSpeed,
                                 const FillContext& c) {
  if (f.Delta < 0 || t.IsNull(record, f.Delta)) return std::nullopt;
  const int64_t delta = t.Value(record, f.Delta).toLongLong();
  const int64_t value = t.Value(record, f.Value).toLongLong();
  const double length = TrackData.SectionList[i].Length;
  if (DeltaPercentage) {
    const int64_t reference = c.SectionReference(i);
    if (reference == 0) return std::nullopt;
    return c.Formats.Percent(-delta, reference);
  }
  // Taking the gap from the time gives the reference back: 20100 - 100 = 20000. Both times and the
  // length must be positive for a speed; otherwise the gap is shown as time.
  if (asSpeed && length > 0 && value > 0 && value - delta > 0)
    return c.Formats.SpeedDifference(value - delta, value, length);
  return c.Formats.SecondsForm(delta);
}

// The lap, elapsed time and time of day of a section time, or the cleared statistics cells.
void FillWhereSet(GridCells& cells, const MemTable& t, int record, int col, int row, const SectionFields& f,
                  const FillContext& c) {
  // Average times have four statistics columns here instead of three, which makes 3 + 4 = 7 per
  // section. They are left empty.
  if (c.Options.AverageTimes) {
    for (int n = 0; n < 4; ++n) cells.SetCell(col + n, row, QString());
    return;
  }
  if (f.Lap >= 0 && !t.IsNull(record, f.Lap)) cells.SetCell(col, row, t.Value(record, f.Lap).toString());
  if (f.Elapsed >= 0 && !t.IsNull(record, f.Elapsed))
    cells.SetCell(col + 1, row, ClockText(t.Value(record, f.Elapsed).toLongLong(), c.Formats));
  if (f.Tod >= 0 && !t.IsNull(record, f.Tod))
    cells.SetCell(col + 2, row, ClockText(t.Value(record, f.Tod).toLongLong(), c.Formats));
}

void FillSection(GridCells& cells, const MemTable& t, int record, int row, int i, int col,
                 const SectionFields& f, const FillContext& c) {
  const TSectionData& section = TrackData.SectionList[i];
  const QVariant value = t.Value(record, f.Value);
  const int64_t time = value.toLongLong();
  // kNoSectionTime is an upper bound: a time at or above it is treated like a missing one.
  const bool valid = HasValue(value) && time > 0 && time < kNoSectionTime;
  const bool asSpeed = c.Options.ShowAsSpeed || section.SectionType.contains(u'T');
  const QString timeText = !valid                          ? QString()
                           : asSpeed && section.Length > 0 ? c.Formats.Speed(time, section.Length)
                                                           : c.Formats.TimeText(time);
  // In this mode each section is a ranking of its own, so one grid row can hold a different car in
  // each group. A record in row 5 that ranks second in this section is written to row 2 of the
  // group. The car number takes the first column, and time and gap move one to the right.
  if (c.Options.SortByIndividualSections) {
    const int rank = f.Rank >= 0 ? t.Value(record, f.Rank).toInt() : 0;
    // Row 0 is the header, so a record without a rank must not be written.
    if (rank <= 0) return;
    cells.SetCell(col, rank, t.Value(record, QStringLiteral("No")).toString());
    if (!valid) return;
    cells.SetCell(col + 1, rank, timeText);
    SetOrClear(cells, col + 2, rank, DeltaText(t, record, i, f, asSpeed, c));
    FillWhereSet(cells, t, record, col + 3, rank, f, c);
    return;
  }
  if (!valid) {
    for (int n = 0; n < c.SectionColumns; ++n) cells.SetCell(col + n, row, QString());
    return;
  }
  cells.SetCell(col, row, timeText);
  SetOrClear(cells, col + 1, row, DeltaText(t, record, i, f, asSpeed, c));
  if (f.Rank >= 0 && !t.IsNull(record, f.Rank))
    cells.SetCell(col + 2, row, t.Value(record, f.Rank).toString());
  FillWhereSet(cells, t, record, col + 3, row, f, c);
}

// The sample text a column's width starts from.
QString WidthSample(const QString& header) {
  if (header == QLatin1String("P") || header == QLatin1String("Pos")) return QStringLiteral("XX");
  if (header == QLatin1String("Theoretical")) return QStringLiteral("000.0000");
  if (header == QLatin1String("Driver")) return QStringLiteral("XXXXXXXXXXXXXXXX");
  if (header == QLatin1String("Elapsed") || header == QLatin1String("TOD"))
    return QStringLiteral("00:00:00.0000");
  if (header == QLatin1String("Nr") || header.startsWith(u'R') || header.startsWith(QLatin1String("Lap")))
    return QStringLiteral("000");
  return QStringLiteral("000.000");
}

// The type is a set of letters, and one enabled kind is enough to show the section. P takes a
// section out of the standard kind, so a type "SP" follows PitSections and not StandardSections.
bool KindShown(const QString& type, const BestSplitsGridOptions& o) {
  return (type.contains(u'S') && !type.contains(u'P') && o.StandardSections) ||
         (type.contains(u'I') && o.IntermediateSections) || (type.contains(u'P') && o.PitSections) ||
         (type.contains(u'T') && o.SpeedTraps) || (type.contains(u'L') && o.LogicalSections) ||
         (type.contains(u'C') && o.CustomSections);
}

bool StartsWithAny(const QString& header, std::initializer_list<const char*> starts) {
  return std::any_of(starts.begin(), starts.end(),
                     [&](const char* s) { return header.startsWith(QLatin1String(s)); });
}

// Whether a column of a section group (at `offset` from the group's start) is hidden by the options.
bool HiddenInGroup(const QString& header, int offset, const BestSplitsGridOptions& o) {
  if (header.startsWith(kDelta) && o.HideDeltas) return true;
  if (header.startsWith(QLatin1String("Lap")) && !o.IncludeLap) return true;
  if (header.startsWith(QLatin1String("Elapsed")) && !o.IncludeElapsedTime) return true;
  if (header.startsWith(QLatin1String("TOD")) && !o.IncludeTOD) return true;
  // Hidden whatever the options say, in step with FillWhereSet, which leaves these columns empty.
  if (StartsWithAny(header, {"Top 5", "Top 10", "SD", "Median"})) return true;
  // Offset 0 can hold the section's own name, which may also begin with R.
  return offset > 0 && header.startsWith(u'R') && o.HideSectionRank;
}

// The section a column of the header starts a group of, or -1.
int32_t GroupSection(const GridCells& cells, int col, const BestSplitsGridOptions& o) {
  // With individual sorting a group starts with the car number, so the section name stands one
  // column to the right.
  const QString header = cells.Cell(o.SortByIndividualSections ? col + 1 : col, 0);
  if (header == QLatin1String("Lap")) return -1;
  return FindSection(header);
}

}  // namespace

// The group width that the column arithmetic rests on: three columns for time, gap and rank (or
// car number, time and gap), plus three for lap, elapsed time and time of day or four for
// statistics.
int BestSplitsSectionColumns(bool averageTimes) { return averageTimes ? 7 : 6; }

void WriteBestSplitsHeader(GridCells& cells, const BestSplitsTable& table,
                           const BestSplitsGridOptions& options, bool deltaPercentage) {
  const int sectionColumns = BestSplitsSectionColumns(options.AverageTimes);
  const QStringList& sections = table.SectionNames();
  // Engine follows the last group, so its position moves with the number of sections: three groups
  // of 6 put it 18 columns after the first section column.
  const int engine = kBestSplitsFirstSectionCol + sectionColumns * int(sections.size());
  cells.SetColCount(engine + 1);
  const QString delta = deltaPercentage ? kDeltaPercent : kDelta;
  // Header texts also serve as keys: WidthSample, HiddenInGroup and GroupSection compare them, so
  // a renamed header needs the same change there.
  const QStringList fixed = {QString(),
                             QStringLiteral("Pos"),
                             QStringLiteral("Nr"),
                             QStringLiteral("Driver"),
                             QStringLiteral("Theoretical"),
                             delta,
                             deltaPercentage ? QStringLiteral("FL-OL %") : QStringLiteral("FL-OL")};
  for (int col = 0; col < fixed.size(); ++col) cells.SetCell(col, 0, fixed[col]);
  const QStringList where =
      options.AverageTimes
          ? QStringList{QStringLiteral("Top 5"), QStringLiteral("Top 10"), QStringLiteral("SD"),
                        QStringLiteral("Median")}
          : QStringList{QStringLiteral("Lap"), QStringLiteral("Elapsed"), QStringLiteral("TOD")};
  for (int i = 0; i < sections.size(); ++i) {
    QStringList group = options.SortByIndividualSections
                            ? QStringList{QStringLiteral("Nr"), sections[i], delta}
                            : QStringList{sections[i], delta, u'R' + sections[i].mid(1, 2)};
    group += where;
    const int start = kBestSplitsFirstSectionCol + i * sectionColumns;
    for (int n = 0; n < group.size(); ++n) cells.SetCell(start + n, 0, group[n]);
  }
  cells.SetCell(engine, 0, QStringLiteral("Engine"));
}

void FollowDeltaPercentage(GridCells& cells, bool deltaPercentage) {
  bool hasPercent = false;
  for (int col = 0; col < cells.ColCount(); ++col) hasPercent |= cells.Cell(col, 0) == kDeltaPercent;
  // Needed before replacing: a header that already reads "Delta %" contains "Delta" and would
  // become "Delta % %".
  if (hasPercent == deltaPercentage) return;
  // This header does not contain "Delta", so the replacement below would miss it.
  cells.SetCell(6, 0, deltaPercentage ? QStringLiteral("FL-OL %") : QStringLiteral("FL-OL"));
  for (int col = 0; col < cells.ColCount(); ++col) {
    QString header = cells.Cell(col, 0);
    if (deltaPercentage) {
      header.replace(kDelta, kDeltaPercent);
    } else {
      header.replace(kDeltaPercent, kDelta);
    }
    cells.SetCell(col, 0, header);
  }
}

bool FillBestSplitsGrid(GridCells& cells, BestSplitsTable& table, const BestSplitsGridOptions& options) {
  MemTable* t = table.Table();
  if (t == nullptr) return true;
  // Both slots are refreshed before the context turns them into car pointers, as slots from an
  // earlier fill could stand for other cars.
  table.FindCompareSlot();
  table.P1Slot = BestSplitsTable::ViewP1Slot();
  const FillContext c{options, LiveSectionsFormats(LiveSessionInfo, ReportDigits, ShowMinutes),
                      ViewCar(table.P1Slot), ViewCar(table.CompareSlot),
                      BestSplitsSectionColumns(options.AverageTimes)};
  const QList<TSectionData>& sections = TrackData.SectionList;
  QList<SectionFields> fields;
  for (int i = 0; i < sections.size(); ++i) {
    // False means that the table was built for other sections than the track has now. It is
    // returned before any cell is written, so the grid keeps its old text. A missing table returns
    // true instead, as there is nothing to fill.
    if (!table.HasSection(i, sections[i].Name)) return false;
    fields.append(FieldsOf(*t, i));
  }
  const int records = t->RecordCount();
  cells.SetRowCount(std::max(records + 1, 2));
  int lastCol = 0;
  for (int recNo = 1; recNo <= records; ++recNo) {
    // Record numbers count from 1 in the table's order, so they serve directly as grid rows below
    // the header.
    const int record = t->RowOfRecord(recNo);
    for (int col = 0; col < 4; ++col) {
      const int field = kFixedFields[col];
      if (!t->IsNull(record, field)) cells.SetCell(col, recNo, t->Value(record, field).toString());
    }
    FillLapColumns(cells, *t, record, recNo, c);
    int col = kBestSplitsFirstSectionCol;
    for (int i = 0; i < sections.size(); ++i, col += c.SectionColumns)
      FillSection(cells, *t, record, recNo, i, col, fields[i], c);
    lastCol = col - 1;
    if (options.Engine) {
      cells.SetCell(col, recNo, t->Value(record, QStringLiteral("Engine")).toString());
      lastCol = col;
    }
  }
  if (lastCol > 0 && cells.ColCount() < lastCol + 1) cells.SetColCount(lastCol + 1);
  return true;
}

QList<int> BestSplitsColumnWidths(const GridCells& cells, QList<int> widths,
                                  const BestSplitsGridOptions& options, bool reset,
                                  const std::function<int(const QString&)>& textWidth) {
  // New columns start at 0, which the loop below takes as not yet sized. Columns hidden earlier
  // are 0 as well, so they first get their sample width back and are hidden again only if the
  // options still say so.
  widths.resize(cells.ColCount());
  for (int col = 0; col < cells.ColCount(); ++col) {
    if (reset || widths[col] == 0) widths[col] = textWidth(WidthSample(cells.Cell(col, 0))) + 4;
  }
  const int sectionColumns = BestSplitsSectionColumns(options.AverageTimes);
  for (int col = kBestSplitsFirstSectionCol; col < cells.ColCount();) {
    const int32_t section = GroupSection(cells, col, options);
    if (section < 0) {
      ++col;
      continue;
    }
    const TSectionData& data = TrackData.SectionList[section];
    const bool shown = !options.HideSectionTimes && data.Name != QLatin1String("LAP") &&
                       KindShown(data.SectionType, options);
    for (int offset = 0; offset < sectionColumns && col + offset < cells.ColCount(); ++offset) {
      if (!shown || HiddenInGroup(cells.Cell(col + offset, 0), offset, options)) widths[col + offset] = 0;
    }
    col += sectionColumns;
  }
  const int engine = cells.FindColumn(QStringLiteral("Engine"));
  if (engine >= kBestSplitsFirstSectionCol && !options.Engine) widths[engine] = 0;
  for (int col = 0; col < cells.ColCount(); ++col) {
    const QString& header = cells.Cell(col, 0);
    if (header.isEmpty() || header == QLatin1String("IDX")) widths[col] = 0;
    if (!reset || widths[col] <= 0) continue;
    int widest = 0;
    for (int row = 0; row < cells.RowCount(); ++row) {
      if (!cells.Cell(col, row).isEmpty()) widest = std::max(widest, textWidth(cells.Cell(col, row)) + 4);
    }
    widths[col] = widest == 0 ? 0 : std::max(widths[col], widest);
  }
  return widths;
}

QString BestSplitsSortField(int col, const BestSplitsGridOptions& options) {
  switch (col) {
    case 1:
      return QStringLiteral("Rank");
    case 2:
      return QStringLiteral("No");
    case 3:
      return QStringLiteral("Driver");
    case 4:
    case 5:
      return QStringLiteral("LapTime");
    default:
      break;
  }
  // A column inside a group sorts by that group's section: at offset 13 with six columns per
  // group, 13 / 6 = 2 picks section index 2. The Engine column gives an index past the last
  // section and so an empty string.
  if (col < kBestSplitsFirstSectionCol) return {};
  const int i = (col - kBestSplitsFirstSectionCol) / BestSplitsSectionColumns(options.AverageTimes);
  return i < TrackData.SectionList.size() ? BestSplitsSectionField(i) : QString();
}

QString BestSplitsCarNumber(const GridCells& cells, int col, int row, const BestSplitsGridOptions& options) {
  if (options.SortByIndividualSections && col >= kBestSplitsFirstSectionCol) {
    const int sectionColumns = BestSplitsSectionColumns(options.AverageTimes);
    // Rounds down to the group's first column, where the car number stands in this mode: offset 8
    // with six columns gives 8 / 6 * 6 = 6.
    const int group =
        kBestSplitsFirstSectionCol + sectionColumns * ((col - kBestSplitsFirstSectionCol) / sectionColumns);
    return cells.Cell(group, row).trimmed();
  }
  return cells.Cell(2, row).trimmed();
}

QString BestSplitsHint(const GridCells& cells, int col, int row, const BestSplitsGridOptions& options,
                       bool useDatabase) {
  // The details come from the optimal laps of the cars in memory, so average and database tables
  // get no hint.
  if (col <= 0 || row <= 0 || options.AverageTimes || useDatabase || col < kBestSplitsFirstSectionCol)
    return {};
  const int32_t slot = FindCompetitor(BestSplitsCarNumber(cells, col, row, options));
  if (slot < 0) return {};
  const int sectionColumns = BestSplitsSectionColumns(false);
  const int group =
      kBestSplitsFirstSectionCol + sectionColumns * ((col - kBestSplitsFirstSectionCol) / sectionColumns);
  const int sectionCol = options.SortByIndividualSections ? group + 1 : group;
  const QString& header = cells.Cell(sectionCol, 0);
  const int32_t section = FindSection(header);
  const TCompetitorInfo& car = Competitors[slot];
  if (section < 0 || section >= car.OptimalLap.Sections.size()) return {};
  const TSectionTimes& best = car.OptimalLap.Sections[section];
  const int32_t digits = std::min(ReportDigits, LiveSessionInfo.TimeDigits);
  const LiveSectionsFormats formats(LiveSessionInfo, digits, false);
  return QStringLiteral("Car #") + car.Number + QStringLiteral("\r\n") + header + QStringLiteral(" - ") +
         cells.Cell(sectionCol, row) + QStringLiteral("\r\nLap ") + QString::number(best.SectionIndex) +
         QStringLiteral("\r\nElapsed Time: ") +
         FormatSeconds(formats.Seconds(best.ElapsedTime), true, digits) + QStringLiteral("\r\nTOD: ") +
         FormatSeconds(formats.Seconds(best.TOD), false, digits);
}

}  // namespace tarvik
