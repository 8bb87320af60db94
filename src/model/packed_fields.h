/*
 * Describes the streamed layout of the model's records once, as overloads of PackedFields that
 * hand the fields of a record to a visitor one after another. The visitor decides what happens to
 * a field, such as writing, reading, measuring or comparing it, and picks the action by the
 * field's C++ type. Lists and embedded records arrive as a single field; the visitor goes into
 * them itself, using the PackedRecord concept to recognise records that have a list of their own.
 * The order of the names is the format, so moving, adding or dropping one shifts everything after
 * it.
 */
#pragma once
// The packed layout of the streamed records, field by field: PackedFields(record, visit) calls
// visit(field) for every field of the record in its packed order, unused runs included, so that one
// list serves the snapshot writer, its reader, the size computations and the tests that compare
// records. Fields of our own that come after the packed ones (TSectionTimes.TimeBase,
// TTimeLine.LastCar and LastElapsed) are not listed: they are not streamed.
//
// The C++ type of a field tells its kind in the packed layout:
// - int32_t, TColor (4 bytes), int64_t, double, TDateTime, TObjectBytes (8), bool (1), QChar (2),
//   TUnusedBytes<N> (N): raw bytes;
// - QString: a text; QList<T>: a dynamic array of T; QImage: an object reference (8 bytes);
// - a record with its own PackedFields: an embedded record.
#include <concepts>
#include <type_traits>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// Visits each field in turn.
template <typename Visit, typename... Field>
void EachField(Visit& visit, Field&&... field) {
  (visit(field), ...);
}

// Writes the head of one overload; the braces after it form the body, which uses the names r and
// v. Record may be const or not, so the same list serves a writer with a const record and a reader
// that fills one. The same_as test demands the exact type, which keeps a derived or convertible
// type from being streamed as its base. The visitor is taken by reference and is never copied, so
// it can keep a running size or offset from field to field; a temporary cannot be passed. New
// lists belong above the #undef.
#define TARVIK_PACKED_FIELDS(Type)                         \
  template <typename Record, typename Visit>               \
  requires std::same_as<std::remove_const_t<Record>, Type> \
  void PackedFields(Record& r, Visit& v)

// The comma fold in EachField runs strictly from left to right, so the argument order here is the
// visiting order. TimeBase is not handed to the visitor: a reader leaves it as it was, and a
// comparison made through this list does not notice a difference in it.
TARVIK_PACKED_FIELDS(TSectionTimes) {
  EachField(v, r.SectionIndex, r.Name, r.SectionTime, r.ElapsedTime, r.TOD, r.StartElapsed, r.EndElapsed,
            r.StartDateTime, r.EndDateTime, r.GapOnTrack, r.PriorCar, r.Status, r.TrackStatus, r.Rank,
            r.Passes, r.Passed, r.P2PActive, r.PushToPass, r.P2PUsed, r.Unused101);
}

// The unused bytes of this record lie in three places but are kept in one member, Unused.
// At<offset, length> picks the run for each place, and the runs join without gap or overlap:
// 0+1=1, 1+16=17, 17+8=25 bytes in all. The word "template" is required because the type of r
// depends on a template parameter.
TARVIK_PACKED_FIELDS(TCrossingInfo) {
  EachField(v, r.Number, r.ElapsedTime, r.TOD, r.TrackStatus, r.CrossingStatus, r.LineField, r.Lap,
            r.PriorCar, r.GapOnTrack, r.Unused.template At<0, 1>(), r.OT_Event, r.OT_Remain, r.TimeLine,
            r.Unused.template At<1, 16>(), r.GapToNext, r.Unused.template At<17, 8>(), r.CrossingDateTime);
}

// Unused is cut into four runs here, as in TCrossingInfo: 0+20=20, 20+5=25, 25+8=33, 33+8=41
// bytes. Changing one length means changing the offsets of the runs after it. Sections and
// Crossings are lists, so the streamed size of a lap depends on its content and cannot be taken as
// a constant.
TARVIK_PACKED_FIELDS(TLapTimes) {
  EachField(v, r.Rank, r.ClassPosition, r.Lap, r.LapTime, r.ElapsedTime, r.TOD, r.TimeBLeader, r.TimeBPrec,
            r.Passes, r.Passed, r.LapStatus, r.TrackStatus, r.Driver, r.GapOnTrack, r.MinimumGap,
            r.MinGapOnStraights, r.PriorCar, r.MinimumGapCar, r.LeaderLap, r.ClassLeaderLap,
            r.Unused.template At<0, 20>(), r.FuelUsed, r.FuelTotal, r.TireType, r.OT_Event, r.PushToPass,
            r.P2PUsed, r.P2PUsedFlag, r.Unused.template At<20, 5>(), r.TrackTemp, r.AmbTemp, r.Humidity,
            r.Pressure, r.WindSpeed, r.WindDirection, r.Unused.template At<25, 8>(), r.WindChill, r.RainToday,
            r.RainYesterday, r.Unused.template At<33, 8>(), r.DewPoint, r.HeatIndex, r.Sections, r.Crossings,
            r.LapObject, r.LapChartValue);
}

