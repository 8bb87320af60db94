/*
 * Turns logged timing line crossings into blocks of ordered lists and answers what each grid cell
 * shows. Refresh reads the log rows after the last one read, and PlaceCrossing takes each to a
 * block through RaceBlock in a race or OtherSessionBlock otherwise, then sorts it into the list of
 * its line. The lists live in the shared LapDetails, with one record per block beside them in
 * blocks_, so the two must grow and be cleared together. A known car's last column is kept in its
 * competitor record as a marker, which helps to choose the block of its next crossing.
 */
#include "graphs/line_chart.h"

#include <QLatin1String>
#include <algorithm>
#include <exception>

#include "common/text_tokens.h"
#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/track_registry.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

// Rows come in order of time rather than of IDX, because placement depends on the crossings placed
// before. IDX as the last key makes the order of equal times definite.
const char kNewCrossingsQuery[] =
    "SELECT Number, TimeLine, ElapsedTime, TrackStatus, CrossingStatus, TimeStamp, Lap, LeaderLap, TOD, IDX "
    "FROM LineCrossingLog WHERE IDX>?1 ORDER BY TOD, ElapsedTime, TimeStamp, IDX";

// The values are the positions of the columns in the SELECT above, so the two must be changed
// together.
enum CrossingColumn {
  kNumber,
  kTimeLine,
  kElapsed,
  kTrackStatus,
  kCrossingStatus,
  kTimeStamp,
  kLap,
  kLeaderLap,
  kTod,
  kIdx
};
// A row without one of these is not placed.
constexpr int kRequired[] = {kNumber, kTimeLine, kElapsed, kTod, kLap, kTrackStatus, kCrossingStatus};

int32_t LineCount() { return static_cast<int32_t>(TrackData.TimeLines.size()); }

bool IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }

// A factor below 1 counts as 1, which also avoids a division by zero. With a factor of 10, 125000
// units are 12.5 seconds.
double Seconds(int64_t units) { return units / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1); }

// The time of day of a crossing. The crossings logged before the feed taught the session's start time
// carry their elapsed time as their time of day; once the start is known they are put on it too.
int64_t TimeOfDay(const TCrossingInfo& crossing) {
  const TSessionInfo& s = LiveSessionInfo;
  const bool beforeStartKnown = crossing.TOD - crossing.ElapsedTime == s.ElapsedOffset;
  return beforeStartKnown ? crossing.TOD + s.StartTime : crossing.TOD;
}

// A car's first laps are ordered by the time of day, later ones by the elapsed time.
int64_t OrderKey(const TCrossingInfo& crossing, bool byElapsed) {
  return byElapsed ? crossing.ElapsedTime : TimeOfDay(crossing);
}

}  // namespace

// The letters are added in a fixed order: flag, pit, lap behind. In a race, car 12 on lap 9 with a
// flag starting with Y and a crossing status starting with P, in a list headed by a car on lap 10,
// reads "12YP-". Any other flag adds no letter.
QString LineChart::CrossingText(const TCrossingInfo& crossing, const TCrossingInfo& first) {
  const QString& flag = crossing.TrackStatus;
  QString text = crossing.Number;
  if (flag == QLatin1String("U")) {
    text += u'U';
  } else if (flag.startsWith(u'Y')) {
    text += u'Y';
  } else if (flag.startsWith(u'R')) {
    text += u'R';
  } else if (flag == QLatin1String("K") || flag == QLatin1String("C")) {
    text += u'K';
  }
  if (static_cast<const QString&>(crossing.CrossingStatus).startsWith(u'P')) text += u'P';
  if (IsRace() && crossing.Lap < first.Lap) text += u'-';
  return text;
}

void LineChart::Refresh(bool restart, bool visible) {
  if (LineCount() == 0) return;
  // Clearing the session empties LapDetails: the new session's log is read from its start.
  if (restart || LapDetails.size() != blocks_.size()) Restart();
  if (visible) ReadNewCrossings();
}

// The cars' markers must go together with the blocks: a marker left from the old chart would point
// beyond the new one and push the car's next crossing into a later block.
void LineChart::Restart() {
  last_row_ = 0;
  blocks_.clear();
  LapDetails.clear();
  for (TCompetitorInfo& car : Competitors) car.LineChartRow = 0;
  rows_ = 5;
}

