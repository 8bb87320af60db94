/*
 * Builds the geometry of one of two fixed tracks. BuildSimTrack copies the figures of the chosen
 * shape, places the timing lines as whole inches from the control line, and then defines the
 * sections by the names of their end lines. Lines must therefore be complete before the first
 * section is added, since lengths and indices are looked up in them.
 */
#include "sim_track.h"

#include <algorithm>

#include "common/rounding.h"
#include "sim_random.h"

namespace tarvik {

namespace {

struct TrackShape {
  const char* name;
  const char* venue;
  double miles;
  double lapSeconds;
  double pitLaneMph;
  double stopSecondsMin;
  double stopSecondsMax;
};

TrackShape ShapeOf(TrackKind kind) {
  if (kind == TrackKind::Oval) return {"Eastvale Motor Speedway", "O", 1.5, 27.4, 55.0, 8.0, 12.0};
  return {"Harlow Park Raceway", "R", 2.5, 78.0, 60.0, 7.0, 11.0};
}

int64_t InchesAt(double fraction, int64_t lapInches) {
  return Round(fraction * static_cast<double>(lapInches));
}

}  // namespace

int SimTrack::LineIndex(const QByteArray& name) const {
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].name == name) return i;
  return -1;
}

SimTrack BuildSimTrack(TrackKind kind, int splits) {
  const TrackShape shape = ShapeOf(kind);
  const int n = std::clamp(splits, kMinSplits, kMaxSplits);
  SimTrack track;
  track.name = QString::fromLatin1(shape.name);
  track.venue = shape.venue;
  track.miles = shape.miles;
  track.lapInches = Round(shape.miles * kInchesPerMile);
  track.lapSeconds = shape.lapSeconds;
  track.yellowLapSeconds = shape.lapSeconds * 1.6;
  track.pitLaneMph = shape.pitLaneMph;
  track.stopSecondsMin = shape.stopSecondsMin;
  track.stopSecondsMax = shape.stopSecondsMax;

  // The split lines sit near even fractions of the lap; the layout is fixed per kind and split count,
  // so every session on "the same track" has the same geometry whatever its seed.
  SimRandom layout = SimRandom::Stream(static_cast<uint64_t>(kind) + 1, static_cast<uint64_t>(n));
  const double step = 1.0 / n;
  track.lines.append({"SF", false, 0});
  track.lines.append({"SFP", true, 0});
  // Pit-out at 0.4 of a step comes before SS1, which lies at 0.8 of a step or later, so the list
  // stays in order of distance.
  track.lines.append({"PO", true, InchesAt(0.4 * step, track.lapInches)});
  for (int i = 1; i < n; ++i) {
    const double fraction = (i + layout.Between(-0.2, 0.2)) * step;
    track.lines.append({"SS" + QByteArray::number(i), false, InchesAt(fraction, track.lapInches)});
    track.trackLines.append(track.lines.size() - 1);
  }
  // The last split line lies at least 0.8 of a step before the end of the lap, so both pit entry
  // lines still follow it.
  track.lines.append({"PIC", true, InchesAt(1.0 - 0.5 * step, track.lapInches)});
  track.lines.append({"PI", true, InchesAt(1.0 - 0.35 * step, track.lapInches)});
  track.controlLine = track.LineIndex("SF");
  track.pitControlLine = track.LineIndex("SFP");
  track.pitOutLine = track.LineIndex("PO");
  track.pitCommitLine = track.LineIndex("PIC");
  track.pitInLine = track.LineIndex("PI");

  auto span = [&track](const QByteArray& start, const QByteArray& end) {
    const int64_t from = track.lines[track.LineIndex(start)].inches;
    const int64_t to = track.lines[track.LineIndex(end)].inches;
    // An end at or before the start means the section crosses the control line, so a lap is added.
    // With 6 splits on the oval, PI at 89496 and PO at 6336 give 6336 + 95040 - 89496 = 11880
    // inches; SF to SF gives the whole lap.
    return to > from ? to - from : to + track.lapInches - from;
  };
  auto line = [](int i) { return i == 0 ? QByteArray("SF") : "SS" + QByteArray::number(i); };
  auto add = [&](const QByteArray& name, const QByteArray& start, const QByteArray& end,
                 bool reported = true) {
    track.sections.append(
        {name, start, end, span(start, end), track.LineIndex(start), track.LineIndex(end), reported});
  };
  // The remainder makes the last split end at SF, as there is no line SSn.
  for (int i = 1; i <= n; ++i) add("S" + QByteArray::number(i), line(i - 1), line(i % n));
  // With 6 splits this is 3, so T2 runs from SS3 to SS5, the last split line.
  const int secondTrap = std::min(n / 2, n - 3);
  add("T1", line(1), line(3));
  add("T2", line(secondTrap), line(secondTrap + 2));
  add("TSF", line(n - 1), "SF");
  add("LAP", "SF", "SF", false);
  add("L2", "PI", "PO");
  add("L3", "PO", "SF");
  add("L4", "SF", "PI");
  return track;
}

}  // namespace tarvik
