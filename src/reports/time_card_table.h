#pragma once
// The in-memory table behind a time card: one row per completed lap of the card's cars (position,
// driver, lap time, gaps, speed, status, flag, a time and a push-to-pass column per section, gaps on
// track, push-to-pass, weather and the fuel used in the stint), plus the optional session summary
// rows. Every card names its table after the process and the card, so that cards never share one.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/mem_table.h"

namespace tarvik {

// A section of the track that has a pair of columns (time and "_OT") on a time card.
struct TimeCardSection {
  QString Name;
  int32_t Index = -1;  // in TrackData.SectionList
};

// The sections of the track's section list with a length above 0 whose name is not "LAP", in list
// order; a name that is already a column of the card is left out.
QList<TimeCardSection> TimeCardSections();

// "TimeCard_" + process id + "_" + tag, or that name + "_" + n (n from 0 to 99) while the name is
// held by another card's table; the last name tried when all are held.
QString TimeCardTableName(int tag);

// The field numbers of the fixed columns of a time card table.
struct TimeCardFields {
  int P, Car, Driver, Lap, LapTime, Diff, Gap, Status, Speed, LSP, Team, Engine, Flag;
  int ElapsedTime, GapOnTrack, LeaderLap, TOD, MinimumGap, MinGapOnStraight, OT_Remain, OT_Used;
  int Track, Ambient, Humidity, Pressure, WindSpeed, WindDirection, WindChill;
  int StintFuel;  // the fuel used since the car's last refuelling, at the lap's end
};

// A time card table with its columns (the sections known now) and indexes, ordered by "ElapsedTime".
// Holds its name until destroyed.
class TimeCardTable {
 public:
  explicit TimeCardTable(int tag);
  ~TimeCardTable();
  TimeCardTable(const TimeCardTable&) = delete;
  TimeCardTable& operator=(const TimeCardTable&) = delete;

  MemTable& Data() { return table_; }
  const MemTable& Data() const { return table_; }
  const QString& Name() const { return table_.TableName(); }
  const QList<TimeCardSection>& Sections() const { return sections_; }
  const TimeCardFields& Fields() const { return fields_; }

  // The lap row of a car that ended at `elapsed` seconds, or -1.
  int FindLapRow(const QString& car, double elapsed) const;
  int AppendLapRow(const QString& car, double elapsed);
  // The summary row named `name` ("BTL", "VsTL" ...), appended when missing.
  int SummaryRow(const QString& name);
  // Removes every row; columns and indexes stay.
  void Empty();

  // Writes a text cut to the column's size.
  void SetText(int row, int field, const QString& text);
  void SetValue(int row, int field, const QVariant& value) { table_.SetValue(row, field, value); }
  // The time column of a section and its push-to-pass column (-1 when the table has none).
  int SectionField(int position) const { return section_fields_[position].time; }
  int SectionPushToPassField(int position) const { return section_fields_[position].pushToPass; }

 private:
  struct SectionFields {
    int time;
    int pushToPass;
  };
  void Define();

  QList<TimeCardSection> sections_;
  QList<SectionFields> section_fields_;
  TimeCardFields fields_{};
  QList<int> text_sizes_;  // per field, 0 for fields without text
  MemTable table_;
  QHash<QPair<QString, double>, int> lap_rows_;  // car and elapsed seconds -> row
  QHash<QString, int> summary_rows_;
};

}  // namespace tarvik