// Unused runs may open and close a record, as Unused0 and Unused80 do here. The opening one has to
// be visited before DriverID, or every later field would be read from the wrong place.
TARVIK_PACKED_FIELDS(TTeamDriver) {
  EachField(v, r.Unused0, r.DriverID, r.FirstName, r.SpareText1, r.LastName, r.SpareText2, r.DisplayName,
            r.Hometown, r.Nationality, r.Grade, r.FastLapTime, r.FastLap, r.Unused80);
}

// The spare text at the end is listed although it carries no named meaning: a reader that skipped
// it would take its bytes for the start of whatever follows the stint.
TARVIK_PACKED_FIELDS(TStint) {
  EachField(v, r.SessionCode, r.Number, r.TransponderID, r.DriverName, r.StartLap, r.EndLap, r.StartTOD,
            r.EndTOD, r.StartTime, r.EndTime, r.Duration, r.TireType, r.StartRank, r.EndRank, r.GreenLaps,
            r.OtherLaps, r.FastestLap, r.AverageLap, r.AverageGreenLap, r.AverageOtherLap, r.FastestLapTime,
            r.SpareText2);
}

// The UnsetValue, Spare and Unused members are visited in place like the named ones, so what was
// read into them is there to be written back. They break up the named fields in many spots, which
// is why the list cannot be shortened to the fields in use.
TARVIK_PACKED_FIELDS(TTelemetryData) {
  EachField(v, r.CrossingFlag, r.TelemetryTime, r.Unused9, r.UnsetValue29, r.Unused37, r.UnsetValue45,
            r.UnsetValue53, r.Unused61, r.SpareText1, r.SpareText2, r.SpareText3, r.SpareText4, r.Unused197,
            r.P2PRemaining, r.Unused213, r.Biometric1, r.Biometric2, r.Biometric3, r.Biometric4, r.Biometric5,
            r.Biometric6, r.Biometric7, r.Unused277, r.TireText, r.P2PEvent, r.P2PActive, r.StateCode,
            r.Unused306, r.LastLineDistance, r.LastLineTime, r.Unused330, r.SectionPaceRatio, r.Unused346,
            r.SectionIndex, r.TimeLineIndex, r.TrackTimeLineIndex, r.LastLine, r.LastLineStatus,
            r.LastLineTOD, r.Unused386, r.SpareText5, r.Unused526);
}

// Despite its name this is a record and not a plain list: Number and an unused run come before
// Entries. It therefore satisfies PackedRecord and has to be handled as an embedded record.
TARVIK_PACKED_FIELDS(ArrayOfTelemetryData) { EachField(v, r.Number, r.Unused8, r.Entries); }

