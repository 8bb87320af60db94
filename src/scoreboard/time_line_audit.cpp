#include "scoreboard/time_line_audit.h"

#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

QString RowKey(const QString& car, int64_t elapsed) { return car + u'|' + QString::number(elapsed); }

// The section time of a car's lap in the named section, 0 when the lap or section is unknown.
int32_t SectionTimeOf(const TCompetitorInfo& car, int lap, const QString& section) {
  if (section.isEmpty() || lap < 0 || lap >= car.LapTimes.size()) return 0;
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (qsizetype i = 0; i < sections.size(); ++i) {
    if (sections[i].Name != section) continue;
    const QList<TSectionTimes>& times = car.LapTimes[lap].Sections;
    return i < times.size() ? times[i].SectionTime : 0;
  }
  return 0;
}

// The first section whose name starts with "S" (a split) ending at the line.
QString SectionEndingAt(const QString& timeLine) {
  for (const TSectionData& section : TrackData.SectionList) {
    if (section.Name.startsWith(u'S') && section.End == timeLine) return section.Name;
  }
  return {};
}

}  // namespace

int TimeLineIndex(const QString& name) {
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].Name == name) return int(i);
  }
  return -1;
}

TTimeLineMonitorRows::TTimeLineMonitorRows() : Table(QStringLiteral("Tn")) {
  Table.AddField("TOD", MemFieldType::kLargeint);
  Table.AddField("ElapsedTime", MemFieldType::kLargeint);
  Table.AddField("SectionTime", MemFieldType::kLargeint);
  Table.AddField("Car", MemFieldType::kString);
  Table.AddField("Lap", MemFieldType::kLargeint);
  Table.AddField("Line", MemFieldType::kString);
  Table.AddField("Delta", MemFieldType::kLargeint);
  Table.AddField("Flag", MemFieldType::kString);
  Table.AddIndex("ElapsedTime", {{"ElapsedTime", false}});
  Table.AddIndex("Car", {{"Car", false}});
}

bool TTimeLineMonitorRows::ChooseTimeLine(const QString& timeLine) {
  if (TimeLineIndex(timeLine) < 0) return false;
  TimeLine = timeLine;
  Section = SectionEndingAt(timeLine);
  ClearData();
  return true;
}

void TTimeLineMonitorRows::ClearData() {
  Table.EmptyTable();
  Keys.clear();
  LastIndex = 0;
}

int TTimeLineMonitorRows::AddNewCrossings() {
  const int line = TimeLineIndex(TimeLine);
  if (line < 0 || line >= LineCrossings.Lines.size()) return 0;
  const QList<TLineCrossingEntry>& crossings = LineCrossings.Lines[line].Crossings;
  const TSessionInfo& session = LiveSessionInfo;
  int added = 0;
  for (; LastIndex < crossings.size(); ++LastIndex) {
    const TLineCrossingEntry& entry = crossings[LastIndex];
    const QString number = LineCrossings.CarNumbers.at(entry.Car);
    const int32_t slot = FindCompetitor(number);
    if (slot < 0 || slot >= Competitors.size()) continue;
    const TCompetitorInfo& car = Competitors[slot];
    QString flag;
    if (entry.Lap >= 0 && entry.Lap < car.LapTimes.size() && line < car.LapTimes[entry.Lap].Crossings.size())
      flag = car.LapTimes[entry.Lap].Crossings[line].TrackStatus;
    const QString key = RowKey(number, entry.ElapsedTime);
    if (flag == u"U" || Keys.contains(key)) continue;
    Keys.insert(key);
    const int row = Table.AppendRow();
    Table.SetValue(row, "TOD", qlonglong(entry.ElapsedTime + session.StartTime + session.ElapsedOffset));
    Table.SetValue(row, "ElapsedTime", qlonglong(entry.ElapsedTime));
    Table.SetValue(row, "SectionTime", SectionTimeOf(car, entry.Lap, Section));
    Table.SetValue(row, "Car", number);
    Table.SetValue(row, "Lap", entry.Lap);
    Table.SetValue(row, "Line", TimeLine);
    Table.SetValue(row, "Delta",
                   LastIndex > 0 ? qlonglong(entry.ElapsedTime - crossings[LastIndex - 1].ElapsedTime) : 0);
    Table.SetValue(row, "Flag", flag);
    ++added;
  }
  return added;
}

void TTimeLineMonitorRows::FilterTeamCar(bool teamCarOnly) {
  if (!teamCarOnly) return Table.ClearFilter();
  const QString team = TeamCar.Number;
  const int car = Table.FieldIndex("Car");
  Table.SetFilter(
      [team, car](const MemTable& table, int row) { return table.Value(row, car).toString() == team; });
}

}  // namespace tarvik
