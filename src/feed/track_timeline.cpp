// The track timeline message "$U": the track's timing lines with their distances from the
// start/finish line, the control lines of the track and of the pit lane, and the lap length.
#include <QList>
#include <cmath>
#include <limits>
#include <optional>

#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "feed/track_refusal.h"
#include "model/model_globals.h"
#include "model/track_definition_text.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

struct TimelineEntry {
  QString name;  // without the "*" marks
  bool starred = false;
  bool pit = false;      // type "P": the pit lane's control line when starred
  QString distanceText;  // inches, as received
  double distance = 0;   // metres
  bool outOfRange = false;  // a number beyond what the feed's whole inches can be, or not finite
};

TimelineEntry ReadEntry(FeedFields& fields) {
  TimelineEntry entry;
  entry.name = QString::fromLatin1(TrimFeedText(fields.Next()));
  entry.pit = TrimFeedText(fields.Next()) == "P";
  const QByteArray inches = TrimFeedText(fields.Next());
  entry.distanceText = QString::fromLatin1(inches);
  try {
    entry.distance = TKastrow::ParseNumber(inches, false) / kInchesPerMile * kMetresPerMile;
  } catch (const FeedNumberError&) {
    entry.distance = 0;
    const std::optional<double> number = ReadFeedNumber(inches);
    entry.outOfRange = number && !(std::abs(*number) <= std::numeric_limits<int32_t>::max());
  }
  entry.starred = entry.name.contains(u'*');
  entry.name.remove(u'*');
  return entry;
}

double LapInMetres() { return TrackData.TrackLength * kMetresPerMile; }

// Brings a distance into one lap (only on a track of known length) and keeps the list ordered by
// distance, a pit line after a track line at the same distance.
void WrapAndSortLines() {
  QList<TTimeLine>& lines = TrackData.TimeLines;
  const double lap = LapInMetres();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    lines[i].Distance = WrapIntoLap(lines[i].Distance, lap);
    for (qsizetype j = i; j > 0; --j) {
      const TTimeLine& before = lines.at(j - 1);
      const TTimeLine& line = lines.at(j);
      if (before.Distance > line.Distance || (before.Distance == line.Distance && before.Name.contains(u'P')))
        lines.swapItemsAt(j - 1, j);
      else
        break;
    }
  }
}

void RefreshLineIndices() {
  TrackData.ControlLineIndex = std::max(FindTimeLine(TrackData.ControlLine), 0);
  TrackData.PitControlLineIndex = std::max(FindTimeLine(TrackData.PitControlLine), 0);
  TrackData.OutLapIndex = FindSection(TrackData.OutLap);
  TrackData.InLapIndex = FindSection(TrackData.InLap);
  PitInLineIndex = FindTimeLine(PitInLine);
  PitOutLineIndex = FindTimeLine(PitOutLine);
}

}  // namespace

int32_t TKastrow::ProcessTrackTimeline(const QByteArray& message) {
  const QString text = QString::fromLatin1(message);
  if (text == TrackData.TrackTimeLineText || !HasTrackDefinition(TrackData)) return pmHandled;

  FeedFields fields(message);
  fields.Skip(6);
  const std::optional<double> length = ReadLapLength(TrimFeedText(fields.Next()));
  const int32_t count = FeedFields(TrimFeedText(fields.Next())).TryNextHex().value_or(0);
  if (count < 0 || count > kMaxTimeLines) {
    ++ErrorCount;  // a corrupt count: the lines stay as they were
    return pmHandled;
  }

  QList<TimelineEntry> read;
  for (int32_t i = 0; i < count; ++i) {
    read.append(ReadEntry(fields));
    if (!read.last().outOfRange) continue;
    RefuseTrackMessage(
        ErrorCount, QStringLiteral("the distance %1 inches of line \"%2\" is out of range (a whole number of "
                                   "inches up to %3 either way)")
                        .arg(read.last().distanceText, read.last().name)
                        .arg(std::numeric_limits<int32_t>::max()));
    return pmHandled;
  }
  if (length && RefuseTrackLength(*length)) return pmHandled;
  if (length) TrackData.TrackLength = *length;

  QList<TimelineEntry> entries;
  QString trackControl;
  QString pitControl;
  double offset = 0;
  for (const TimelineEntry& entry : read) {
    if (!entry.starred) {
      FindOrAddTimeLine(entry.name, true);
    } else if (FindTimeLine(entry.name) < 0) {
      TrackData.TrackTimeLineText.clear();
      DecoderResultText = QStringLiteral("$U SF Line ") + entry.name + QStringLiteral(" not found.");
      return pmHandled;
    } else {
      (entry.pit ? pitControl : trackControl) = entry.name;
      DecoderResultText = QStringLiteral("$U SF Line ") + trackControl + QStringLiteral(" found ") +
                          entry.distanceText + QStringLiteral(" inches from SF.");
    }
    if (entry.name == TrackData.ControlLine) offset = -entry.distance;
    entries.append(entry);
  }

  const double lap = LapInMetres();
  for (const TimelineEntry& entry : entries) {
    const int32_t index = FindOrAddTimeLine(entry.name, true);
    if (index < 0) continue;
    TTimeLine& line = TrackData.TimeLines[index];
    line.Name = entry.name;
    line.Distance = entry.distance + offset;
    if (line.Distance < 0) line.Distance = WrapIntoLap(line.Distance, lap);
  }
  WrapAndSortLines();
  RefreshLineIndices();

  if (trackControl.isEmpty()) trackControl = pitControl;
  if (pitControl.isEmpty()) pitControl = trackControl;
  if (!trackControl.isEmpty()) TrackData.TrackTimeLineText = text;
  if (trackControl == TrackData.ControlLine && pitControl == TrackData.PitControlLine) return pmHandled;
  DecoderResultText = trackControl + u',' + pitControl;
  return pmControlLines;
}

}  // namespace tarvik
