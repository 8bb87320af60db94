#pragma once
// The records of a session that are not one car: the session, the track with its sections and timing
// lines, the classes, orders of cars, flag periods, announcements, the heat-map colour scale and the
// frozen state of a replay. Same rules as the competitor records: values with copy-on-write lists,
// packed field order with the unused runs kept for the snapshot stream.
#include <QChar>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "model/competitor_records.h"
#include "model/record_kinds.h"
#include "platform/date_time.h"

namespace tarvik {

// The session. The session clock (elapsed, to go, flag totals) is in seconds; other times in time units.
struct TSessionInfo {
  static constexpr int kPackedSize = 1161;

  QString SessionTitle;
  int32_t LapsToGo = 0;
  QString SessionCode;  // key of every database table
  QString TimeToGoText;
  QString TODText;
  QString ElapsedText;
  QString TrackStatus;  // "G", "Y", "R", "W", "K", "U", "C"
  QString PreviousTrackStatus;
  QString SpareText1;
  QString EventName;
  QString EventShortName;
  QString TrackName;
  QString Series;
  QString RunName;
  QString RunType;  // "P", "Q", "R", "T", "I", "U"
  QString SessionStatus;
  int32_t RunNr = 0;
  int32_t LeaderLap = 0;
  int32_t TotalLaps = 0;
  int32_t NumYellows = 0;
  int32_t SpareCounter1 = 0;
  int32_t SpareCounter2 = 0;
  int32_t LeadChanges = 0;
  TUnusedBytes<4> Unused152{};
  int32_t RunID = 0;
  double ElapsedTime = 0;
  double TimeToGo = 0;
  double SessionLength = 0;
  double TrackLength = 0;  // miles
  double AverageSpeed = 0;
  int32_t QLaps = 0;
  int32_t StartDate = 0;  // days
  int32_t StartTime = 0;  // time of day, time units
  TDateTime StartDateTime = 0;
  TDateTime TOD = 0;
  int32_t ElapsedOffset = 0;
  TUnusedBytes<1> Unused232{};
  double GreenTime = 0;
  double YellowTime = 0;
  double RedTime = 0;
  int32_t GreenLaps = 0;
  int32_t YellowLaps = 0;
  TUnusedBytes<4> Unused265{};
  double FlagStartTime = 0;
  int32_t PitLaps = 0;
  int32_t RunPitLaps = 0;
  QString Leader;
  QChar TrackState;  // one UTF-16 character, not a text
  int32_t SessionID = 0;
  TUnusedBytes<4> Unused299{};
  int32_t EventID = 0;
  TUnusedBytes<4> Unused307{};
  int32_t TimeFactor = 0;  // time units per millisecond: 1, or 10 for 0.1 ms timing
  int32_t TimeDigits = 0;
  int32_t PaceLaps = 0;
  int64_t TODTime = 0;
  int32_t TODOffset = 0;
  int32_t SorvikTODOffset = 0;
  int32_t ProjectedLapsToGo = 0;
  int32_t HeartbeatField = 0;
  double AmbientTemp = 0;
  double TrackTemp = 0;
  double Humidity = 0;
  double Pressure = 0;
  double WindSpeed = 0;
  QString WindDirection;
  double WindChill = 0;
  TUnusedBytes<24> Unused403{};
  double DewPoint = 0;
  double HeatIndex = 0;
  TDateTime WeatherTime = 0;
  int32_t NonTowFastCar = 0;
  int32_t NonTowFastTime = 0;
  bool Metric = false;
  double ProjectedFinishTime = 0;
  TUnusedBytes<4> Unused468{};
  TLapTimes SpareLap1;
  TLapTimes SpareLap2;
  bool CombineQ = false;
  int32_t TotalPasses = 0;
  QList<TValuePair> ValuePairs;
  int32_t LineChartCounter = 0;
  TUnusedBytes<12> Unused1125{};
  int32_t WarningThreshold = 32;  // pit warning threshold, laps
  int32_t AlertThreshold = 34;    // pit alert threshold, laps
  int32_t LastCarSlot = 0;
  int32_t FirstCarSlot = 0;
  TUnusedBytes<8> Unused1153{};
  // Set once the feed taught the session its start time (after the streamed fields; the snapshot
  // writer skips it). Timing systems that count times of day from the session start give a start
  // time of 0, which is known all the same.
  bool StartTimeKnown = false;
};

// One section between two timing lines.
struct TSectionData {
  static constexpr int kPackedSize = 109;

  QString Name;
  QString Alias;
  double Length = 0;          // miles
  double StartDistance = -1;  // metres from the control line; -1 unknown
  double EndDistance = -1;    // metres; -1 unknown
  QString Start;
  QString End;
  int32_t SpareInt1 = 0;
  int32_t X = 0;
  int32_t Y = 0;
  bool Active = false;
  QString SectionType;  // "L", "S", "T", "X" with suffixes "P", "I", "C"
  QString SpareText1;
  QString SpareText2;
  int32_t SpareInt2 = 0;
  int32_t SpareInt3 = 0;
  TUnusedBytes<8> SpareValue{};
};

// One timing line.
struct TTimeLine {
  static constexpr int kPackedSize = 94;

