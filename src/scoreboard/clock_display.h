#pragma once
// What a clock window shows: its label text, its window caption and its colours, worked out from the
// model (the view session, the live session, the cars and orders, the team car) and the clock's own
// targets. The window's 100 ms timer only applies the result; nothing here needs a window.
#include <QList>
#include <QString>
#include <optional>

#include "common/colours.h"
#include "platform/date_time.h"
#include "scoreboard/clock_types.h"

namespace tarvik {

// One colour stage: the label takes Color while the clock's value is below Time (seconds) and at or
// above the previous stage's Time.
struct TStages {
  double Time = 0;
  TColor Color = 0;
};

// The most colour stages a clock keeps; a typed or stored count beyond it is refused.
constexpr int kMaxClockStages = 50;

// What a clock counts towards, kept between ticks and set by its commands.
struct ClockTargets {
  TDateTime TargetTime = 0;         // countdown or penalty target; 0 = none
  int32_t TargetOffset = 0;         // elapsed countdown target (ms), or guaranteed green start (units)
  int32_t GuaranteedGreenTime = 0;  // time units; 0 = not set
  int32_t RequiredPitTime = 0;      // time units
  int32_t BoxToOutTime = 0;         // time units
  // A penalty waiting for green: its duration (days); the tick starts it when the track goes green.
  TDateTime PenaltyWait = 0;
  QList<TStages> Stages;
};

// The clock's face: label text, window caption and label colours.
struct ClockFace {
  QString text;
  QString caption;
  TColor background = kButtonFaceColor;
  TColor font = kBlack;
};

struct ClockOptions {
  TColor clockColor = kButtonFaceColor;  // the window's chosen background
  bool hideBorders = false;              // no end-of-race caption while the borders are hidden
};

// One display tick of a clock of the type: updates the face (a type whose data is missing leaves it as
// it was) and the targets (an elapsed countdown target becomes a date-time once the session start is
// known; a waiting penalty starts on green). Writes the session fields the display owns back into the
// view session (TimeFactor 0 made 1, LapsToGo, ProjectedLapsToGo, LeaderLap).
void UpdateClock(TClockType type, ClockTargets& targets, const ClockOptions& options, ClockFace& face);

// The colours of a track status's first letter (G, Y, R, C, K, U); false for any other letter.
bool FlagColors(const QString& trackStatus, TColor& background, TColor& font);

// The stage colour for a value: the first stage whose Time is above it; the clock colour at or above
// the last stage; nothing without stages.
std::optional<TColor> StageColor(const QList<TStages>& stages, double value, TColor clockColor);

// The session's time of day now: its TODText without "*", as a fraction of a day; nothing when the
// text is no time.
std::optional<TDateTime> SessionTimeOfDay(const QString& todText);

// "Transparency" in percent to the window's alpha value (at least 10), and back for the prompt.
int TransparencyToAlpha(int percent);
int AlphaToTransparency(int alpha);

}  // namespace tarvik