void LineChart::ReadNewCrossings() {
  const QString& status = LiveSessionInfo.TrackStatus;
  // After a red flag the cars start afresh from the newest block.
  if (status != last_track_status_ && last_track_status_ == QLatin1String("R") &&
      status == QLatin1String("G")) {
    const int32_t floor = ColumnCount() - LineCount();
    for (TCompetitorInfo& car : Competitors) car.LineChartRow = std::max(car.LineChartRow, floor);
  }
  // Noted before the race check below can return, so a change from red to green is acted on once.
  last_track_status_ = status;
  if (IsRace()) {
    // The leader is taken from entry 1 of the running order, hence the test for more than one
    // entry. Once a number is found it is kept and not looked up again.
    if (race_leader_number_.isEmpty() && LiveRunningOrder.size() > 1) {
      const int32_t leader = LiveRunningOrder.at(1).Slot;
      if (leader >= 0 && leader < Competitors.size()) race_leader_number_ = Competitors.at(leader).Number;
    }
    // A race's blocks follow the leader's laps: nothing is placed before there is a leader.
    if (race_leader_number_.isEmpty()) return;
  }
  Statement rows;
  try {
    rows = SessionDatabase.Prepare(QString::fromLatin1(kNewCrossingsQuery));
    rows.BindInt64(1, last_row_);
  } catch (const std::exception&) {
    return;  // no session database: the next refresh tries again from the same row
  }
  // Rows with a null in a required column are skipped but still counted as read below, so they do
  // not come back at the next refresh.
  while (rows.Step()) {
    const bool complete = std::none_of(std::begin(kRequired), std::end(kRequired),
                                       [&rows](int column) { return rows.IsNull(column); });
    if (complete) {
      try {
        PlaceCrossing(rows.ColumnText(kTimeLine), rows.ColumnText(kNumber),
                      static_cast<int32_t>(rows.ColumnInt64(kElapsed)),
                      static_cast<int32_t>(rows.ColumnInt64(kLap)), rows.ColumnText(kTrackStatus),
                      rows.ColumnText(kCrossingStatus), static_cast<int32_t>(rows.ColumnInt64(kTod)),
                      rows.IsNull(kLeaderLap) ? -1 : static_cast<int32_t>(rows.ColumnInt64(kLeaderLap)));
      } catch (const std::exception&) {
        // A row that cannot be placed is passed over; the rows after it are still read.
      }
    }
    // The rows are not sorted by IDX, so the highest one seen is kept; taking the last row's IDX
    // could read some rows twice.
    if (!rows.IsNull(kIdx)) last_row_ = std::max(last_row_, rows.ColumnInt64(kIdx));
  }
}

// Appends to LapDetails and blocks_ in step, since Refresh takes a difference in their sizes as a
// sign that the session was cleared.
void LineChart::AddLapBlock(TDateTime time) {
  const int32_t lines = LineCount();
  if (lines == 0) return;
  TLapDetails block;
  block.LineCrossings.resize(lines);
  // Number holds the name of the timing line here, not a car's number.
  for (int32_t k = 0; k < lines; ++k) block.LineCrossings[k].Number = TrackData.TimeLines.at(k).Name;
  LapDetails.append(block);
  blocks_.append({time, QList<FirstCrossing>(lines)});
}

// The count of added blocks runs over all calls made for one crossing, and PlaceCrossing sets it
// back to zero. With 3 blocks and a request for block 200, 64 are added and the result is 66, the
// last of 67. Callers must go on with the returned block, not the one they asked for.
int32_t LineChart::EnsureBlock(int32_t block) {
  while (LapDetails.size() <= block && added_this_crossing_ < kMostBlocksPerCrossing) {
    AddLapBlock(Now());
    ++added_this_crossing_;
  }
  return std::min(block, LastBlock());
}

int32_t LineChart::LastBlock() const { return static_cast<int32_t>(LapDetails.size()) - 1; }

// Follows one step from a line to its track line. The result is negative when either name is not
// found, and PlaceCrossing then drops the crossing.
int32_t LineChart::LineIndex(const QString& timeLine) const {
  int32_t line = FindTimeLine(timeLine);
  // A line that stands for a track line shares that line's column.
  if (line >= 0) {
    const TTimeLine& found = TrackData.TimeLines.at(line);
    if (!found.TrackTimeLine.isEmpty() && found.Name != found.TrackTimeLine)
      line = FindTimeLine(found.TrackTimeLine);
  }
  return line;
}

