#pragma once
// The track editor's tables and its edits of the track model (TrackData): the timelines and sections
// as text rows in the unit chosen, the section type letters as flag columns, the save of the edited
// sections table and edit boxes (checked as a whole before anything changes), custom sections and the
// physical sections derived from the timelines.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/session_records.h"

namespace tarvik {

enum class DistanceUnit { Metres, Inches, Miles };

// A distance in metres or a length in miles as the tables show it: metres with 4 decimals, inches
// with none, miles with 6.
QString DistanceText(double metres, DistanceUnit unit);
QString LengthText(double miles, DistanceUnit unit);
// A typed distance back in metres, a typed length back in miles; none when not a number.
std::optional<double> DistanceFromText(const QString& text, DistanceUnit unit);
std::optional<double> LengthFromText(const QString& text, DistanceUnit unit);

QStringList TimelineTableHeader();
QStringList SectionTableHeader();

// One row per timing line.
QList<QStringList> TimelineTableRows(DistanceUnit unit);
// One row per section but those named "STOPTIME"; an empty alias takes the section's name in the model.
QList<QStringList> SectionTableRows(DistanceUnit unit);

// "S" for PHY, else "L" for LOG, then "T", "P", "I", "C" for SPD, PIT, INT and CUS (cells exactly "Y").
QString SectionTypeOfRow(const QStringList& row);

// A tow timeline list with a "," in front and behind; empty stays empty (every timeline).
QString NormalisedTowTimeLines(const QString& text);

// The edit boxes the save takes.
struct TrackEditorEdits {
  QString trackLength;  // miles, or km when metric
  bool metric = false;
  QString controlLine, pitControlLine, startLine;
  QString blendLine, blendTrack, stintStart, stintEnd, pitInCommit, pitLane, inLap, outLap;
  QString towTimeLines;
};

// Takes the sections table and the edits into the track model and rebuilds it (BuildSections): rows
// by their SEC cell (a new name is appended), aliases (empty: the name), lines, lengths in the unit,
// type letters from the flag columns; sections without a row lose their type. Every Length cell is
// checked first: the text of the problem when one is not a number, and nothing changes. Should the
// rebuild fail, the track model is put back as it was and the problem returned. Nothing on success.
std::optional<QString> SaveTrackTable(const QList<QStringList>& rows, const TrackEditorEdits& edits,
                                      DistanceUnit unit);

// A custom section from one timing line to another; its length is the distance between them, a
// track length more when the end is not after the start (across the finish).
struct CustomSection {
  TSectionData section;
  bool startFound = false;
  bool endFound = false;
};
CustomSection CustomSectionBetween(const QString& name, const QString& start, const QString& end);

// Appends the section, or replaces the section of that name as a whole, and rebuilds the model.
void PlaceCustomSection(const TSectionData& section);

// Removes the section (later ones move up) and rebuilds the model.
void RemoveSection(int32_t index);

// Replaces the physical sections ("S") by one per stretch between consecutive track timelines (pit-lane
// lines skipped) and a closing one back to the first line; adds the pit lane section when missing.
// Sections are numbered "S01", "S02"... with at least two digits. Nothing happens without a timeline:
// false then.
bool ApplyTimelinesToSections();

// Timeline edits, by the timeline's name (an unknown name changes nothing and gives false): a distance
// typed in the unit (not a number: no change), the removal (later ones move up).
bool SetTimelineDistance(const QString& name, const QString& distance, DistanceUnit unit);
bool RemoveTimeline(const QString& name);
// Add/Edit Timeline: the timeline of that name (appended when missing; no timeline is renamed) takes
// the distance in metres and its track timeline.
void PlaceTimeline(const QString& name, double distance, const QString& trackTimeline);

// Reset Track: no sections, timelines or section counts, and the last track definition and control
// lines forgotten, so that the next ones are decoded even when they repeat.
void ResetTrackModel();

// Whether a track definition typed as an override reads as one: "$T", a lap length and a section count
// within the limits. An override that does not would leave every later definition undecoded.
bool TrackDefinitionDecodes(const QByteArray& definition);

}  // namespace tarvik
