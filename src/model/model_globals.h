/*
 * Declares the model's shared variables by expanding two X-macro tables, in which a row holds a
 * type, a name and a start-up value. A using file passes its own macro as X and picks the parts of
 * the row it needs; here that is the type and the name. Other code reads and writes the variables
 * directly, as the pass counting does with Competitors, TrackData and LiveSessionInfo. Orders
 * refer to cars by slot, so an order and its competitor table have to change together. Windows
 * reach the tables through the View pointers, which ResetModelGlobals aims at the live tables
 * again.
 */
#pragma once
// The timing data model's process-wide state: live tables filled by the feed decoder, the view copy
// the windows draw from, and the settings values that the settings dialog, templates and menus edit.
// Everything runs on the main thread; nothing here takes a lock.
//
// Each global is listed once, with its type and initial value, in the tables below; the same list
// defines the variables and the reset (ResetModelGlobals), so the two can never disagree.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"
#include "model/line_crossing_lists.h"
#include "model/record_kinds.h"
#include "model/session_records.h"

namespace tarvik {

// Live tables. A car's index in Competitors is its slot; a slot index is valid only until the table
// is re-sorted or a duplicate entry is removed.
#define TARVIK_MODEL_LIVE_TABLES(X)                                                  \
  X(ArrayOfCompetitors, Competitors, )                                               \
  X(TCompetitorInfo, TeamCar, ) /* copy of the first team car's record */            \
  X(int32_t, TeamCarSlot, 0)    /* -1 when there is no team car */                   \
  X(TSessionInfo, LiveSessionInfo, )                                                 \
  X(TTrackData, TrackData, )                                                         \
  X(TArrayOfScoreboard, LiveRunningOrder, ) /* index = position, element 0 unused */ \
  X(TArrayOfScoreboard, FastLapOrder, )     /* index = rank, element 0 unused */     \
  X(TArrayOfScoreboard, RollingLapAverageOrder, )                                    \
  X(TArrayOfScoreboard, NonTowOrder, )                                               \
  X(TArrayOfScoreboard, LinePositionOrder, )                                         \
  X(TArrayOfScoreboard, LastLapOrder, )                                              \
  X(TArrayOfScoreboard, OnTrackOrder, )                                              \
  X(TArrayOfScoreboard, PitLaneOrder, )                                              \
  X(TArrayOfScoreboard, TrackPositionOrder, )                                        \
  X(ArrayOfLeaders, ClassLeaders, ) /* the class registry */                         \
  X(ArrayOfLeaders, ClassLeadersCopy, )                                              \
  X(QList<QList<TLapInfo>>, LapPositions, ) /* lap chart: [lap][position] */         \
  X(QList<TAnnouncements>, AnnouncementList, )                                       \
  X(TLapTimes, SessionBestLap, )                                                     \
  X(TLapTimes, ReferenceLap, )                                                       \
  X(TLapTimes, SectionAverages, )                                                    \
  X(TLapTimes, SpareBestLap, )                                                       \
  X(ArrayOfFlagInfo, FlagPeriods, )                                                  \
  X(QList<TLapDetails>, LapDetails, )                                                \
  X(TLineCrossingLists, LineCrossings, )                                             \
  X(TReplayState, ReplayState, )                                                     \
  X(QList<TSectionTimes>, MinimumSectionTimes, )                                     \
  X(TLapTimesArray, LeaderLaps, )                                                    \
  X(ArrayOfTelemLog, TelemetryLog, )                                                 \
  X(ArrayOfHeatMap, HeatMap, )                                                       \
  X(QList<int32_t>, PositionGains, )                                                 \
  X(QList<TColor>, CarPalette, )                                                     \
  X(QList<int32_t>, PointsTable, )                                                   \
  X(int32_t, PointsLapLed, 0)                                                        \
  X(int32_t, PointsMostLed, 0)

// Settings values and flags with their start-up values. Times are in time units.
#define TARVIK_MODEL_SETTINGS(X)                                                      \
  X(QByteArray, TrackDefinition, )                                                    \
  X(int32_t, PitStopRange, 5000)                                                      \
  X(int32_t, MinimumPitTime, 0)                                                       \
  X(int32_t, MinimumRequiredPitTime, 0)                                               \
  X(int32_t, PitBoxToPitOutTime, 0)                                                   \
  X(bool, HideInactive, false)                                                        \
  X(bool, LogTelemetry, false)                                                        \
  X(double, FuelCapacity, 18.5)                                                       \
  X(TColor, ShadedColor, 0xC0C0C0)                                                    \
  X(TColor, TitleColor, 0xC0C0C0)                                                     \
  X(TColor, LappedCarColor, 0xC0C0C0)                                                 \
  X(TColor, DeltaR1Color, 0x0000FF)                                                   \
  X(TColor, DeltaR2Color, 0x0045FF)                                                   \
  X(TColor, DeltaR3Color, 0x00A5FF)                                                   \
  X(TColor, DeltaRColor, 0xCBC0FF)                                                    \
  X(TColor, DeltaGColor, 0x008000)                                                    \
  X(TColor, SessionBestColor, 0x00FF00)                                               \
  X(TColor, PersonalBestColor, 0xE6E0B0)                                              \
  X(TColor, TrackMapDrawColor, 0xFF0000)                                              \
  X(TColor, WarnColor, 0x00A5FF)                                                      \
  X(TColor, AlertColor, 0x0000FF)                                                     \
  X(TColor, AlternateTireColor, 0x0000FF)                                             \
  X(TColor, PassAroundColor, 0x00A5FF)                                                \
  X(int32_t, GrowFont, 0)                                                             \
  X(bool, BoldFont, false)                                                            \
  X(bool, ScoreboardTimeOption, false)                                                \
  X(bool, DeltaPercentage, false)                                                     \
  X(int32_t, MaxLapTime, 1200000)                                                     \
  X(int32_t, MaxTrackTime, 1800000)                                                   \
  X(int32_t, ResultsDigits, 3)                                                        \
  X(int32_t, ResultsTimeLimit, 10800000)                                              \
  X(int32_t, TowThreshold, 70000)                                                     \
  X(bool, TowFilter, false)                                                           \
  X(int32_t, RowsToShade, 1)                                                          \
  X(bool, SectionRankByPercent, false)                                                \
  X(bool, ExcludeOtherClasses, false)                                                 \
  X(QString, TowTimeLines, QStringLiteral(",SF,SFT,T1,T1T,BS,T3,T3T,FS,"))            \
  X(int32_t, BrakeThreshold, 40)                                                      \
  X(int32_t, LapFactor, 5)                                                            \
  X(int32_t, FastLapMargin, 200)                                                      \
  X(int32_t, MostPositionsGainedSlot, -1)                                             \
  X(int32_t, QualifyingCarSlot, -1)                                                   \
  X(int32_t, QualifyingValue, -1)                                                     \
  X(QString, WeatherLogName, )                                                        \
  X(bool, DebugMode, false)                                                           \
  X(int32_t, LapsToAverage, 3)                                                        \
  X(int32_t, SectionAverageLaps, 1)                                                   \
  X(QString, PitLane, QStringLiteral("L2"))                                           \
  X(QString, PitInLine, QStringLiteral("PI"))                                         \
  X(QString, PitOutLine, QStringLiteral("PO"))                                        \
  X(QString, BlendLine, QStringLiteral("PO"))                                         \
  X(QString, BlendTrack, )                                                            \
  X(QString, StintStart, )                                                            \
  X(QString, StintEnd, )                                                              \
  X(QString, PitInCommit, QStringLiteral("PIC"))                                      \
  X(int32_t, PitInLineIndex, -1)                                                      \
  X(int32_t, PitOutLineIndex, -1)                                                     \
  X(int32_t, PitLaneSectionIndex, -1)                                                 \
  X(QByteArray, SessionFilter, )                                                      \
  X(bool, NewBestSplit, false)                                                        \
  X(bool, LapCompleted, false)                                                        \
  X(bool, NewBestLap, false)                                                          \
  X(bool, InputFlag, false)                                                           \
  X(bool, UseAlternateSectionNames, false)                                            \
  X(bool, IgnoreInLapSectionTimes, false)                                             \
  X(QString, TrackMapFileName, )                                                      \
  X(bool, UpdateDatabase, true)                                                       \
  X(bool, AbortRestore, false)                                                        \
  X(bool, UseSectionTime, false)                                                      \
  X(bool, EntryOption, true)                                                          \
  X(double, BlueFlagThreshold, 0.25)                                                  \
  X(int32_t, PitStopTime, 0)                                                          \
  X(double, FuelFlowRate, 0)                                                          \
  X(QString, TeamCars, ) /* comma list of team car numbers */                         \
  X(int32_t, ProjectedLapTime, 0)                                                     \
  X(bool, UseIndividualMaxLaps, false)                                                \
  X(TColor, DefaultCarColor, 0)                                                       \
  X(TColor, TeamCarColor, 0)                                                          \
  X(TColor, HighlightColor, 0)                                                        \
  X(TColor, PitColor, 0)                                                              \
  X(bool, ShowMinutes, false)                                                         \
  X(int32_t, LiveSectionDigits, 0)                                                    \
  X(int32_t, ReportDigits, 0)                                                         \
  X(int32_t, PitStopDigits, 0)                                                        \
  X(double, HoldTime, 0)                                                              \
  X(double, DiffThreshold, 0)                                                         \
  X(QString, LogPath, )                                                               \
  X(QString, PlaybackPath, )                                                          \
  X(QString, DatabasePath, )                                                          \
  X(QString, DatabaseLoadPath, )                                                      \
  X(QString, MapPath, )                                                               \
  X(QString, DecoderResultText, )                                                     \
  X(bool, SuppressMessages, false)                                                    \
  X(QString, RunningOrderKey, ) /* never set */                                       \
  X(int32_t, OrderLimit, 0)     /* never set */                                       \
  X(int32_t, AlwaysZero, 0)                                                           \
  X(QString, SideFileDataFolder, ) /* empty: car and class side files are not used */ \
  X(QString, CarNumbersFolder, )   /* empty: no car-number pictures */

// Turns one table row into a declaration: X(int32_t, PitStopRange, 5000) becomes "extern int32_t
// PitStopRange;". The variadic part takes the start-up value and drops it, since an extern
// declaration must not carry one; a row with nothing after its second comma fits as well. The
// semicolon is part of the macro because the rows have none between them. A type with a comma of
// its own, such as a template with two arguments, would be split at that comma and needs an alias
// first, while commas inside QStringLiteral(...) are protected by the quotes and parentheses.
#define TARVIK_DECLARE_MODEL_GLOBAL(Type, Name, ...) extern Type Name;
// Both tables expand into the same namespace, so a name may appear in just one row of the two. A
// row needs a trailing backslash unless it is the last of its table. Initialisers of globals in
// other source files must not read these variables, because C++ sets no order for dynamic
// initialisation across files. PitOutLine and BlendLine both start as "PO" but are separate
// strings: changing one leaves the other alone. TowTimeLines begins and ends with a comma, so a
// search for ",T1," finds T1 and not T1T; an edited value has to keep the outer commas.
TARVIK_MODEL_LIVE_TABLES(TARVIK_DECLARE_MODEL_GLOBAL)
TARVIK_MODEL_SETTINGS(TARVIK_DECLARE_MODEL_GLOBAL)
#undef TARVIK_DECLARE_MODEL_GLOBAL

// The view copy. ViewCompetitors and ViewRunningOrder point at the live Competitors and
// LiveRunningOrder, or at ReplayState's tables while a replay snapshot is shown: a write to a car of
// the view is a write to its source table. ViewSessionInfo is a value copy.
extern ArrayOfCompetitors* ViewCompetitors;
// Has to be switched together with ViewCompetitors, because the Slot in each place of this order
// is an index into that table. With a live order and a replay table, place 1 holding slot 7 would
// show whichever car happens to be seventh-indexed in the replay, and a range check would not
// notice. The pointer addresses the list object and not its elements, so it stays good when the
// list grows or is rebuilt, while a reference to an element does not. It owns nothing and must not
// be deleted. Places count from 1, as in the live order.
extern TArrayOfScoreboard* ViewRunningOrder;
extern TSessionInfo ViewSessionInfo;

// Puts every global above (and the model hooks) back to its start-up value; the view points at the
// live tables again.
void ResetModelGlobals();

}  // namespace tarvik
