/*
 * Decides which columns the live sections grid has, what they are titled and how wide they are,
 * and derives the matching columns of the fastest splits grid. The header text itself carries the
 * meaning: a "D" before a section name marks its difference column, and a star after a header
 * marks a value shown as speed. Titles are laid out first and widths measured from them
 * afterwards; a width of 0 hides a column but keeps it findable. The functions share the global
 * track, session and digit settings, so a change to those needs a new sizing.
 */
#include "grids/live_sections_columns.h"

#include <algorithm>

#include "common/bounded_reads.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

const QStringList& FixedHeaders() {
  static const QStringList headers = {"P",     "Nr",  "Name", "Time",     "Proj.", "P+",
                                      "± FLT", "Gap", "FL",   "FastTime", "Lap",   "± P1"};
  return headers;
}

// Trap sections hold a speed already, so there is no time form to switch to or from.
bool NamesSpeedTrap(const QString& header) {
  const int32_t section = FindSection(header);
  return section >= 0 && TrackData.SectionList[section].SectionType.contains(u'T');
}

// Columns that never switch between time and speed.
bool NeverSpeed(const QString& header) {
  static const QStringList fixed = {"P",        "P+",       "Nr",     "Name", "FL",    "Lap",
                                    "Gap",      "± FLT",    "± P1",   "± P6", "Speed", "Gear",
                                    "Throttle", "MaxSpeed", "MaxRPM", "RPM",  "Brake"};
  return fixed.contains(header) || NamesSpeedTrap(header);
}

QString AsSpeed(const QString& header) {
  if (header == "Time") return "LapSpeed";
  if (header == "FastTime") return "FastSpeed";
  // A header already in speed form comes back unchanged, so marking twice does not add a second
  // star. "Proj." becomes "Proj.*", the second header LiveSectionsColumnMap looks for.
  if (header == "LapSpeed" || header == "FastSpeed" || header.contains(u'*')) return header;
  return header + u'*';
}

QString AsTime(const QString& header) {
  if (header == "LapSpeed") return "Time";
  if (header == "FastSpeed") return "FastTime";
  // A header without a star passes through as it is, so this too can be repeated.
  return WithoutFirst(header, u'*');
}

bool IsOvalQualifying(const LiveSectionsLayoutOptions& options) {
  return options.QualifyingOvalTemplate || (TrackData.Oval && LiveSessionInfo.RunType == "Q");
}

// Whether the menu shows sections of this type; the pit rule wins over the split, trap and logical
// rules.
struct SectionGroups {
  // One type may hold several letters. With "SI", track sections on and intermediates off,
  // AnyShown and AnyHidden are both true: ResetSectionColumns then shows the time column, which
  // needs one shown group, and hides the difference column, which allows no hidden group. "PS"
  // counts as pit only.
  bool split, trap, logical, pit, intermediate, custom;
  explicit SectionGroups(const QString& type)
      : split(type.contains(u'S') && !type.contains(u'P')),
        trap(type.contains(u'T') && !type.contains(u'P')),
        logical(type.contains(u'L') && !type.contains(u'P')),
        pit(type.contains(u'P')),
        intermediate(type.contains(u'I')),
        custom(type.contains(u'C')) {}
  bool AnyShown(const LiveSectionsLayoutOptions& o) const {
    return (split && o.TrackSections) || (trap && o.SpeedSections) || (logical && o.LogicalSections) ||
           (pit && o.PitSections) || (intermediate && o.Intermediates) || (custom && o.CustomSections);
  }
  bool AnyHidden(const LiveSectionsLayoutOptions& o) const {
    return (split && !o.TrackSections) || (trap && !o.SpeedSections) || (logical && !o.LogicalSections) ||
           (pit && !o.PitSections) || (intermediate && !o.Intermediates) || (custom && !o.CustomSections);
  }
};

}  // namespace

QString WithoutFirst(QString text, QChar c) {
  const qsizetype at = text.indexOf(c);
  if (at >= 0) text.remove(at, 1);
  return text;
}

bool ShowsOwnLapValue(const QString& liveHeader) {
  static const QStringList headers = {"Time", "Proj.", "Proj.*", "FastTime", "LapSpeed", "FastSpeed"};
  return headers.contains(liveHeader);
}