// The pointer leads into LapDetails, so it must be fetched again after a block was added.
QList<TCrossingInfo>* LineChart::List(int32_t block, int32_t line) {
  if (block < 0 || block >= LapDetails.size() || line < 0 ||
      line >= LapDetails.at(block).LineCrossings.size()) {
    return nullptr;
  }
  return &LapDetails[block].LineCrossings[line].Crossings;
}

const QList<TCrossingInfo>* LineChart::List(int32_t block, int32_t line) const {
  if (block < 0 || block >= LapDetails.size() || line < 0 ||
      line >= LapDetails.at(block).LineCrossings.size()) {
    return nullptr;
  }
  return &LapDetails.at(block).LineCrossings.at(line).Crossings;
}

// A list that does not exist counts as empty, so callers need no range check of their own.
bool LineChart::ListEmpty(int32_t block, int32_t line) const {
  const QList<TCrossingInfo>* list = List(block, line);
  return !list || list->isEmpty();
}

std::optional<int32_t> LineChart::FirstLap(int32_t block, int32_t line) const {
  if (ListEmpty(block, line)) return std::nullopt;
  return List(block, line)->first().Lap;
}

int32_t LineChart::Column(int32_t block, int32_t line) const { return block * LineCount() + line; }

void LineChart::NoteFirst(int32_t block, int32_t line, const QString& number, int32_t elapsed) {
  if (block < 0 || block >= blocks_.size() || line < 0) return;
  QList<FirstCrossing>& lines = blocks_[block].Lines;
  if (lines.size() <= line) lines.resize(line + 1);
  lines[line] = {number, elapsed};
}

// Gives 0 for a block or line without a noted car; RaceBlock reads 0 or less as a line nobody has
// claimed yet.
int64_t LineChart::FirstElapsed(int32_t block, int32_t line) const {
  if (block < 0 || block >= blocks_.size() || line < 0 || line >= blocks_.at(block).Lines.size()) return 0;
  return blocks_.at(block).Lines.at(line).Elapsed;
}

// Outside races a car moves on to the next block each time it crosses a line again.
int32_t LineChart::OtherSessionBlock(int32_t block, int32_t line, const QString& number, int32_t elapsed,
                                     int32_t tod, int32_t marker, bool known) {
  if (ListEmpty(block, line) && block > 0) --block;
  // Marker 0 is also the value of a car not placed yet, so it never moves a car on.
  if (known && marker > 0 && marker > Column(block, line)) block = EnsureBlock(block + 1);
  const QList<TCrossingInfo>* list = List(block, line);
  // The car crossed the line again; the same crossing read again stays in its block.
  if (list && std::any_of(list->begin(), list->end(),
                          [&](const TCrossingInfo& c) { return c.Number == number && c.TOD != tod; })) {
    block = EnsureBlock(block + 1);
  }
  if (ListEmpty(block, line)) NoteFirst(block, line, number, elapsed);
  return block;
}

