#pragma once
// The time line audit's monitors without a window: each monitor lists the crossings of one timing
// line, one row per crossing (time of day, elapsed time, section time, car, lap, line, time to the
// crossing before, flag), filled from the line's crossing list (LineCrossings) on from the position
// reached last time. The rows live in a MemTable of the monitor's own; no database table is made or
// emptied, and the team-car filter is a predicate, never a filter text.
#include <QSet>
#include <QString>

#include "platform/mem_table.h"

namespace tarvik {

struct TTimeLineMonitorRows {
  QString TimeLine = QStringLiteral("Tn");
  QString Section;    // the section ending at this timeline whose times the rows show
  int LastIndex = 0;  // position in the line's crossing list up to which rows were added
  MemTable Table;
  QSet<QString> Keys;  // car and elapsed time of each row, so a crossing is never listed twice

  TTimeLineMonitorRows();
  // Sets the monitor to a line of the track: rows start again from the first crossing. False (and
  // nothing changed) when the track has no timeline of that name.
  bool ChooseTimeLine(const QString& timeLine);
  // Adds the crossings that arrived since the last call; returns how many rows were added.
  int AddNewCrossings();
  // Shows only the team car's rows, or every row.
  void FilterTeamCar(bool teamCarOnly);
  // Empties the rows; the next refresh starts again from the first crossing.
  void ClearData();
};

// The index of a timeline of the track by its name, or -1.
int TimeLineIndex(const QString& name);

}  // namespace tarvik