// Headers and Widths must stay the same length, as the other functions index both with one column
// number. Columns are cut from the end, new ones get an empty header and the given width, and a
// negative count acts as 0.
void GridColumnSet::SetCount(int count, int width) {
  count = std::max(count, 0);
  while (Headers.size() > count) {
    Headers.removeLast();
    Widths.removeLast();
  }
  while (Headers.size() < count) {
    Headers.append(QString());
    Widths.append(width);
  }
}

// The width is used only for columns created here; an existing column keeps its own. Setting a
// header beyond the end also creates the columns between, with empty headers.
void GridColumnSet::SetHeader(int col, const QString& header, int width) {
  if (col < 0) return;
  if (col >= Count()) SetCount(col + 1, width);
  Headers[col] = header;
}

int GridColumnSet::Find(const QString& header) const { return int(Headers.indexOf(header)); }

// Only the first column with this header is looked at: if that one is hidden the answer is -1,
// even when a later one with the same header is visible.
int GridColumnSet::InUse(const QString& header) const {
  const int col = Find(header);
  return col >= 0 && Widths[col] > 0 ? col : -1;
}

void GridColumnSet::Remove(int col) {
  if (col < 0 || col >= Count()) return;
  Headers.removeAt(col);
  Widths.removeAt(col);
}

void BuildLiveSectionsHeaders(GridColumnSet& columns, const LiveSectionsLayoutOptions& options) {
  const QList<TSectionData> sections = DefinedSections();
  const int n = int(sections.size());
  const int width = kLiveSectionsDefaultWidth;
  // Makes room for at least the 12 fixed headers, even with no sections defined, as the loop below
  // writes them by index. Columns that exist already keep their widths.
  columns.SetCount(std::max(columns.Count(), 2 * n + 12), width);
  for (int col = 0; col < FixedHeaders().size(); ++col) columns.Headers[col] = FixedHeaders()[col];
  int next = 12;
  if (IsOvalQualifying(options)) {
    columns.SetCount(columns.Count() + 1, width);
    columns.SetHeader(13, "QTotal+", width);
    next = 14;
  }
  if (options.ResetOnNewSession) columns.SetCount(2 * n + 12, width);
  int highest = -1;
  // Each section takes two neighbouring columns, its value and its difference. With 10 sections
  // and no qualifying column they fill 12 to 31, the count becomes 33 and "Rolling" lands in 32.
  for (const TSectionData& section : sections) {
    columns.SetHeader(next++, section.Name, width);
    columns.SetHeader(next++, "D" + section.Name, width);
    highest = next - 1;
  }
  columns.SetCount(2 * n + 13, width);
  // Sections the header row lost (the count cut them off) come back after the fixed block.
  int appended = 2 * n + 11;
  for (const TSectionData& section : sections) {
    const int present = columns.Find(section.Name);
    if (present >= 0) {
      highest = std::max(highest, present + 1);
      continue;
    }
    columns.SetHeader(++appended, section.Name, width);
    highest = std::max(highest, appended);
  }
  const int rolling = appended + 1;
  columns.SetHeader(rolling, "Rolling", width);
  if (options.ResetOnNewSession) columns.SetCount(std::max(rolling, highest) + 1, width);
}

void MarkSpeedColumns(GridColumnSet& columns, bool allAsSpeed) {
  for (QString& header : columns.Headers) {
    // An empty header stays empty, so that the next sizing removes its column.
    if (header.isEmpty() || NeverSpeed(header)) continue;
    if (!allAsSpeed) {
      header = AsTime(header);
    } else if (header != "Pace" && header != "STOPTIME" && !header.startsWith(u'D')) {
      // "Pace", "STOPTIME" and the difference columns are left alone here, so only a value that
      // has a speed form gets a new title.
      header = AsSpeed(header);
    }
  }
}

bool ToggleColumnSpeed(QString& header) {
  static const QStringList fixed = {"P", "P+", "Nr", "Name", "FL", "Lap", "Gap", "± FLT", "± P1", "± P6"};
  // False means that the header was left untouched. Otherwise it is changed in place and a second
  // call restores it: "S1" turns into "S1*" and back.
  if (fixed.contains(header) || NamesSpeedTrap(header) || header.startsWith(u'D')) return false;
  if (header == "LapSpeed" || header == "FastSpeed") {
    header = AsTime(header);
  } else if (header == "Time" || header == "FastTime") {
    header = AsSpeed(header);
  } else {
    header = header.contains(u'*') ? AsTime(header) : header + u'*';
  }
  return true;
}