  QString Name{};
  QString TrackTimeLine{};
  double Distance = -1;  // metres from the control line; -1 unknown
  bool HasTrackTimeLine = false;
  bool Active = false;
  int32_t CrossingCount = 0;
  int64_t LastCrossingElapsed = 0;
  QString SpareText1{};
  int32_t MissCount = 0;
  double TrackTemp = 0;
  TDateTime TrackTempTime = 0;
  int32_t TempLocation_X = 0;
  int32_t TempLocation_Y = 0;
  int32_t PemmickLoopIndex = 0;
  QString PemmickLoopName{};
  TDateTime LastCrossingTime = 0;
  // Not streamed: the last car that crossed this line and its elapsed time (time units).
  QString LastCar{};
  int64_t LastElapsed = 0;
};

// The track.
struct TTrackData {
  static constexpr int kPackedSize = 223;

  TUnusedBytes<10> Unused0{};
  QString SpareText1;
  QString SessionCode;
  QString TrackName;
  QString Venue;           // "O" or "I" = oval
  double TrackLength = 0;  // miles
  double MapLapLength = 0;
  int32_t Sections = 0;
  int32_t LSections = 0;
  int32_t TSections = 0;
  int32_t SSections = 0;
  int32_t SaveCounter = 0;
  QString ControlLine = QStringLiteral("SF");
  int32_t ControlLineIndex = 0;
  QString PitControlLine = QStringLiteral("SFP");
  int32_t PitControlLineIndex = 0;
  QString StartLine;
  int32_t StartLineIndex = 0;
  int32_t MinimumLapTime = 0;
  QString OutLap;
  QString InLap;
  QString SpareText2;
  int32_t OutLapIndex = 0;
  int32_t InLapIndex = 0;
  TUnusedBytes<4> Unused150{};
  bool CustomDefined = false;
  TUnusedBytes<1> Unused155{};
  bool SameControlLine = false;
  bool Complete = false;
  bool Oval = false;
  QString TrackDefinitionText;
  QString TrackTimeLineText;
  QList<TSectionData> SectionList;
  QList<TSectionData> TimedSections;
  QList<TSectionData> SpareSections1;
  QList<TSectionData> SpareSections2;
  QList<TSectionData> ImportSections;
  QList<TTimeLine> TimeLines;
};

// One entry of an order of cars.
struct TScoreboard {
  static constexpr int kPackedSize = 8;

  int32_t Slot = 0;  // competitor slot; -1 = empty
  int32_t Value = 0;
};

// An order of cars. In the running and fast-lap orders the index is the position, so element 0 is
// unused and an order of length 1 holds no car.
using TArrayOfScoreboard = QList<TScoreboard>;

// One competition class.
struct TClassLeader {
  static constexpr int kPackedSize = 1022;

  QString ClassName;       // trimmed
  int32_t LeaderSlot = 0;  // below 0 = none
  TUnusedBytes<8> Unused12{};
  TColor Color = 0;  // 0 = not yet loaded from the class side files
  TUnusedBytes<12> Unused24{};
  TLapTimes ClassBestLap;
  TLapTimes SpareLap;
  TLapTimes ReferenceLap;
  TUnusedBytes<4> Unused990{};
  int32_t LSPThreshold = 0;
  int32_t MinimumDriveTime = 0;
  int32_t MaximumDriveTime = 0;
  TArrayOfScoreboard SpareOrder1;
  TArrayOfScoreboard SpareOrder2;
};

using ArrayOfLeaders = QList<TClassLeader>;

// One announcement, at the index the announcement message gives.
struct TAnnouncements {
  static constexpr int kPackedSize = 36;

  TUnusedBytes<4> Unused0{};
  TDateTime Time = 0;
  QString SpareText1;
  QString Text;
  QString RawText;
};

// One flag period with the statistics at its start (times in time units).
struct TFlagInfo {
  static constexpr int kPackedSize = 88;

  int32_t FlagNumber = 0;
  QString TrackStatus;
  TUnusedBytes<8> Unused12{};
  int32_t StartElapsed = 0;
  QString Leader;
  int32_t LeaderLap = 0;
  int32_t GreenTime = 0;
  int32_t GreenLaps = 0;
  int32_t YellowTime = 0;
  int32_t YellowLaps = 0;
  int32_t RedTime = 0;
  int32_t NumYellows = 0;
  int32_t LeadChanges = 0;
  double AverageSpeed = 0;
  TUnusedBytes<8> Unused72{};
  QString SpareText1;
};

using ArrayOfFlagInfo = QList<TFlagInfo>;

// One step of the delta colour scale.
struct THeatMap {
  static constexpr int kPackedSize = 16;

  double Threshold = 0;
  TColor Color = 0;
  TUnusedBytes<4> Unused12{};
};

using ArrayOfHeatMap = QList<THeatMap>;

// The frozen state the views show during a replay.
struct TReplayState {
  bool Active = false;
  TSessionInfo Session;
  ArrayOfCompetitors Competitors;
  TCompetitorInfo TeamCar;
  TArrayOfScoreboard RunningOrder;
  std::array<TArrayOfScoreboard, 8> SpareOrders;
  ArrayOfLeaders Classes;  // copy of the class registry; the views do not read it
  ArrayOfLeaders SpareClasses;
  std::array<TLapTimes, 3> SpareLaps;
};

}  // namespace tarvik