// LapTimes reaches the visitor as one list, and its laps hold lists of sections and crossings in
// turn, so a visitor that needs the whole car has to descend through three levels. Several names
// recur in TLapTimes, among them Rank, LapTime and TrackStatus; those are separate values with
// their own place in the layout.
TARVIK_PACKED_FIELDS(TCompetitorInfo) {
  EachField(v, r.Number, r.CarNo, r.TransponderID, r.Unused20, r.LapMessageKey, r.FirstName, r.LastName,
            r.EntryListText, r.LapStatus, r.Make, r.Driver, r.TeamDrivers, r.ClassNr, r.Rank, r.PrevRank,
            r.Laps, r.FastLap, r.SecondFastLap, r.TrackPosition, r.GapOnTrack, r.MinimumGap,
            r.MinGapOnStraights, r.TrackGap2Us, r.Unused132, r.LapsToGo, r.ElapsedTime, r.LapTime, r.FastTime,
            r.SecondFastTime, r.TOD, r.LapsLed, r.StartPosition, r.PitStops, r.LastPitLap, r.TireChangeLap,
            r.NTFTime, r.NTFLap, r.NTR, r.AverageLapTime, r.RollAvg, r.OverrideAvgLapTime, r.TimeBLeader,
            r.TimeBPrec, r.Status, r.Gap2UsText, r.LapsBLeader, r.LapsBPrec, r.TimeBLeaderValue,
            r.TimeBPrecValue, r.SpareText1, r.GapOnTrackText, r.PriorCar, r.MinimumGapCar, r.LastSpeed,
            r.BestSpeed, r.Pace, r.ClassPosition, r.ClassLapsDown, r.Unused364, r.MapHighlight, r.TrackStatus,
            r.Points, r.UnshownPTS, r.EntrantPTS, r.ChassisPTS, r.EnginePTS, r.OnTrack, r.Unused411,
            r.SpareText2, r.HomeTown, r.Chassis, r.Aero, r.Engine, r.Tires, r.Nation, r.Sponsor, r.TeamName,
            r.Class, r.SpareText3, r.Rookie, r.Unused508, r.OverallBestTime, r.Unused526, r.PrevBestTime,
            r.OverallSecondBestTime, r.QRank, r.OverallRank, r.OverallBestLap, r.RollingAvgLap, r.Unused566,
            r.CLSDiff, r.CLSGap, r.Unused586, r.EntryFields, r.Unused622, r.PitOrderKey, r.Unused662,
            r.GreenFlagStops, r.PushToPass, r.Marker, r.LapTimes, r.SortedLaps, r.PitStopTimes, r.FastLapData,
            r.FastLapDelta, r.OptimalLap, r.OptimalLapDelta, r.OptimalVsSessionBest, r.RollingLap,
            r.RollingLapDelta, r.LastGreenLap, r.LastLapL3, r.LastLapL4, r.NTFLapData, r.Selected,
            r.FuelEconomyGreen, r.FuelEconomyYellow, r.FuelCapacity, r.PitWindowLaps, r.LineChartRow,
            r.CurrentLap, r.Unused4257, r.CarColor, r.PenColor, r.CarNumberImage, r.GraphColor, r.GraphShape,
            r.GraphSize, r.GraphWidth, r.StintStartTime, r.Unused4294, r.Stints, r.LapStartTime,
            r.SectionStartTime, r.TimeIntoLap, r.LinePosition, r.LastLapRank, r.Unused4342, r.YPosition,
            r.LineDeltaToRef, r.LineDeltaToBest, r.LineDeltaToSections, r.ProjectedLapTime,
            r.ProjectedBestTime, r.ProjectedQTotal, r.ProjectedPosition, r.LinePositionRank,
            r.ProjectedClassPosition, r.RollingLapTime, r.SpareText4, r.QLaps, r.QLapTimes, r.QTime,
            r.QStatus, r.QAttempt, r.QFlag, r.QDay, r.QualID, r.TireType, r.OT_Event, r.OT_Status, r.Passes,
            r.QExtra, r.BestPosition, r.WorstPosition, r.LineCrossingStatus, r.LineValue, r.Telemetry,
            r.Unused5066, r.SpareTelemetry, r.SpareObject1, r.SpareObject2, r.SpareLap1, r.ReferenceLap,
            r.SpareLap2, r.SpareLap3, r.Unused6946, r.SpareText5, r.Unused6978, r.DriverIndex, r.Unused6986);
}

// The order differs from similar groups in other records, so a block cannot be copied between
// lists: AmbientTemp comes before TrackTemp here, while TLapTimes has TrackTemp first, and
// Unused403 separates WindChill from DewPoint.
TARVIK_PACKED_FIELDS(TSessionInfo) {
  EachField(v, r.SessionTitle, r.LapsToGo, r.SessionCode, r.TimeToGoText, r.TODText, r.ElapsedText,
            r.TrackStatus, r.PreviousTrackStatus, r.SpareText1, r.EventName, r.EventShortName, r.TrackName,
            r.Series, r.RunName, r.RunType, r.SessionStatus, r.RunNr, r.LeaderLap, r.TotalLaps, r.NumYellows,
            r.SpareCounter1, r.SpareCounter2, r.LeadChanges, r.Unused152, r.RunID, r.ElapsedTime, r.TimeToGo,
            r.SessionLength, r.TrackLength, r.AverageSpeed, r.QLaps, r.StartDate, r.StartTime,
            r.StartDateTime, r.TOD, r.ElapsedOffset, r.Unused232, r.GreenTime, r.YellowTime, r.RedTime,
            r.GreenLaps, r.YellowLaps, r.Unused265, r.FlagStartTime, r.PitLaps, r.RunPitLaps, r.Leader,
            r.TrackState, r.SessionID, r.Unused299, r.EventID, r.Unused307, r.TimeFactor, r.TimeDigits,
            r.PaceLaps, r.TODTime, r.TODOffset, r.SorvikTODOffset, r.ProjectedLapsToGo, r.HeartbeatField,
            r.AmbientTemp, r.TrackTemp, r.Humidity, r.Pressure, r.WindSpeed, r.WindDirection, r.WindChill,
            r.Unused403, r.DewPoint, r.HeatIndex, r.WeatherTime, r.NonTowFastCar, r.NonTowFastTime, r.Metric,
            r.ProjectedFinishTime, r.Unused468, r.SpareLap1, r.SpareLap2, r.CombineQ, r.TotalPasses,
            r.ValuePairs, r.LineChartCounter, r.Unused1125, r.WarningThreshold, r.AlertThreshold,
            r.LastCarSlot, r.FirstCarSlot, r.Unused1153);
}