int TimeColumnWidth(const TextWidth& textWidth) {
  static const QStringList samples = {"0:00", "0:00.0", "0:00.00", "0:00.000"};
  // The index is the number of decimals: 3 gives "0:00.000". A negative setting or one above 3
  // falls outside the list and takes the widest sample.
  const QString sample =
      LiveSectionDigits >= 0 && LiveSectionDigits < samples.size() ? samples[LiveSectionDigits] : "0:00.0000";
  return textWidth(sample) + 5;
}

void SizeLiveSectionsColumns(GridColumnSet& columns, const LiveSectionsLayoutOptions& options,
                             const TextWidth& textWidth, ColumnSizing sizing) {
  static const QStringList lapTimeHeaders = {"LapSpeed", "Time", "FastTime", "FastSpeed", "QTotal+"};
  const int timeWidth = TimeColumnWidth(textWidth);
  const int lapNumberWidth = textWidth("000") + 10;
  // The column number moves on only when nothing was removed, because after a removal the next
  // column sits at the same index. The loop stops at one column, so the grid is never left without
  // any.
  for (int col = 0; col < columns.Count() && columns.Count() > 1;) {
    // A copy, not a reference, so that the text stays valid whatever happens to the list.
    const QString header = columns.Headers[col];
    int& width = columns.Widths[col];
    // This general width comes first so that the rules below can override it for particular
    // headers.
    if (sizing == ColumnSizing::ResetColumns) width = std::max(textWidth(header) + 5, timeWidth);
    if (header.isEmpty()) {
      columns.Remove(col);
      continue;
    }
    if (header == "STOPTIME" || header == "LAP") {
      width = 0;
    } else if (header == "Pace") {
      width = textWidth("000.000") + 10;
    } else if (header == "FL" || header == "Lap") {
      width = options.BasicFieldsOnly ? 0 : lapNumberWidth;
    } else if (lapTimeHeaders.contains(header)) {
      if (options.BasicFieldsOnly) {
        // The lap time columns get their width back only when sizing runs for the basic fields
        // option; with other sizings they keep the width they have, which may have been set by the
        // user or a template.
        width = 0;
      } else if (sizing == ColumnSizing::BasicFieldsOnly) {
        width = timeWidth;
      }
    }
    ++col;
  }
  // Changes the first column with the header and does nothing when there is none, as a layout need
  // not contain them all.
  const auto size = [&columns](const QString& header, int width) {
    const int col = columns.Find(header);
    if (col >= 0) columns.Widths[col] = width;
  };
  size("P", textWidth("00") + 10);
  // "P+" is hidden in a race and gets its width back in other sessions.
  size("P+", LiveSessionInfo.RunType == "R" ? 0 : textWidth("00") + 10);
  size("Nr", textWidth("00X") + 5);
  size("Name", textWidth(QString(20, u'X')) + 5);
}

void ResetSectionColumns(GridColumnSet& columns, const LiveSectionsLayoutOptions& options,
                         const TextWidth& textWidth) {
  const int timeWidth = TimeColumnWidth(textWidth);
  for (int col = 0; col < columns.Count() && columns.Count() > 1;) {
    // Reduces a header to the section it belongs to: "S1*" and "DS1" both give "S1", so a
    // section's value and difference columns go together. "Lap" stays even if a section can be
    // found under that name.
    QString key = WithoutFirst(columns.Headers[col], u'*');
    if (key.startsWith(u'D')) key = WithoutFirst(key, u'D');
    if (key != "Lap" && FindSection(key) >= 0) {
      columns.Remove(col);
    } else {
      ++col;
    }
  }
  for (const TSectionData& section : DefinedSections()) {
    const SectionGroups groups(section.SectionType);
    const bool timeShown =
        !options.OnlyDeltas && section.Name != "STOP" && section.Name != "LAP" && groups.AnyShown(options);
    const bool deltaShown = !options.HideDeltas && !groups.AnyHidden(options);
    columns.Headers.append(options.AllAsSpeed ? section.Name + u'*' : section.Name);
    // Hidden sections get their columns too, with width 0, so that each defined section has its
    // pair in the grid and lookups by header find it.
    columns.Widths.append(timeShown ? timeWidth + 5 : 0);
    columns.Headers.append("D" + section.Name);
    columns.Widths.append(deltaShown ? timeWidth + 5 : 0);
  }
}

