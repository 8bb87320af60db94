#include "scoreboard/time_line_audit.h"

#include <cstdlib>

#include "feed/session_start_time.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

QString RowKey(const QString& car, int64_t elapsed) { return car + u'|' + QString::number(elapsed); }

// The section ending at the line whose times the rows show: the first split ("S...") ending there,
// else the first section of any kind ending there.
QString SectionEndingAt(const QString& timeLine) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (const TSectionData& section : sections) {
    if (section.Name.startsWith(u'S') && section.End == timeLine) return section.Name;
  }
  for (const TSectionData& section : sections) {
    if (section.End == timeLine) return section.Name;
  }
  return {};
}

int SectionIndex(const QString& name) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (qsizetype i = 0; i < sections.size(); ++i) {
    if (sections[i].Name == name) return int(i);
  }
  return -1;
}

// A section record lies at the crossing when it ended within a second of it, by the elapsed time or,
// for a section ended before the session's start time was known, by the time of day.
bool EndsAt(const TSectionTimes& record, int64_t elapsed) {
  const TSessionInfo& session = LiveSessionInfo;
  const int64_t tolerance = 1000LL * (session.TimeFactor > 0 ? session.TimeFactor : 1);
  const int64_t timeOfDay = elapsed + session.StartTime + session.ElapsedOffset;
  return record.SectionTime > 0 && (std::llabs(int64_t{record.ElapsedTime} - elapsed) <= tolerance ||
                                    std::llabs(record.TOD - timeOfDay) <= tolerance);
}

const TCompetitorInfo* CarOf(const QString& number) {
  const int32_t slot = FindCompetitor(number);
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

}  // namespace

int TimeLineIndex(const QString& name) {
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].Name == name) return int(i);
  }
  return -1;
}