// In a race the block is the leader's lap at the crossing; a car a lap down that reaches a line nobody
// has crossed yet in that block belongs to the block before.
int32_t LineChart::RaceBlock(int32_t block, int32_t line, int32_t lap, const QString& trackStatus,
                             int32_t leaderLap, int32_t slot, int32_t elapsed, const QString& number) {
  // A car missing from the registry gets marker 0 and rank 0, so the branches for rank 1 and for
  // rank above 1 both pass it by.
  const bool known = slot >= 0;
  const int32_t marker = known ? Competitors.at(slot).LineChartRow : 0;
  const int32_t rank = known ? Competitors.at(slot).Rank : 0;
  // With a leader's lap in the log the block number is that lap. For leader's lap 12, a car on lap
  // 11 at a line still unclaimed in block 12 goes to block 11; once the line is claimed there, it
  // joins block 12.
  if (leaderLap >= 0) {
    block = EnsureBlock(leaderLap);
    const QList<TCrossingInfo>* list = List(block, line);
    const bool unclaimed = !list || list->isEmpty() || FirstElapsed(block, line) <= 0;
    if (lap < leaderLap && unclaimed && block > 0) --block;
  } else if (trackStatus == QLatin1String("U")) {
    if (!ListEmpty(block, line)) {
      // The car was already placed at this line in this block; -1 tells PlaceCrossing to drop the
      // crossing.
      if (known && marker == Column(block, line)) return -1;
      if (known && marker > Column(block, line))
        block = rank == 1 ? EnsureBlock(LastBlock() + 1) : LastBlock();
    } else {
      if (marker < Column(block, line) && block > 0 && marker < Column(block - 1, line)) {
        if (rank > 1) --block;
        if (rank == 1) message_ = QStringLiteral("Lap Leader");
      }
      if (marker > Column(block, line)) block = EnsureBlock(LastBlock() + 1);
    }
  } else if (!ListEmpty(block, line)) {
    const TCrossingInfo& first = List(block, line)->first();
    if (lap > first.Lap || (line == 0 && first.TrackStatus == QLatin1String("U")))
      block = EnsureBlock(LastBlock() + 1);
  } else if (block > 0) {
    const std::optional<int32_t> lineZero = FirstLap(block, 0);
    if ((!lineZero || lap < *lineZero) && marker <= Column(block - 1, line)) {
      --block;
    } else if (lap > 0 && lineZero && lap < *lineZero) {
      --block;
    }
  }
  // A last check against the control line before the car is noted as first here. If the first car
  // there is on lap 8, a car on lap 7 goes back another block and is not noted.
  if (ListEmpty(block, line)) {
    const std::optional<int32_t> control = FirstLap(block, TrackData.ControlLineIndex);
    if (lap <= 1 || !control || lap >= *control) {
      NoteFirst(block, line, number, elapsed);
    } else if (block > 0) {
      --block;
    }
  }
  return block;
}

void LineChart::PlaceCrossing(const QString& timeLine, const QString& number, int32_t elapsed, int32_t lap,
                              const QString& trackStatus, const QString& crossingStatus, int32_t tod,
                              int32_t leaderLap) {
  // Gives this crossing its own full allowance of new blocks in EnsureBlock.
  added_this_crossing_ = 0;
  // Crossings of the pit-out line are left out unless it is also the blend line.
  if (PitOutLine != BlendLine && timeLine == PitOutLine) return;
  const int32_t line = LineIndex(timeLine);
  if (line < 0) return;
  if (LapDetails.isEmpty()) AddLapBlock(Now());
  int32_t block = LastBlock();
  if (block < 0) return;
  const int32_t found = FindCompetitor(number);
  // A car that is not registered is still placed, but has no record to keep a marker in.
  const int32_t slot = found >= 0 && found < Competitors.size() ? found : -1;
  if (IsRace()) {
    block = RaceBlock(block, line, lap, trackStatus, leaderLap, slot, elapsed, number);
    if (block < 0) return;
  } else {
    const int32_t marker = slot >= 0 ? Competitors.at(slot).LineChartRow : 0;
    block = OtherSessionBlock(block, line, number, elapsed, tod, marker, slot >= 0);
  }
  QList<TLineCrossings>& lines = LapDetails[block].LineCrossings;
  // A block keeps the number of lines it was made with, so it may be shorter than the present
  // track needs.
  if (lines.size() <= line) lines.resize(line + 1);
  QList<TCrossingInfo>* list = &lines[line].Crossings;

  // A crossing read again replaces its entry.
  qsizetype i = 0;
  while (i < list->size() && !(list->at(i).Number == number && list->at(i).TOD == tod)) ++i;
  if (i == list->size()) list->append(TCrossingInfo{});
  TCrossingInfo& entry = (*list)[i];
  entry.Number = number;
  entry.ElapsedTime = elapsed;
  entry.TOD = tod;
  entry.TrackStatus = trackStatus;
  entry.CrossingStatus = crossingStatus;
  entry.Lap = lap;
  entry.TimeLine = timeLine;

  // The lap of the new crossing chooses the key for both sides of each comparison, so a neighbour
  // on another lap is measured by the same clock.
  const bool byElapsed = lap >= 2;
  const qsizetype arrived = i;
  // Moves the entry towards the head while it is earlier than the one before it. An entry with key
  // 120 arriving after 100 and 130 swaps once and ends between them; equal keys keep their order
  // of arrival.
  while (i > 0 && OrderKey(list->at(i), byElapsed) < OrderKey(list->at(i - 1), byElapsed)) {
    list->swapItemsAt(i - 1, i);
    --i;
  }
  // In a race a lapped car that came to the head of a list belongs at the end of the block before.
  if (i < arrived && IsRace() && i == 0 && list->size() > 1 && lap < list->at(1).Lap && block > 0) {
    const TCrossingInfo moved = list->takeFirst();
    --block;
    QList<TLineCrossings>& before = LapDetails[block].LineCrossings;
    if (before.size() <= line) before.resize(line + 1);
    list = &before[line].Crossings;
    list->append(moved);
    i = list->size() - 1;
  }
  // Two header rows plus the longest list so far: 10 crossings need 12 rows. The count does not
  // shrink until Restart.
  rows_ = std::max(rows_, static_cast<int>(list->size()) + 2);
  // Set last, so that the marker names the block the crossing ended in, also after the move back
  // above.
  if (slot >= 0) Competitors[slot].LineChartRow = Column(block, line);
}

