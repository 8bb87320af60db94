#pragma once
// The synthetic track: its timing lines and sections, laid out the way the decoder expects them.
// Track lines are "SF" (the control line) and "SS1".."SSn-1"; the pit lane has the pit-in commit line
// "PIC", the pit-in line "PI", the pit control line "SFP" beside "SF", and the pit-out line "PO".
// Sections: the splits "S1".."Sn" round the lap, the timed sections "T1", "T2" and "TSF", the whole lap
// "LAP", the pit lane "L2" (PI to PO), the out-lap "L3" (PO to SF) and the in-lap "L4" (SF to PI).
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

namespace tarvik {

enum class TrackKind { Road, Oval };

constexpr int64_t kInchesPerMile = 63360;
constexpr int kMinSplits = 6;
constexpr int kMaxSplits = 20;

struct SimTimeline {
  QByteArray name;
  bool pit = false;    // a line of the pit lane (its name contains "P")
  int64_t inches = 0;  // distance from the control line along the lap
};

struct SimSection {
  QByteArray name;
  QByteArray start;  // timing line names
  QByteArray end;
  int64_t inches = 0;
  int startLine = 0;  // indices into SimTrack::lines
  int endLine = 0;
  bool reported = true;  // sent as section messages ("LAP" is derived by the decoder from the lap)
};

struct SimTrack {
  QString name;
  QByteArray venue;  // "R" road course, "O" oval
  double miles = 0;
  int64_t lapInches = 0;
  double lapSeconds = 0;        // a clean green lap of the reference car
  double yellowLapSeconds = 0;  // the pace behind the pace car
  double pitLaneMph = 0;
  double stopSecondsMin = 0;  // stationary time of a pit stop
  double stopSecondsMax = 0;
  QList<SimTimeline> lines;    // in order of distance
  QList<SimSection> sections;  // in the order of the track definition message
  QList<int> trackLines;       // indices into lines: SS1 .. SSn-1 in lap order
  int controlLine = 0;         // SF
  int pitControlLine = 0;      // SFP
  int pitCommitLine = 0;       // PIC
  int pitInLine = 0;           // PI
  int pitOutLine = 0;          // PO

  int LineIndex(const QByteArray& name) const;
};

// `splits` is the number of split sections, kMinSplits to kMaxSplits; the track then has splits + 4
// timing lines and splits + 7 sections.
SimTrack BuildSimTrack(TrackKind kind, int splits);

}  // namespace tarvik
