#pragma once
// The time line audit's monitors without a window: each monitor lists the crossings of one timing
// line, one row per crossing (time of day, elapsed time, section time, car, lap, line, time to the
// crossing before, flag), filled from the line's crossing list (LineCrossings) on from the position
// reached last time. The section time is that of the section ending at the line, in the lap that this
// crossing ends it; it arrives with its own message, so a row still without one is looked at again
// until the car's next crossing of the line. The rows live in a MemTable of the monitor's own; no
// database table is made or emptied, and the team-car filter is a predicate, never a filter text.
#include <QHash>
#include <QSet>
#include <QString>

#include "common/colours.h"
#include "platform/mem_table.h"

namespace tarvik {

struct TCompetitorInfo;

struct TTimeLineMonitorRows {
  QString TimeLine = QStringLiteral("Tn");
  QString Section;    // the section ending at this timeline whose times the rows show (per track)
  int LastIndex = 0;  // position in the line's crossing list up to which rows were added
  MemTable Table;
  QSet<QString> Keys;  // car and elapsed time of each row, so a crossing is never listed twice
  // The last row of each car while its section time has not arrived yet.
  QHash<QString, int> WaitingForSection;
  // Rows were added while the session's start time was unknown: their time of day is their elapsed time
  // until the start time is known.
  bool UndatedRows = false;

  TTimeLineMonitorRows();
  // Sets the monitor to a line: rows start again from the first crossing. With onTrack, false (and
  // nothing changed) when the track has no timeline of that name; without, a line of a track still to
  // come is taken as it is.
  bool ChooseTimeLine(const QString& timeLine, bool onTrack);
  // Adds the crossings that arrived since the last call and fills the section times that arrived for
  // earlier rows; returns how many rows were added.
  int AddNewCrossings();
  // Shows only the team car's rows, or every row.
  void FilterTeamCar(bool teamCarOnly);
  // Empties the rows; only the crossings that come after are listed (on a new session, whose crossing
  // list starts empty, from its first crossing).
  void ClearData();
  // Empties the rows and what is kept about them.
  void EmptyRows();
  // The shown record (1-based) whose elapsed time is nearest the time; 0 when no record is shown.
  int RecordNearest(int64_t elapsed) const;

 private:
  void DateRowsTakenWithoutStart();
};

// The index of a timeline of the track by its name, or -1.
int TimeLineIndex(const QString& name);

// The time of the named section that ends at the crossing (elapsed time, time units) of a car, looked
// for in the lap the crossing was filed with and the laps either side; 0 when it has not arrived.
int32_t SectionTimeEndingAt(const TCompetitorInfo& car, int lap, const QString& section, int64_t elapsed);

// How an audit cell is painted: its background, a font colour readable on it, and whether the text
// sits at the cell's right edge (the times).
struct TAuditCellLook {
  TColor background = kWhite;
  TColor font = kBlack;
  bool rightAligned = false;
};
// The look of a cell of the field with its text: the rows of the car last double-clicked in the team
// car colour, the flag cell in the flag's colour, a pit line ("P...") in red, else the grid's own
// background (`base`) and text colour (`text`).
TAuditCellLook AuditCellLook(const QString& field, const QString& cellText, bool selectedCar, TColor base,
                             TColor text);

}  // namespace tarvik