// Never below 2, so an empty chart still has the place column and one body column.
int LineChart::ColumnCount() const {
  return std::max(static_cast<int>(LapDetails.size()) * LineCount(), 1) + 1;
}

QString LineChart::CellText(int column, int row) const {
  const int32_t lines = LineCount();
  if (column == 0) return row >= 2 ? QString::number(row - 1) : QString();
  if (lines == 0 || column < 0 || row < 0) return {};
  const int32_t block = (column - 1) / lines;
  const int32_t line = (column - 1) % lines;
  if (row == 1) return TrackData.TimeLines.at(line).Name;
  const QList<TCrossingInfo>* list = List(block, line);
  if (row == 0) {
    const QList<TCrossingInfo>* first = List(block, 0);
    if (line != 0 || !first || first->isEmpty()) return {};
    return QString::number(first->first().Lap) + QStringLiteral(" L (") +
           FormatSeconds(Seconds(TimeOfDay(first->first())), true, 4) + u')';
  }
  const TCrossingInfo* crossing = CrossingAt(column, row);
  // A crossing was found, so the list exists and has a first entry to compare the lap with.
  return crossing ? CrossingText(*crossing, list->first()) : QString();
}

const TCrossingInfo* LineChart::CrossingAt(int column, int row) const {
  const int32_t lines = LineCount();
  if (lines == 0 || column < 1 || row < 2) return nullptr;
  const QList<TCrossingInfo>* list = List((column - 1) / lines, (column - 1) % lines);
  return list && row - 2 < list->size() ? &list->at(row - 2) : nullptr;
}

QString LineChart::CarAt(int column, int row) const {
  const TCrossingInfo* crossing = CrossingAt(column, row);
  return crossing ? QString(crossing->Number) : QString();
}

bool LineChart::LineShown(int32_t line) {
  const QList<TTimeLine>& lines = TrackData.TimeLines;
  if (line < 0 || line >= lines.size()) return false;
  const TTimeLine& timeLine = lines.at(line);
  if (timeLine.Name.trimmed().isEmpty()) return false;
  if (!timeLine.TrackTimeLine.isEmpty() && timeLine.Name != timeLine.TrackTimeLine) return false;
  // Without any known distance the test would hide every column, so in that case it does not
  // count.
  const bool distancesKnown =
      std::any_of(lines.begin(), lines.end(), [](const TTimeLine& other) { return other.Distance >= 0; });
  return timeLine.Distance >= 0 || !distancesKnown;
}

// With 4 lines, column 7 gives 6 / 4 * 4 + 1 = 5 and so the columns 5 to 8. Meant for body
// columns, from 1 up.
std::pair<int, int> LineChart::BlockColumns(int column) {
  const int32_t lines = std::max(LineCount(), 1);
  const int first = (column - 1) / lines * lines + 1;
  return {first, first + lines - 1};
}

QString LineChart::BlockLap(int block) const {
  const QList<TCrossingInfo>* first = List(block, 0);
  return first && !first->isEmpty() ? PadLeft(QString::number(first->first().Lap), 3, QStringLiteral(" "))
                                    : QString();
}

QString LineChart::BlockTime(int block) const {
  const QList<TCrossingInfo>* first = List(block, 0);
  return first && !first->isEmpty() ? FormatSeconds(Seconds(TimeOfDay(first->first())), false, 0) : QString();
}

}  // namespace tarvik
