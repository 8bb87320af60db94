// The field lists of the model's records for ModelDump. Pictures, object handles and the unused byte
// runs of the packed layout carry no decoded result and are left out.
#include "model/competitor_registry.h"
#include "model_dump.h"

namespace tarvik {
namespace {

// A timing line's entry as the whole crossing it names: the crossing in the car's lap as it was
// filed, before the lap's copy took the car's track position.
TCrossingInfo FiledCrossing(const TLineCrossingLists& lists, qsizetype d, const TLineCrossingEntry& entry) {
  // Stays blank when the car, the lap or the line's place in the lap is not found. The result then
  // still carries the number, lap and elapsed time set at the end, so the entry does not drop out
  // of the picture.
  TCrossingInfo crossing;
  // entry.Car is a position in the lists' own CarNumbers, not a competitor slot; the car number is
  // the link between the two. at() requires a position inside the list.
  const QString& number = lists.CarNumbers.at(entry.Car);
  const int32_t slot = FindCompetitor(number);
  // A slot below 0 means the car was not found. The lap is held against both ends before it serves
  // as an index: with 12 laps, 0 to 11 are looked up, while -1 and 12 leave the crossing blank.
  if (slot >= 0 && entry.Lap >= 0 && entry.Lap < Competitors.at(slot).LapTimes.size()) {
    const QList<TCrossingInfo>& crossings = Competitors.at(slot).LapTimes.at(entry.Lap).Crossings;
    // The timing line's position d is also the index into the lap's crossings. A lap with three
    // crossings has entries 0 to 2, so for d = 3 nothing is copied.
    if (d < crossings.size()) crossing = crossings.at(d);
  }
  // The entry's own values win over the lap's copy: if the lap holds an elapsed time of 5000 and
  // the entry 4990, 4990 is pictured. Setting them after the copy is what makes this work.
  crossing.Number = number;
  crossing.Lap = entry.Lap;
  crossing.ElapsedTime = entry.ElapsedTime;
  // Drops whatever the lap's copy held. Write leaves out a zero, so a filed crossing has no
  // GapToNext line.
  crossing.GapToNext = 0;
  return crossing;
}

}  // namespace

// Builds the path from the field's own name and lets the field's type choose the Write overload:
// under a path of order[2], a Slot of 7 becomes order[2].Slot=7. It needs locals named path and r,
// as the Record bodies below have. Moving or renaming a field changes the picture, because the
// lists set the order of the lines and the names are part of them. A field missing from its list
// still compiles but is not pictured, so a new one must be added by hand.
#define TARVIK_DUMP_FIELD(name) Write(path + QStringLiteral("." #name), r.name)

// No heading line is written for a record, so a section whose fields are all zero or empty shows
// only in the size of the list that holds it. In a list of two sections where only the second has
// a value, a Rank of 4, the lines are path.size=2 and path[1].Rank=4.
void ModelDump::Record(const QString& path, const TSectionTimes& r) {
  TARVIK_DUMP_FIELD(SectionIndex);
  TARVIK_DUMP_FIELD(Name);
  TARVIK_DUMP_FIELD(SectionTime);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(StartElapsed);
  TARVIK_DUMP_FIELD(EndElapsed);
  TARVIK_DUMP_FIELD(StartDateTime);
  TARVIK_DUMP_FIELD(EndDateTime);
  TARVIK_DUMP_FIELD(GapOnTrack);
  TARVIK_DUMP_FIELD(PriorCar);
  TARVIK_DUMP_FIELD(Status);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(Rank);
  TARVIK_DUMP_FIELD(Passes);
  TARVIK_DUMP_FIELD(Passed);
  TARVIK_DUMP_FIELD(P2PActive);
  TARVIK_DUMP_FIELD(PushToPass);
  TARVIK_DUMP_FIELD(P2PUsed);
  TARVIK_DUMP_FIELD(TimeBase);
}

// This list serves both the crossings stored in a lap and those that FiledCrossing rebuilds for
// the timing lines. A field added here appears in both, and the rebuilt crossing takes its value
// from the lap's copy unless FiledCrossing sets it.
void ModelDump::Record(const QString& path, const TCrossingInfo& r) {
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(CrossingStatus);
  TARVIK_DUMP_FIELD(LineField);
  TARVIK_DUMP_FIELD(Lap);
  TARVIK_DUMP_FIELD(PriorCar);
  TARVIK_DUMP_FIELD(GapOnTrack);
  TARVIK_DUMP_FIELD(OT_Event);
  TARVIK_DUMP_FIELD(OT_Remain);
  TARVIK_DUMP_FIELD(TimeLine);
  TARVIK_DUMP_FIELD(GapToNext);
  TARVIK_DUMP_FIELD(CrossingDateTime);
}

// A number that is zero leaves no line, so a line found in only one of two pictures can mean that
// the field went to or from zero, empty or false.
void ModelDump::Record(const QString& path, const TLapTimes& r) {
  TARVIK_DUMP_FIELD(Rank);
  TARVIK_DUMP_FIELD(ClassPosition);
  TARVIK_DUMP_FIELD(Lap);
  TARVIK_DUMP_FIELD(LapTime);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(TimeBLeader);
  TARVIK_DUMP_FIELD(TimeBPrec);
  TARVIK_DUMP_FIELD(Passes);
  TARVIK_DUMP_FIELD(Passed);
  TARVIK_DUMP_FIELD(LapStatus);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(Driver);
  TARVIK_DUMP_FIELD(GapOnTrack);
  TARVIK_DUMP_FIELD(MinimumGap);
  TARVIK_DUMP_FIELD(MinGapOnStraights);
  TARVIK_DUMP_FIELD(PriorCar);
  TARVIK_DUMP_FIELD(MinimumGapCar);
  TARVIK_DUMP_FIELD(LeaderLap);
  TARVIK_DUMP_FIELD(ClassLeaderLap);
  TARVIK_DUMP_FIELD(FuelUsed);
  TARVIK_DUMP_FIELD(FuelTotal);
  TARVIK_DUMP_FIELD(TireType);
  TARVIK_DUMP_FIELD(OT_Event);
  TARVIK_DUMP_FIELD(PushToPass);
  TARVIK_DUMP_FIELD(P2PUsed);
  TARVIK_DUMP_FIELD(P2PUsedFlag);
  TARVIK_DUMP_FIELD(TrackTemp);
  TARVIK_DUMP_FIELD(AmbTemp);
  TARVIK_DUMP_FIELD(Humidity);
  TARVIK_DUMP_FIELD(Pressure);
  TARVIK_DUMP_FIELD(WindSpeed);
  TARVIK_DUMP_FIELD(WindDirection);
  TARVIK_DUMP_FIELD(WindChill);
  TARVIK_DUMP_FIELD(RainToday);
  TARVIK_DUMP_FIELD(RainYesterday);
  TARVIK_DUMP_FIELD(DewPoint);
  TARVIK_DUMP_FIELD(HeatIndex);
  TARVIK_DUMP_FIELD(Sections);
  // The list writes its size before its entries, even when it is empty. Crossings.size=0 therefore
  // tells a lap without crossings from one whose crossings are there but blank.
  TARVIK_DUMP_FIELD(Crossings);
  TARVIK_DUMP_FIELD(LapChartValue);
}

// Spare fields are listed like the others. While empty they add no line, and should a decode start
// to fill one, the new line shows it.
void ModelDump::Record(const QString& path, const TTeamDriver& r) {
  TARVIK_DUMP_FIELD(DriverID);
  TARVIK_DUMP_FIELD(FirstName);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(LastName);
  TARVIK_DUMP_FIELD(SpareText2);
  TARVIK_DUMP_FIELD(DisplayName);
  TARVIK_DUMP_FIELD(Hometown);
  TARVIK_DUMP_FIELD(Nationality);
  TARVIK_DUMP_FIELD(Grade);
  TARVIK_DUMP_FIELD(FastLapTime);
  TARVIK_DUMP_FIELD(FastLap);
}

// The catch-all Write template takes a field's exact type before any conversion is tried. A type
// with neither a Write nor a Record overload of its own, such as float, therefore stops the
// compile instead of being converted and written in another form.
void ModelDump::Record(const QString& path, const TStint& r) {
  TARVIK_DUMP_FIELD(SessionCode);
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(TransponderID);
  TARVIK_DUMP_FIELD(DriverName);
  TARVIK_DUMP_FIELD(StartLap);
  TARVIK_DUMP_FIELD(EndLap);
  TARVIK_DUMP_FIELD(StartTOD);
  TARVIK_DUMP_FIELD(EndTOD);
  TARVIK_DUMP_FIELD(StartTime);
  TARVIK_DUMP_FIELD(EndTime);
  TARVIK_DUMP_FIELD(Duration);
  TARVIK_DUMP_FIELD(TireType);
  TARVIK_DUMP_FIELD(StartRank);
  TARVIK_DUMP_FIELD(EndRank);
  TARVIK_DUMP_FIELD(GreenLaps);
  TARVIK_DUMP_FIELD(OtherLaps);
  TARVIK_DUMP_FIELD(FastestLap);
  TARVIK_DUMP_FIELD(AverageLap);
  TARVIK_DUMP_FIELD(AverageGreenLap);
  TARVIK_DUMP_FIELD(AverageOtherLap);
  TARVIK_DUMP_FIELD(FastestLapTime);
  TARVIK_DUMP_FIELD(SpareText2);
}

void ModelDump::Record(const QString& path, const TTelemetryData& r) {
  TARVIK_DUMP_FIELD(CrossingFlag);
  TARVIK_DUMP_FIELD(TelemetryTime);
  TARVIK_DUMP_FIELD(UnsetValue29);
  TARVIK_DUMP_FIELD(UnsetValue45);
  TARVIK_DUMP_FIELD(UnsetValue53);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(SpareText2);
  TARVIK_DUMP_FIELD(SpareText3);
  TARVIK_DUMP_FIELD(SpareText4);
  TARVIK_DUMP_FIELD(P2PRemaining);
  TARVIK_DUMP_FIELD(Biometric1);
  TARVIK_DUMP_FIELD(Biometric2);
  TARVIK_DUMP_FIELD(Biometric3);
  TARVIK_DUMP_FIELD(Biometric4);
  TARVIK_DUMP_FIELD(Biometric5);
  TARVIK_DUMP_FIELD(Biometric6);
  TARVIK_DUMP_FIELD(Biometric7);
  TARVIK_DUMP_FIELD(TireText);
  TARVIK_DUMP_FIELD(P2PEvent);
  TARVIK_DUMP_FIELD(P2PActive);
  TARVIK_DUMP_FIELD(StateCode);
  TARVIK_DUMP_FIELD(LastLineDistance);
  TARVIK_DUMP_FIELD(LastLineTime);
  TARVIK_DUMP_FIELD(SectionPaceRatio);
  TARVIK_DUMP_FIELD(SectionIndex);
  TARVIK_DUMP_FIELD(TimeLineIndex);
  TARVIK_DUMP_FIELD(TrackTimeLineIndex);
  TARVIK_DUMP_FIELD(LastLineStatus);
  TARVIK_DUMP_FIELD(LastLineTOD);
  TARVIK_DUMP_FIELD(SpareText5);
}

// Despite its name this is a record with a list inside, not a list itself, so the path gains
// .Entries before the index: path.Entries.size=2, then the fields of path.Entries[0].
void ModelDump::Record(const QString& path, const ArrayOfTelemetryData& r) {
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(Entries);
}

// The longest paths run through this record, because each level adds its own part.
// Competitors[4].LapTimes[12].Crossings[3].ElapsedTime=81234 goes through a car, a lap and a
// crossing; the indexes count from 0, so this is the fifth car, its thirteenth lap entry and the
// fourth crossing in it.
void ModelDump::Record(const QString& path, const TCompetitorInfo& r) {
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(CarNo);
  TARVIK_DUMP_FIELD(TransponderID);
  TARVIK_DUMP_FIELD(LapMessageKey);
  TARVIK_DUMP_FIELD(FirstName);
  TARVIK_DUMP_FIELD(LastName);
  TARVIK_DUMP_FIELD(EntryListText);
  TARVIK_DUMP_FIELD(LapStatus);
  TARVIK_DUMP_FIELD(Make);
  TARVIK_DUMP_FIELD(Driver);
  TARVIK_DUMP_FIELD(TeamDrivers);
  TARVIK_DUMP_FIELD(ClassNr);
  TARVIK_DUMP_FIELD(Rank);
  TARVIK_DUMP_FIELD(PrevRank);
  TARVIK_DUMP_FIELD(Laps);
  TARVIK_DUMP_FIELD(FastLap);
  TARVIK_DUMP_FIELD(SecondFastLap);
  TARVIK_DUMP_FIELD(TrackPosition);
  TARVIK_DUMP_FIELD(GapOnTrack);
  TARVIK_DUMP_FIELD(MinimumGap);
  TARVIK_DUMP_FIELD(MinGapOnStraights);
  TARVIK_DUMP_FIELD(TrackGap2Us);
  TARVIK_DUMP_FIELD(LapsToGo);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(LapTime);
  TARVIK_DUMP_FIELD(FastTime);
  TARVIK_DUMP_FIELD(SecondFastTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(LapsLed);
  TARVIK_DUMP_FIELD(StartPosition);
  TARVIK_DUMP_FIELD(PitStops);
  TARVIK_DUMP_FIELD(LastPitLap);
  TARVIK_DUMP_FIELD(TireChangeLap);
  TARVIK_DUMP_FIELD(NTFTime);
  TARVIK_DUMP_FIELD(NTFLap);
  TARVIK_DUMP_FIELD(NTR);
  TARVIK_DUMP_FIELD(AverageLapTime);
  TARVIK_DUMP_FIELD(RollAvg);
  TARVIK_DUMP_FIELD(OverrideAvgLapTime);
  TARVIK_DUMP_FIELD(TimeBLeader);
  TARVIK_DUMP_FIELD(TimeBPrec);
  TARVIK_DUMP_FIELD(Status);
  TARVIK_DUMP_FIELD(Gap2UsText);
  TARVIK_DUMP_FIELD(LapsBLeader);
  TARVIK_DUMP_FIELD(LapsBPrec);
  TARVIK_DUMP_FIELD(TimeBLeaderValue);
  TARVIK_DUMP_FIELD(TimeBPrecValue);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(GapOnTrackText);
  TARVIK_DUMP_FIELD(PriorCar);
  TARVIK_DUMP_FIELD(MinimumGapCar);
  TARVIK_DUMP_FIELD(LastSpeed);
  TARVIK_DUMP_FIELD(BestSpeed);
  TARVIK_DUMP_FIELD(Pace);
  TARVIK_DUMP_FIELD(ClassPosition);
  TARVIK_DUMP_FIELD(ClassLapsDown);
  TARVIK_DUMP_FIELD(MapHighlight);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(Points);
  TARVIK_DUMP_FIELD(UnshownPTS);
  TARVIK_DUMP_FIELD(EntrantPTS);
  TARVIK_DUMP_FIELD(ChassisPTS);
  TARVIK_DUMP_FIELD(EnginePTS);
  TARVIK_DUMP_FIELD(OnTrack);
  TARVIK_DUMP_FIELD(SpareText2);
  TARVIK_DUMP_FIELD(HomeTown);
  TARVIK_DUMP_FIELD(Chassis);
  TARVIK_DUMP_FIELD(Aero);
  TARVIK_DUMP_FIELD(Engine);
  TARVIK_DUMP_FIELD(Tires);
  TARVIK_DUMP_FIELD(Nation);
  TARVIK_DUMP_FIELD(Sponsor);
  TARVIK_DUMP_FIELD(TeamName);
  TARVIK_DUMP_FIELD(Class);
  TARVIK_DUMP_FIELD(SpareText3);
  TARVIK_DUMP_FIELD(Rookie);
  TARVIK_DUMP_FIELD(OverallBestTime);
  TARVIK_DUMP_FIELD(PrevBestTime);
  TARVIK_DUMP_FIELD(OverallSecondBestTime);
  TARVIK_DUMP_FIELD(QRank);
  TARVIK_DUMP_FIELD(OverallRank);
  TARVIK_DUMP_FIELD(OverallBestLap);
  TARVIK_DUMP_FIELD(RollingAvgLap);
  TARVIK_DUMP_FIELD(CLSDiff);
  TARVIK_DUMP_FIELD(CLSGap);
  TARVIK_DUMP_FIELD(EntryFields);
  TARVIK_DUMP_FIELD(PitOrderKey);
  TARVIK_DUMP_FIELD(GreenFlagStops);
  TARVIK_DUMP_FIELD(PushToPass);
  TARVIK_DUMP_FIELD(Marker);
  TARVIK_DUMP_FIELD(LapTimes);
  // Written on its own beside LapTimes, so a change in the sorting alone alters the picture even
  // when no lap has changed.
  TARVIK_DUMP_FIELD(SortedLaps);
  TARVIK_DUMP_FIELD(PitStopTimes);
  TARVIK_DUMP_FIELD(FastLapData);
  TARVIK_DUMP_FIELD(FastLapDelta);
  TARVIK_DUMP_FIELD(OptimalLap);
  TARVIK_DUMP_FIELD(OptimalLapDelta);
  TARVIK_DUMP_FIELD(OptimalVsSessionBest);
  TARVIK_DUMP_FIELD(RollingLap);
  TARVIK_DUMP_FIELD(RollingLapDelta);
  TARVIK_DUMP_FIELD(LastGreenLap);
  TARVIK_DUMP_FIELD(LastLapL3);
  TARVIK_DUMP_FIELD(LastLapL4);
  TARVIK_DUMP_FIELD(NTFLapData);
  TARVIK_DUMP_FIELD(Selected);
  TARVIK_DUMP_FIELD(FuelEconomyGreen);
  TARVIK_DUMP_FIELD(FuelEconomyYellow);
  TARVIK_DUMP_FIELD(FuelCapacity);
  TARVIK_DUMP_FIELD(PitWindowLaps);
  TARVIK_DUMP_FIELD(LineChartRow);
  TARVIK_DUMP_FIELD(CurrentLap);
  TARVIK_DUMP_FIELD(CarColor);
  TARVIK_DUMP_FIELD(PenColor);
  TARVIK_DUMP_FIELD(GraphColor);
  TARVIK_DUMP_FIELD(GraphShape);
  TARVIK_DUMP_FIELD(GraphSize);
  TARVIK_DUMP_FIELD(GraphWidth);
  TARVIK_DUMP_FIELD(StintStartTime);
  TARVIK_DUMP_FIELD(Stints);
  TARVIK_DUMP_FIELD(LapStartTime);
  TARVIK_DUMP_FIELD(SectionStartTime);
  TARVIK_DUMP_FIELD(TimeIntoLap);
  TARVIK_DUMP_FIELD(LinePosition);
  TARVIK_DUMP_FIELD(LastLapRank);
  TARVIK_DUMP_FIELD(YPosition);
  TARVIK_DUMP_FIELD(LineDeltaToRef);
  TARVIK_DUMP_FIELD(LineDeltaToBest);
  TARVIK_DUMP_FIELD(LineDeltaToSections);
  TARVIK_DUMP_FIELD(ProjectedLapTime);
  TARVIK_DUMP_FIELD(ProjectedBestTime);
  TARVIK_DUMP_FIELD(ProjectedQTotal);
  TARVIK_DUMP_FIELD(ProjectedPosition);
  TARVIK_DUMP_FIELD(LinePositionRank);
  TARVIK_DUMP_FIELD(ProjectedClassPosition);
  TARVIK_DUMP_FIELD(RollingLapTime);
  TARVIK_DUMP_FIELD(SpareText4);
  TARVIK_DUMP_FIELD(QLaps);
  TARVIK_DUMP_FIELD(QLapTimes);
  TARVIK_DUMP_FIELD(QTime);
  TARVIK_DUMP_FIELD(QStatus);
  TARVIK_DUMP_FIELD(QAttempt);
  TARVIK_DUMP_FIELD(QFlag);
  TARVIK_DUMP_FIELD(QDay);
  TARVIK_DUMP_FIELD(QualID);
  TARVIK_DUMP_FIELD(TireType);
  TARVIK_DUMP_FIELD(OT_Event);
  TARVIK_DUMP_FIELD(OT_Status);
  TARVIK_DUMP_FIELD(Passes);
  TARVIK_DUMP_FIELD(QExtra);
  TARVIK_DUMP_FIELD(BestPosition);
  TARVIK_DUMP_FIELD(WorstPosition);
  TARVIK_DUMP_FIELD(LineCrossingStatus);
  TARVIK_DUMP_FIELD(LineValue);
  TARVIK_DUMP_FIELD(Telemetry);
  TARVIK_DUMP_FIELD(SpareTelemetry);
  TARVIK_DUMP_FIELD(SpareLap1);
  TARVIK_DUMP_FIELD(ReferenceLap);
  TARVIK_DUMP_FIELD(SpareLap2);
  TARVIK_DUMP_FIELD(SpareLap3);
  TARVIK_DUMP_FIELD(SpareText5);
  TARVIK_DUMP_FIELD(DriverIndex);
}

void ModelDump::Record(const QString& path, const TLapInfo& r) {
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(LapStatus);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(ChartValue);
}

// When the TLineCrossingLists overload fills this record, the names do not fit the content: Number
// holds the timing line and SpareText1 that line's LastNumber.
void ModelDump::Record(const QString& path, const TLineCrossings& r) {
  TARVIK_DUMP_FIELD(Number);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(Crossings);
}

void ModelDump::Record(const QString& path, const TLapDetails& r) {
  TARVIK_DUMP_FIELD(Lap);
  TARVIK_DUMP_FIELD(LineCrossings);
}

// Pictured as lists of whole crossings, one TLineCrossings per line.
void ModelDump::Record(const QString& path, const TLineCrossingLists& r) {
  // The stored form refers to cars by their position in CarNumbers. Expanding each entry makes the
  // picture independent of those positions: if one decode has car 12 at position 0 and another at
  // position 3, the pictured Number is 12 in both.
  QList<TLineCrossings> lines;
  for (qsizetype d = 0; d < r.Lines.size(); ++d) {
    const TTimeLineCrossings& line = r.Lines.at(d);
    // The reference points into lines, and the next emplace_back may move the elements, so it must
    // not be kept beyond this round of the loop.
    TLineCrossings& pictured = lines.emplace_back();
    pictured.Number = line.TimeLine;
    pictured.SpareText1 = line.LastNumber;
    for (const TLineCrossingEntry& entry : line.Crossings)
      pictured.Crossings.append(FiledCrossing(r, d, entry));
  }
  // The list overload adds the index straight to the path, with no .Lines part. Two timing lines,
  // the first with one crossing, give path.size=2, then the fields of path[0] with
  // path[0].Crossings.size=1 and the crossing itself, then path[1].
  Write(path, lines);
}

// The two fields are written apart, so a pair with an empty value leaves just its name line. Pairs
// are told apart by their index in the list, not by name.
void ModelDump::Record(const QString& path, const TValuePair& r) {
  TARVIK_DUMP_FIELD(Name);
  TARVIK_DUMP_FIELD(Value);
}

void ModelDump::Record(const QString& path, const TSessionInfo& r) {
  TARVIK_DUMP_FIELD(SessionTitle);
  TARVIK_DUMP_FIELD(LapsToGo);
  TARVIK_DUMP_FIELD(SessionCode);
  TARVIK_DUMP_FIELD(TimeToGoText);
  TARVIK_DUMP_FIELD(TODText);
  TARVIK_DUMP_FIELD(ElapsedText);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(PreviousTrackStatus);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(EventName);
  TARVIK_DUMP_FIELD(EventShortName);
  TARVIK_DUMP_FIELD(TrackName);
  TARVIK_DUMP_FIELD(Series);
  TARVIK_DUMP_FIELD(RunName);
  TARVIK_DUMP_FIELD(RunType);
  TARVIK_DUMP_FIELD(SessionStatus);
  TARVIK_DUMP_FIELD(RunNr);
  TARVIK_DUMP_FIELD(LeaderLap);
  TARVIK_DUMP_FIELD(TotalLaps);
  TARVIK_DUMP_FIELD(NumYellows);
  TARVIK_DUMP_FIELD(SpareCounter1);
  TARVIK_DUMP_FIELD(SpareCounter2);
  TARVIK_DUMP_FIELD(LeadChanges);
  TARVIK_DUMP_FIELD(RunID);
  TARVIK_DUMP_FIELD(ElapsedTime);
  TARVIK_DUMP_FIELD(TimeToGo);
  TARVIK_DUMP_FIELD(SessionLength);
  TARVIK_DUMP_FIELD(TrackLength);
  TARVIK_DUMP_FIELD(AverageSpeed);
  TARVIK_DUMP_FIELD(QLaps);
  TARVIK_DUMP_FIELD(StartDate);
  TARVIK_DUMP_FIELD(StartTime);
  TARVIK_DUMP_FIELD(StartDateTime);
  TARVIK_DUMP_FIELD(TOD);
  TARVIK_DUMP_FIELD(ElapsedOffset);
  TARVIK_DUMP_FIELD(GreenTime);
  TARVIK_DUMP_FIELD(YellowTime);
  TARVIK_DUMP_FIELD(RedTime);
  TARVIK_DUMP_FIELD(GreenLaps);
  TARVIK_DUMP_FIELD(YellowLaps);
  TARVIK_DUMP_FIELD(FlagStartTime);
  TARVIK_DUMP_FIELD(PitLaps);
  TARVIK_DUMP_FIELD(RunPitLaps);
  TARVIK_DUMP_FIELD(Leader);
  TARVIK_DUMP_FIELD(TrackState);
  TARVIK_DUMP_FIELD(SessionID);
  TARVIK_DUMP_FIELD(EventID);
  // Write does not scale numbers, so times appear as stored and this factor and the digits below
  // belong to reading them. The tests expect 10 with 4 digits or 1 with 3, depending on
  // swTenthMillisecond.
  TARVIK_DUMP_FIELD(TimeFactor);
  TARVIK_DUMP_FIELD(TimeDigits);
  TARVIK_DUMP_FIELD(PaceLaps);
  TARVIK_DUMP_FIELD(TODTime);
  TARVIK_DUMP_FIELD(TODOffset);
  TARVIK_DUMP_FIELD(SorvikTODOffset);
  TARVIK_DUMP_FIELD(ProjectedLapsToGo);
  TARVIK_DUMP_FIELD(HeartbeatField);
  TARVIK_DUMP_FIELD(AmbientTemp);
  TARVIK_DUMP_FIELD(TrackTemp);
  TARVIK_DUMP_FIELD(Humidity);
  TARVIK_DUMP_FIELD(Pressure);
  TARVIK_DUMP_FIELD(WindSpeed);
  TARVIK_DUMP_FIELD(WindDirection);
  TARVIK_DUMP_FIELD(WindChill);
  TARVIK_DUMP_FIELD(DewPoint);
  TARVIK_DUMP_FIELD(HeatIndex);
  TARVIK_DUMP_FIELD(WeatherTime);
  TARVIK_DUMP_FIELD(NonTowFastCar);
  TARVIK_DUMP_FIELD(NonTowFastTime);
  TARVIK_DUMP_FIELD(Metric);
  TARVIK_DUMP_FIELD(ProjectedFinishTime);
  TARVIK_DUMP_FIELD(SpareLap1);
  TARVIK_DUMP_FIELD(SpareLap2);
  TARVIK_DUMP_FIELD(CombineQ);
  TARVIK_DUMP_FIELD(TotalPasses);
  TARVIK_DUMP_FIELD(ValuePairs);
  TARVIK_DUMP_FIELD(LineChartCounter);
  TARVIK_DUMP_FIELD(WarningThreshold);
  TARVIK_DUMP_FIELD(AlertThreshold);
  TARVIK_DUMP_FIELD(LastCarSlot);
  TARVIK_DUMP_FIELD(FirstCarSlot);
  TARVIK_DUMP_FIELD(StartTimeKnown);
}

void ModelDump::Record(const QString& path, const TSectionData& r) {
  TARVIK_DUMP_FIELD(Name);
  TARVIK_DUMP_FIELD(Alias);
  TARVIK_DUMP_FIELD(Length);
  TARVIK_DUMP_FIELD(StartDistance);
  TARVIK_DUMP_FIELD(EndDistance);
  TARVIK_DUMP_FIELD(Start);
  TARVIK_DUMP_FIELD(End);
  TARVIK_DUMP_FIELD(SpareInt1);
  TARVIK_DUMP_FIELD(X);
  TARVIK_DUMP_FIELD(Y);
  TARVIK_DUMP_FIELD(Active);
  TARVIK_DUMP_FIELD(SectionType);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(SpareText2);
  TARVIK_DUMP_FIELD(SpareInt2);
  TARVIK_DUMP_FIELD(SpareInt3);
}

// A bool field gives a line only when it is true, so switching one off removes a line from the
// picture instead of changing it.
void ModelDump::Record(const QString& path, const TTimeLine& r) {
  TARVIK_DUMP_FIELD(Name);
  TARVIK_DUMP_FIELD(TrackTimeLine);
  TARVIK_DUMP_FIELD(Distance);
  TARVIK_DUMP_FIELD(HasTrackTimeLine);
  TARVIK_DUMP_FIELD(Active);
  TARVIK_DUMP_FIELD(CrossingCount);
  TARVIK_DUMP_FIELD(LastCrossingElapsed);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(MissCount);
  TARVIK_DUMP_FIELD(TrackTemp);
  TARVIK_DUMP_FIELD(TrackTempTime);
  TARVIK_DUMP_FIELD(TempLocation_X);
  TARVIK_DUMP_FIELD(TempLocation_Y);
  TARVIK_DUMP_FIELD(PemmickLoopIndex);
  TARVIK_DUMP_FIELD(PemmickLoopName);
  TARVIK_DUMP_FIELD(LastCrossingTime);
  TARVIK_DUMP_FIELD(LastCar);
  TARVIK_DUMP_FIELD(LastElapsed);
}

// Each list among these fields writes its size even when empty. An entry that moves from one list
// to another therefore changes two size lines as well as its own path.
void ModelDump::Record(const QString& path, const TTrackData& r) {
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(SessionCode);
  TARVIK_DUMP_FIELD(TrackName);
  TARVIK_DUMP_FIELD(Venue);
  TARVIK_DUMP_FIELD(TrackLength);
  TARVIK_DUMP_FIELD(MapLapLength);
  TARVIK_DUMP_FIELD(Sections);
  TARVIK_DUMP_FIELD(LSections);
  TARVIK_DUMP_FIELD(TSections);
  TARVIK_DUMP_FIELD(SSections);
  TARVIK_DUMP_FIELD(SaveCounter);
  TARVIK_DUMP_FIELD(ControlLine);
  TARVIK_DUMP_FIELD(ControlLineIndex);
  TARVIK_DUMP_FIELD(PitControlLine);
  TARVIK_DUMP_FIELD(PitControlLineIndex);
  TARVIK_DUMP_FIELD(StartLine);
  TARVIK_DUMP_FIELD(StartLineIndex);
  TARVIK_DUMP_FIELD(MinimumLapTime);
  TARVIK_DUMP_FIELD(OutLap);
  TARVIK_DUMP_FIELD(InLap);
  TARVIK_DUMP_FIELD(SpareText2);
  TARVIK_DUMP_FIELD(OutLapIndex);
  TARVIK_DUMP_FIELD(InLapIndex);
  TARVIK_DUMP_FIELD(CustomDefined);
  TARVIK_DUMP_FIELD(SameControlLine);
  TARVIK_DUMP_FIELD(Complete);
  TARVIK_DUMP_FIELD(Oval);
  TARVIK_DUMP_FIELD(TrackDefinitionText);
  TARVIK_DUMP_FIELD(TrackTimeLineText);
  TARVIK_DUMP_FIELD(SectionList);
  TARVIK_DUMP_FIELD(TimedSections);
  TARVIK_DUMP_FIELD(SpareSections1);
  TARVIK_DUMP_FIELD(SpareSections2);
  TARVIK_DUMP_FIELD(ImportSections);
  TARVIK_DUMP_FIELD(TimeLines);
}

// An entry without a car has Slot -1, which is not zero and so is written, while slot 0 is a real
// car but leaves no Slot line. Slots 3, 0 and -1 give path.size=3, path[0].Slot=3 and
// path[2].Slot=-1; the absent line for path[1] stands for slot 0.
void ModelDump::Record(const QString& path, const TScoreboard& r) {
  TARVIK_DUMP_FIELD(Slot);
  TARVIK_DUMP_FIELD(Value);
}

// LeaderSlot is written as a bare slot, not turned into a car number. Slots follow the order in
// which cars were added, so the same leader has another value when a decode adds the cars in a
// different order.
void ModelDump::Record(const QString& path, const TClassLeader& r) {
  TARVIK_DUMP_FIELD(ClassName);
  TARVIK_DUMP_FIELD(LeaderSlot);
  TARVIK_DUMP_FIELD(Color);
  TARVIK_DUMP_FIELD(ClassBestLap);
  TARVIK_DUMP_FIELD(SpareLap);
  TARVIK_DUMP_FIELD(ReferenceLap);
  TARVIK_DUMP_FIELD(LSPThreshold);
  TARVIK_DUMP_FIELD(MinimumDriveTime);
  TARVIK_DUMP_FIELD(MaximumDriveTime);
  TARVIK_DUMP_FIELD(SpareOrder1);
  TARVIK_DUMP_FIELD(SpareOrder2);
}

void ModelDump::Record(const QString& path, const TAnnouncements& r) {
  TARVIK_DUMP_FIELD(Time);
  TARVIK_DUMP_FIELD(SpareText1);
  TARVIK_DUMP_FIELD(Text);
  TARVIK_DUMP_FIELD(RawText);
}

// GreenTime, NumYellows and several other names here also occur in TSessionInfo, so only the front
// of the path shows whether a line belongs to a flag record or to the session.
void ModelDump::Record(const QString& path, const TFlagInfo& r) {
  TARVIK_DUMP_FIELD(FlagNumber);
  TARVIK_DUMP_FIELD(TrackStatus);
  TARVIK_DUMP_FIELD(StartElapsed);
  TARVIK_DUMP_FIELD(Leader);
  TARVIK_DUMP_FIELD(LeaderLap);
  TARVIK_DUMP_FIELD(GreenTime);
  TARVIK_DUMP_FIELD(GreenLaps);
  TARVIK_DUMP_FIELD(YellowTime);
  TARVIK_DUMP_FIELD(YellowLaps);
  TARVIK_DUMP_FIELD(RedTime);
  TARVIK_DUMP_FIELD(NumYellows);
  TARVIK_DUMP_FIELD(LeadChanges);
  TARVIK_DUMP_FIELD(AverageSpeed);
  TARVIK_DUMP_FIELD(SpareText1);
}

void ModelDump::Record(const QString& path, const THeatMap& r) {
  TARVIK_DUMP_FIELD(Threshold);
  TARVIK_DUMP_FIELD(Color);
}

// Active is written but not tested, so the replay's records are pictured whether it is set or not.
// They use the same overloads as other records of their types, and the front of the path keeps a
// replayed car apart from a live one.
void ModelDump::Record(const QString& path, const TReplayState& r) {
  TARVIK_DUMP_FIELD(Active);
  TARVIK_DUMP_FIELD(Session);
  TARVIK_DUMP_FIELD(Competitors);
  TARVIK_DUMP_FIELD(TeamCar);
  TARVIK_DUMP_FIELD(RunningOrder);
  TARVIK_DUMP_FIELD(SpareOrders);
  TARVIK_DUMP_FIELD(Classes);
  TARVIK_DUMP_FIELD(SpareClasses);
  TARVIK_DUMP_FIELD(SpareLaps);
}
#undef TARVIK_DUMP_FIELD

}  // namespace tarvik