void ApplyTemplateColumns(GridColumnSet& columns, const IniFile& ini) {
  // The digits are read here but the widths are not measured again; TimeColumnWidth picks up the
  // new number at the next sizing.
  LiveSectionDigits = ReadDigits(ini, "LiveSections", LiveSectionDigits);
  ReportDigits = ReadDigits(ini, "Reports", ReportDigits);
  for (int col = 0; col < columns.Count(); ++col) {
    const QString index = QString::number(col);
    // The current width and title are handed in as the fallback of each read. Only columns that
    // exist are read, so a template cannot add any.
    columns.Widths[col] = ReadColumnWidth(ini, "LiveSections", "ColumnWidth_" + index, columns.Widths[col]);
    columns.Headers[col] = ini.ReadString("LiveSections", "ColumnTitle_" + index, columns.Headers[col]);
  }
}

namespace {

QString BestSplitsHeader(const GridColumnSet& live, int col, bool onlyDeltas) {
  // A hidden column gets an empty title but keeps its place, so the two grids stay aligned column
  // by column.
  if (live.Widths[col] <= 0) return {};
  const QString& header = live.Headers[col];
  for (const char* prefix : {"Lap", "Time", "F", "Nr"}) {
    if (header.startsWith(QLatin1String(prefix))) return header;
  }
  // Comes before the "D" rule so that a section whose own name begins with D is not taken for a
  // difference column.
  if (FindSection(WithoutFirst(header, u'*')) >= 0) return header;
  if (header.startsWith(u'D') && onlyDeltas) {
    const QString section = header.mid(1);
    // With only differences shown, "DS1" is titled by its section: "S1" if the live grid has that
    // column, even hidden, else the speed form "S1*".
    return live.Find(section) >= 0 ? section : section + u'*';
  }
  return header;
}

QString GapHeader(double threshold) {
  // A threshold below 5 is a factor shown in percent: 1.5 gives "150%". From 5 up the title is
  // "Threshold", and 0 or less gives an empty text, which leaves the "Gap" title alone.
  if (threshold > 0 && threshold < 5) return FloatToStrLocale(threshold * 100) + u'%';
  if (threshold >= 5) return "Threshold";
  return {};
}

}  // namespace

GridColumnSet AlignFastestSplitsColumns(const GridColumnSet& live, GridCells& best,
                                        const BestSplitsLabels& labels) {
  GridColumnSet columns;
  columns.Widths = live.Widths;
  for (int col = 0; col < live.Count(); ++col)
    columns.Headers.append(BestSplitsHeader(live, col, labels.OnlyDeltas));
  const auto label = [&](const QString& liveHeader, int row, const QString& text) {
    // Searches the live headers, not the new ones: row 0 renames "Name" to "FASTEST", after which
    // rows 1 to 6 would no longer find their column.
    const int col = live.Find(liveHeader);
    if (col < 0) return;
    // The header row exists twice, in the returned set and in row 0 of the cells, so both are
    // written.
    if (row == 0) columns.Headers[col] = text;
    best.SetCell(col, row, text);
  };
  const QString rank = labels.ShowLoss ? "Rank (% Loss)" : "Rank";
  // The position in the list is the row: 0 is the header, 1 to 3 describe the optimal lap and 4 to
  // 6 the best lap. The "P" column's "SPL" and "FL" labels split at the same place.
  const QStringList nameLabels = {"FASTEST",         "OPTIMAL LAP", labels.TeamDriver, rank, "BEST LAP",
                                  labels.TeamDriver, rank};
  const QString gap = GapHeader(labels.DiffThreshold);
  const int gapCol = live.Find("Gap");
  if (!gap.isEmpty() && gapCol >= 0) columns.Headers[gapCol] = gap;

  best.SetColCount(live.Count());
  // Clearing has to come before the labels, which would otherwise be wiped from rows 1 to 6.
  for (int row = 1; row < best.RowCount(); ++row) best.ClearRow(row);
  for (int col = 0; col < columns.Count(); ++col) best.SetCell(col, 0, columns.Headers[col]);
  for (int row = 0; row < nameLabels.size(); ++row) label("Name", row, nameLabels[row]);
  for (int row = 1; row <= 6; ++row) label("P", row, row <= 3 ? "SPL" : "FL");
  label("P+", 0, "P+");
  label("± P6", 0, "P6 Time");
  label("± P1", 0, "P1 Time");
  label("± FLT", 0, "± FLT");
  return columns;
}

}  // namespace tarvik