// Start and End are separate from StartDistance and EndDistance: they name the lines that bound
// the section, and the pass counting compares End with a line's name.
TARVIK_PACKED_FIELDS(TSectionData) {
  EachField(v, r.Name, r.Alias, r.Length, r.StartDistance, r.EndDistance, r.Start, r.End, r.SpareInt1, r.X,
            r.Y, r.Active, r.SectionType, r.SpareText1, r.SpareText2, r.SpareInt2, r.SpareInt3, r.SpareValue);
}

// LastCar and LastElapsed stay outside the visit, so a reader does not restore them and they keep
// whatever the record held before.
TARVIK_PACKED_FIELDS(TTimeLine) {
  EachField(v, r.Name, r.TrackTimeLine, r.Distance, r.HasTrackTimeLine, r.Active, r.CrossingCount,
            r.LastCrossingElapsed, r.SpareText1, r.MissCount, r.TrackTemp, r.TrackTempTime, r.TempLocation_X,
            r.TempLocation_Y, r.PemmickLoopIndex, r.PemmickLoopName, r.LastCrossingTime);
}

// SectionList and TimeLines are lists with their own element records. The length of SectionList
// also matters outside the stream: the pass counting sizes a lap's Sections by it and uses the
// same index in both.
TARVIK_PACKED_FIELDS(TTrackData) {
  EachField(v, r.Unused0, r.SpareText1, r.SessionCode, r.TrackName, r.Venue, r.TrackLength, r.MapLapLength,
            r.Sections, r.LSections, r.TSections, r.SSections, r.SaveCounter, r.ControlLine,
            r.ControlLineIndex, r.PitControlLine, r.PitControlLineIndex, r.StartLine, r.StartLineIndex,
            r.MinimumLapTime, r.OutLap, r.InLap, r.SpareText2, r.OutLapIndex, r.InLapIndex, r.Unused150,
            r.CustomDefined, r.Unused155, r.SameControlLine, r.Complete, r.Oval, r.TrackDefinitionText,
            r.TrackTimeLineText, r.SectionList, r.TimedSections, r.SpareSections1, r.SpareSections2,
            r.ImportSections, r.TimeLines);
}

// Green and yellow each have a time and a lap count side by side, red has a time alone.
// TSessionInfo groups the three times first and the laps after them, so the two lists are not
// interchangeable.
TARVIK_PACKED_FIELDS(TFlagInfo) {
  EachField(v, r.FlagNumber, r.TrackStatus, r.Unused12, r.StartElapsed, r.Leader, r.LeaderLap, r.GreenTime,
            r.GreenLaps, r.YellowTime, r.YellowLaps, r.RedTime, r.NumYellows, r.LeadChanges, r.AverageSpeed,
            r.Unused72, r.SpareText1);
}

#undef TARVIK_PACKED_FIELDS

// A type whose fields are listed above (an embedded record or an element of a record array).
struct AnyFieldVisit {
  // Field is deduced as a const type for a const record, so this one visitor fits both kinds. It
  // exists to give the concept below a visitor type and does no work.
  template <typename Field>
  void operator()(Field&) {}
};
// A visitor can branch on this at compile time to choose between descending into a field and
// treating it as a plain value. For int32_t, QString or a QList no overload's constraint holds, so
// the answer is false. A record's list has to be declared before the concept is first asked about
// it, since the answer for a type must not change within a program.
template <typename T>
concept PackedRecord = requires(T& record, AnyFieldVisit& visit) {
  // Only checks that the call would compile; nothing is visited.
  PackedFields(record, visit);
};

}  // namespace tarvik