int32_t SectionTimeEndingAt(const TCompetitorInfo& car, int lap, const QString& section, int64_t elapsed) {
  const int index = SectionIndex(section);
  if (index < 0) return 0;
  // A crossing of the control line is filed with the lap it starts; the section it ends is the last of
  // the lap before. Whichever lap holds it, its end time tells it apart.
  for (const int candidate : {lap, lap - 1, lap + 1}) {
    if (candidate < 0 || candidate >= car.LapTimes.size()) continue;
    const QList<TSectionTimes>& times = car.LapTimes[candidate].Sections;
    if (index < times.size() && EndsAt(times[index], elapsed)) return times[index].SectionTime;
  }
  return 0;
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

bool TTimeLineMonitorRows::ChooseTimeLine(const QString& timeLine, bool onTrack) {
  if (timeLine.isEmpty() || (onTrack && TimeLineIndex(timeLine) < 0)) return false;
  TimeLine = timeLine;
  Section = SectionEndingAt(timeLine);
  EmptyRows();
  return true;
}

void TTimeLineMonitorRows::EmptyRows() {
  Table.EmptyTable();
  Keys.clear();
  WaitingForSection.clear();
  LastIndex = 0;
  UndatedRows = false;
}

// Once the start time is known the rows added before it get the time of day they would have had.
void TTimeLineMonitorRows::DateRowsTakenWithoutStart() {
  const int tod = Table.FieldIndex("TOD");
  const int elapsed = Table.FieldIndex("ElapsedTime");
  const qint64 offset = qint64(LiveSessionInfo.StartTime) + LiveSessionInfo.ElapsedOffset;
  for (int row = 0; row < Table.RowCount(); ++row) {
    const qint64 time = Table.Value(row, elapsed).toLongLong();
    if (time > 0 && Table.Value(row, tod).toLongLong() == time) Table.SetValue(row, tod, time + offset);
  }
  UndatedRows = false;
}

void TTimeLineMonitorRows::ClearData() {
  EmptyRows();
  const int line = TimeLineIndex(TimeLine);
  LastIndex =
      line >= 0 && line < LineCrossings.Lines.size() ? int(LineCrossings.Lines[line].Crossings.size()) : 0;
}

int TTimeLineMonitorRows::AddNewCrossings() {
  const int line = TimeLineIndex(TimeLine);
  if (line < 0 || line >= LineCrossings.Lines.size()) return 0;
  // The track (and so the section ending at the line) may have come or changed since the line was set.
  Section = SectionEndingAt(TimeLine);
  if (UndatedRows && SessionStartTimeKnown()) DateRowsTakenWithoutStart();
  const int sectionField = Table.FieldIndex("SectionTime");
  // The section times that arrived since: each waiting row is looked at once per refresh.
  for (auto it = WaitingForSection.begin(); it != WaitingForSection.end();) {
    const TCompetitorInfo* car = CarOf(it.key());
    const int row = it.value();
    const int32_t time = car ? SectionTimeEndingAt(*car, int(Table.Value(row, "Lap").toLongLong()), Section,
                                                   Table.Value(row, "ElapsedTime").toLongLong())
                             : 0;
    if (time > 0) Table.SetValue(row, sectionField, qlonglong(time));
    it = time > 0 || !car ? WaitingForSection.erase(it) : std::next(it);
  }
  const QList<TLineCrossingEntry>& crossings = LineCrossings.Lines[line].Crossings;
  if (LastIndex > crossings.size()) LastIndex = 0;  // a new session's list
  const TSessionInfo& session = LiveSessionInfo;
  int added = 0;
  for (; LastIndex < crossings.size(); ++LastIndex) {
    const TLineCrossingEntry& entry = crossings[LastIndex];
    const QString number = LineCrossings.CarNumbers.at(entry.Car);
    const TCompetitorInfo* car = CarOf(number);
    if (!car) continue;
    QString flag;
    if (entry.Lap >= 0 && entry.Lap < car->LapTimes.size() &&
        line < car->LapTimes[entry.Lap].Crossings.size())
      flag = car->LapTimes[entry.Lap].Crossings[line].TrackStatus;
    const QString key = RowKey(number, entry.ElapsedTime);
    if (flag == u"U" || Keys.contains(key)) continue;
    Keys.insert(key);
    const int row = Table.AppendRow();
    const int32_t sectionTime = SectionTimeEndingAt(*car, entry.Lap, Section, entry.ElapsedTime);
    Table.SetValue(row, "TOD", qlonglong(entry.ElapsedTime + session.StartTime + session.ElapsedOffset));
    UndatedRows = UndatedRows || !SessionStartTimeKnown();
    Table.SetValue(row, "ElapsedTime", qlonglong(entry.ElapsedTime));
    Table.SetValue(row, sectionField, qlonglong(sectionTime));
    Table.SetValue(row, "Car", number);
    Table.SetValue(row, "Lap", entry.Lap);
    Table.SetValue(row, "Line", TimeLine);
    Table.SetValue(row, "Delta",
                   LastIndex > 0 ? qlonglong(entry.ElapsedTime - crossings[LastIndex - 1].ElapsedTime) : 0);
    Table.SetValue(row, "Flag", flag);
    // The car's earlier row had its chance: only the newest waits.
    if (sectionTime > 0)
      WaitingForSection.remove(number);
    else
      WaitingForSection.insert(number, row);
    ++added;
  }
  return added;
}

void TTimeLineMonitorRows::FilterTeamCar(bool teamCarOnly) {
  if (!teamCarOnly) {
    if (Table.Filtered()) Table.ClearFilter();
    return;
  }
  const QString team = TeamCar.Number;
  const int car = Table.FieldIndex("Car");
  Table.SetFilter(
      [team, car](const MemTable& table, int row) { return table.Value(row, car).toString() == team; });
}

int TTimeLineMonitorRows::RecordNearest(int64_t elapsed) const {
  const int field = Table.FieldIndex("ElapsedTime");
  int nearest = 0;
  int64_t distance = 0;
  for (int record = 1; record <= Table.RecordCount(); ++record) {
    const int64_t d = std::llabs(Table.Value(Table.RowOfRecord(record), field).toLongLong() - elapsed);
    if (nearest == 0 || d < distance) {
      nearest = record;
      distance = d;
    }
  }
  return nearest;
}

TAuditCellLook AuditCellLook(const QString& field, const QString& cellText, bool selectedCar, TColor base,
                             TColor text) {
  TAuditCellLook look;
  look.background = selectedCar ? TeamCarColor : base;
  if (field == u"Flag") {
    if (cellText == u"G") look.background = kLimeColor;
    if (cellText == u"K") look.background = kBlack;
    if (cellText == u"R") look.background = kRedColor;
    if (cellText == u"Y") look.background = kYellowColor;
  } else if (field == u"Line" && cellText.startsWith(u'P')) {
    look.background = kRedColor;
  }
  look.rightAligned =
      field == u"TOD" || field == u"ElapsedTime" || field == u"SectionTime" || field == u"Delta";
  look.font = ReadableFontColor(look.background, text);
  return look;
}

}  // namespace tarvik
