#pragma once
// The line chart without its window: for every lap block and every timing line of the track, the cars
// in the order they crossed that line, kept in LapDetails. The crossings come from the session
// database's crossing log, read by row number from where the last read stopped; PlaceCrossing decides
// the block, the line and the place of each one (by the leader's lap in a race, else block after block
// as a car crosses a line again). The grid of the window is drawn from LapDetails alone: one column per
// block and line, one row per place. What only the placement needs (when a block was made, the first
// car placed at each line of a block, the last log row read) stays here, outside the shared records.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

#include "model/competitor_records.h"

namespace tarvik {

class LineChart {
 public:
  // A refresh: with `restart` (the window's "Refresh" item) the chart is emptied and read again from
  // the log's first row; otherwise only the rows added since are placed. Nothing while `visible` is
  // false. A track without timing lines gives no chart.
  void Refresh(bool restart, bool visible);
  // Empties the chart and the cars' position markers; the next read starts at the log's first row.
  void Restart();
  // Places one crossing of a timing line: time of day and elapsed time in time units, the leader's lap
  // at the crossing or -1 when the log has none.
  void PlaceCrossing(const QString& timeLine, const QString& number, int32_t elapsed, int32_t lap,
                     const QString& trackStatus, const QString& crossingStatus, int32_t tod,
                     int32_t leaderLap);
  // Appends a lap block made at `time` with one empty list per timing line.
  void AddLapBlock(TDateTime time);

  // The grid: column 0 holds the places, column c > 0 block (c - 1) / lines and line (c - 1) % lines;
  // row 0 the blocks' titles, row 1 the lines' names, row r > 1 place r - 1.
  int ColumnCount() const;
  int RowCount() const { return rows_; }
  QString CellText(int column, int row) const;
  // The car number of the crossing a body cell shows; empty for a header, place or empty cell.
  QString CarAt(int column, int row) const;
  // The index grid's texts of a block: its lap (padded to three characters) and its time of day.
  QString BlockLap(int block) const;
  QString BlockTime(int block) const;
  // What placement reports ("Lap Leader"); empty until then.
  const QString& Message() const { return message_; }
  // The highest row number of the crossing log read so far.
  int64_t LastRowRead() const { return last_row_; }

  // Whether the columns of a timing line are shown: not for a line without a name, one that stands for
  // another line (an alias of a track line), or one whose distance is unknown (the pit lane's lines)
  // while the track's other lines have theirs.
  static bool LineShown(int32_t line);
  // The first column of the block a column belongs to, and its last one.
  static std::pair<int, int> BlockColumns(int column);

  // The text of a crossing in its list: the car number, the flag letter (U, Y, R, or K for a checkered
  // or cold track), P in the pit lane, and in a race "-" when behind the lap of the list's first car.
  static QString CrossingText(const TCrossingInfo& crossing, const TCrossingInfo& first);

  // At most this many blocks are added for one crossing: a leader's lap far beyond the chart (a
  // damaged row) is placed in the furthest block this reaches.
  static constexpr int kMostBlocksPerCrossing = 64;

 private:
  void ReadNewCrossings();
  int32_t LineIndex(const QString& timeLine) const;
  // The crossing a body cell shows; null for any other cell.
  const TCrossingInfo* CrossingAt(int column, int row) const;
  // The list of a block and line; null when either does not exist.
  QList<TCrossingInfo>* List(int32_t block, int32_t line);
  const QList<TCrossingInfo>* List(int32_t block, int32_t line) const;
  bool ListEmpty(int32_t block, int32_t line) const;
  // The lap of a list's first crossing; none for an empty list.
  std::optional<int32_t> FirstLap(int32_t block, int32_t line) const;
  // Adds blocks until `block` exists (within the bound per crossing); the block that can be used.
  int32_t EnsureBlock(int32_t block);
  int32_t LastBlock() const;
  int32_t Column(int32_t block, int32_t line) const;
  int32_t OtherSessionBlock(int32_t block, int32_t line, const QString& number, int32_t elapsed, int32_t tod,
                            int32_t marker, bool known);
  int32_t RaceBlock(int32_t block, int32_t line, int32_t lap, const QString& trackStatus, int32_t leaderLap,
                    int32_t slot, int32_t elapsed, const QString& number);
  void NoteFirst(int32_t block, int32_t line, const QString& number, int32_t elapsed);
  int64_t FirstElapsed(int32_t block, int32_t line) const;

  // Per block: when it was made and, per line, the first car placed there.
  struct FirstCrossing {
    QString Number;
    int64_t Elapsed = 0;
  };
  struct BlockState {
    TDateTime Created = 0;
    QList<FirstCrossing> Lines;
  };
  QList<BlockState> blocks_;
  int64_t last_row_ = 0;
  QString last_track_status_;
  QString race_leader_number_;
  QString message_;
  int rows_ = 5;
  int added_this_crossing_ = 0;
};

}  // namespace tarvik
