/*
 * Carries the track model to and from the ini file beside the current map. A save writes the track
 * keys, then the sections, then one window's labels into one IniFile and commits them with a
 * single UpdateFile at the end. A load takes the custom labels and line names first, then follows
 * one of two paths: it fills the whole model from the file, or it leaves the model's sections in
 * place and applies what the file offers on top. The model is global state (TrackData, PitLane,
 * BlendLine and others), so the steps of a load see each other's results and their order matters.
 */
#include "trackmap/track_definition_file.h"

#include <QFileInfo>
#include <exception>

#include "common/bounded_reads.h"
#include "common/rounding.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "model/custom_sections.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_files.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

const QString kTrack = QStringLiteral("Track");

void WriteLabelFont(IniFile& ini, const QString& section, const TMapFont& font) {
  ini.WriteString(section, "FontName", font.Name);
  ini.WriteInteger(section, "FontSize", font.Size);
  ini.WriteInteger(section, "FontColor", static_cast<int32_t>(font.Color));
  ini.WriteInteger(section, "FontStyle", font.Style);
}

// Each key falls back on its own, so a label that stores only a size still takes its name, colour
// and style from the fallback font. The colour travels through int32_t in both directions,
// matching WriteLabelFont.
TMapFont ReadLabelFont(const IniFile& ini, const QString& section, const TMapFont& fallback) {
  TMapFont font;
  font.Name = ini.ReadString(section, "FontName", fallback.Name);
  font.Size = ReadFontSize(ini, section, "FontSize", fallback.Size);
  font.Color =
      static_cast<TColor>(ini.ReadInteger(section, "FontColor", static_cast<int32_t>(fallback.Color)));
  font.Style = ini.ReadInteger(section, "FontStyle", fallback.Style);
  return font;
}

// Callers get no result: a failed write is only shown to the user, and the model in memory is
// unaffected.
void UpdateDefinitionFile(IniFile& ini) {
  if (!ini.UpdateFile())
    ShowError("The track definition " + ini.FileName() + " cannot be written: " + ini.ErrorString());
}

void WriteCustomLabels(IniFile& ini, const QList<TLabelLocations>& labels, const TLabelOwner& owner) {
  // The count is the size of the list, labels without a caption included, because the position in
  // the list is part of the section name and the reader walks positions 0 to Count - 1.
  ini.WriteInteger(owner.CountSection(), "Count", static_cast<int32_t>(labels.size()));
  for (qsizetype i = 0; i < labels.size(); ++i) {
    const TLabelLocations& label = labels.at(i);
    if (label.Caption.isEmpty()) continue;
    const QString section = owner.LabelSection(i);
    ini.WriteInteger(section, "X", label.X);
    ini.WriteInteger(section, "Y", label.Y);
    ini.WriteString(section, "Caption", label.Caption);
    // A label without a font of its own writes no font keys; on reading, keys the file lacks come
    // from the font the caller passes in.
    if (label.Font) WriteLabelFont(ini, section, *label.Font);
  }
}

QList<TLabelLocations> ReadCustomLabels(const IniFile& ini, const TLabelOwner& owner, const TMapFont& font) {
  QList<TLabelLocations> labels;
  // The fallback of -1 makes a file without a count yield an empty list, since the loop then never
  // runs.
  const int32_t count = ReadListCount(ini, owner.CountSection(), "Count", -1, kMaxCustomLabels);
  for (int32_t i = 0; i < count; ++i) {
    const QString section = owner.LabelSection(i);
    TLabelLocations label;
    label.X = ini.ReadInteger(section, "X", 0);
    label.Y = ini.ReadInteger(section, "Y", 0);
    // A label section without a caption takes its position as text, so the third one reads "2".
    label.Caption = ini.ReadString(section, "Caption", QString::number(i));
    label.Font = ReadLabelFont(ini, section, font);
    labels.append(label);
  }
  return labels;
}

// Rebuilds the list of custom sections from scratch while it writes the sections. The old list is
// erased first, otherwise a section that is no longer custom would stay in it; its count is known
// only after the loop and replaces the 0 written here.
void WriteSections(IniFile& ini) {
  int32_t customSections = 0;
  ini.EraseSection("CustomSections");
  ini.WriteInteger("CustomSections", "Count", 0);
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) {
    const TSectionData& section = TrackData.SectionList.at(i);
    const QString& name = section.Name;
    ini.WriteString("Sections", "Section_" + QString::number(i), name);
    if (section.X != 0 && section.Y != 0) {
      ini.WriteInteger(name, "X", section.X);
      ini.WriteInteger(name, "Y", section.Y);
    }
    // Values the model does not have are not written, so whatever the file already holds for them
    // stays. The same goes for the line names below.
    if (section.EndDistance > 0) ini.WriteFloat(name, "LapDistance", section.EndDistance);
    if (section.Length > 0) ini.WriteFloat(name, "Length", section.Length);
    if (!section.Start.isEmpty()) ini.WriteString(name, "Start", section.Start);
    if (!section.End.isEmpty()) ini.WriteString(name, "End", section.End);
    ini.WriteString(name, "Type", section.SectionType);
    ini.WriteString("Alias", name, section.Alias);
    // The type is tested for containing the letter, not for being equal to it: "LC" counts as
    // custom just as "C" does.
    if (section.SectionType.contains(u'C')) {
      ++customSections;
      ini.WriteString("CustomSections", name, section.Alias);
    }
  }
  for (const TTimeLine& line : TrackData.TimeLines) {
    // These keys have names different from a section's X and Y, so a line and a section with the
    // same name can share one ini section without overwriting each other's place.
    ini.WriteInteger(line.Name, "TempLocation_X", line.TempLocation_X);
    ini.WriteInteger(line.Name, "TempLocation_Y", line.TempLocation_Y);
  }
  ini.WriteInteger("CustomSections", "Count", customSections);
}

// The fallbacks differ on purpose of use: some names keep their current value when the key is
// missing, the start line and blend track become empty, and the blend line gets a fixed name.
void ReadLineNames(const IniFile& ini) {
  TrackData.ControlLine = ini.ReadString(kTrack, "ControlLine", TrackData.ControlLine);
  TrackData.PitControlLine = ini.ReadString(kTrack, "PitControlLine", TrackData.PitControlLine);
  TrackData.StartLine = ini.ReadString(kTrack, "StartLine", {});
  PitLane = ini.ReadString(kTrack, "PitLane", PitLane);
  TrackData.InLap = ini.ReadString(kTrack, "InLap", TrackData.InLap);
  TrackData.OutLap = ini.ReadString(kTrack, "OutLap", TrackData.OutLap);
  BlendLine = ini.ReadString(kTrack, "BlendLine", QStringLiteral("PO"));
  BlendTrack = ini.ReadString(kTrack, "BlendTrack", {});
  StintStart = ini.ReadString(kTrack, "StintStart", StintStart);
  StintEnd = ini.ReadString(kTrack, "StintEnd", StintEnd);
  PitInCommit = ini.ReadString(kTrack, "PitInCommit", PitInCommit);
  // The control line must be settled before the start line copies it. With nothing in the file and
  // nothing in the model, the result is "SF", "SFP" and a start line of "SF".
  if (TrackData.ControlLine.isEmpty()) TrackData.ControlLine = QStringLiteral("SF");
  if (TrackData.PitControlLine.isEmpty()) TrackData.PitControlLine = QStringLiteral("SFP");
  if (TrackData.StartLine.isEmpty()) TrackData.StartLine = TrackData.ControlLine;
}

// A section with no length of its own takes it from the lap distances of its end and of the section
// before it (the first two from the control line).
void ReadSection(const IniFile& ini, qsizetype i) {
  TSectionData& section = TrackData.SectionList[i];
  section.Name = ini.ReadString("Sections", "Section_" + QString::number(i), {});
  const QString& name = section.Name;
  // A section without a name, or whose name has no ini section, stops here: it keeps its place in
  // the list but gets no distances from the file and no minimum time.
  if (name.isEmpty() || !ini.SectionExists(name)) return;
  section.X = ini.ReadInteger(name, "X", 0);
  section.Y = ini.ReadInteger(name, "Y", 0);
  // The optional values are replaced only when the file has the key, so a section already in the
  // list keeps what it had.
  if (ini.ValueExists(name, "Start")) section.Start = ini.ReadString(name, "Start", {});
  if (ini.ValueExists(name, "End")) section.End = ini.ReadString(name, "End", {});
  section.SectionType = ini.ReadString(name, "Type", section.SectionType);
  if (ini.ValueExists(name, "LapDistance")) section.EndDistance = ini.ReadFloat(name, "LapDistance", -1);
  if (ini.ValueExists(name, "Length")) section.Length = ini.ReadFloat(name, "Length", 0);
  // EndDistance is in metres and Length in miles. If section 1 ends at 1390.656 and section 2 at
  // 3000, section 2 gets 1609.344 / 1609.344 = 1 mile.
  if (section.Length == 0) {
    const double before = i >= 2 ? TrackData.SectionList.at(i - 1).EndDistance : 0;
    section.Length = (section.EndDistance - before) / kMetresPerMile;
  }
  // Happens when a section ends before the one ahead of it in the list; its start then falls on
  // its own end.
  if (section.Length < 0) section.Length = 0;
  // The start is worked back from the length, so a Length given in the file wins over the end of
  // the previous section.
  section.StartDistance = section.EndDistance - section.Length * kMetresPerMile;
  // The list only grows here, which keeps the entries of other sections. With a TimeFactor of 1,
  // half a mile gives 0.5 / (250 / 3600) = 7.2 seconds, stored as 7200; a factor of 10 stores
  // 72000, and a factor below 1 counts as 1.
  if (MinimumSectionTimes.size() < i + 1) MinimumSectionTimes.resize(i + 1);
  MinimumSectionTimes[i].Name = name;
  // The section's time at 250 mph.
  MinimumSectionTimes[i].SectionTime = static_cast<int32_t>(
      Round(section.Length / (250.0 / 3600.0) * 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1)));
}

void ReadTimeLines(const IniFile& ini) {
  // A negative count comes through ReadListCount unchanged, and resize needs 0 or more.
  const int32_t count = std::max(ReadListCount(ini, "Timelines", "number", 0, kMaxTimeLines), 0);
  // When the file defines the track, its lines own the list and sit at their position in the file.
  // Otherwise each line is matched by name to the ones the model has, or added.
  if (TrackData.CustomDefined) TrackData.TimeLines.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    const QString name = ini.ReadString("TimeLines", "Line_" + QString::number(i), {});
    if (name.isEmpty()) continue;
    const int32_t index = TrackData.CustomDefined ? i : FindOrAddTimeLine(name, true);
    if (index < 0 || index >= TrackData.TimeLines.size()) {
      ShowMessage("It should never get here.");
      continue;
    }
    TTimeLine& line = TrackData.TimeLines[index];
    line.Name = name;
    // The current values are the fallbacks, so a key the file lacks does not wipe what the model
    // already knows about the line.
    line.TrackTimeLine = ini.ReadString(name, "TrackLine", line.TrackTimeLine);
    line.Distance = ini.ReadFloat(name, "LapDistance", line.Distance);
    line.HasTrackTimeLine = ini.ReadBool(name, "Pit", line.HasTrackTimeLine);
    line.PemmickLoopIndex = ini.ReadInteger(name, "PemmickLoopIndex", line.PemmickLoopIndex);
    line.PemmickLoopName = ini.ReadString(name, "PemmickLoopName", line.PemmickLoopName);
  }
}

// Everything the file says about the track, sections and lines: read when the model has no sections
// yet or the file defines the track itself.
void ReadWholeTrack(const IniFile& ini) {
  TrackData.TrackName = ini.ReadString(kTrack, "Name", {});
  TrackData.Venue = ini.ReadString(kTrack, "Venue", {});
  const int32_t sections = std::max(ReadListCount(ini, kTrack, "Sections", 0, kMaxTrackSections), 0);
  // The counts of long, split and timed sections, each no more than a track may have.
  TrackData.LSections = ReadBoundedInteger(ini, kTrack, "LSections", 0, 0, kMaxTrackSections);
  TrackData.SSections = ReadBoundedInteger(ini, kTrack, "SSections", 0, 0, kMaxTrackSections);
  TrackData.TSections = ReadBoundedInteger(ini, kTrack, "SPSections", 0, 0, kMaxTrackSections);
  TrackData.TrackLength = ini.ReadFloat(kTrack, "Length", 0);
  ViewSessionInfo.TrackLength = TrackData.TrackLength;
  // The list gets its size before the loop because ReadSection writes to existing elements. The
  // loop must run upwards, since a section may take its length from the end of the one before it.
  TrackData.SectionList.resize(sections);
  for (qsizetype i = 0; i < sections; ++i) ReadSection(ini, i);
  TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
  ReadTimeLines(ini);
  // Looked up only now, because the section names have to be in the list first.
  PitLaneSectionIndex = FindSection(PitLane);
  // A file that defines the track and brings its own timing lines has supplied the sections
  // itself, so they are not built from the lines.
  if (TrackData.CustomDefined && !TrackData.TimeLines.isEmpty()) return;
  try {
    BuildSections(true);
  } catch (const std::exception&) {
    // the feed's next definition builds them
  }
}

// A definition message supplied with the map replaces the feed's own only when it parses and the
// user says so.
void OfferSuppliedDefinition(const IniFile& ini, const TrackDefinitionReading& reading) {
  const QByteArray supplied = ini.ReadString(kTrack, "TrackDefinition", {}).toLatin1();
  // Nothing is asked when the file has no message or the message is the one already in use.
  if (supplied.isEmpty() || supplied == TrackDefinition) return;
  // The order of the tests matters: the user is asked only about a message that parses.
  if (!IsTrackDefinitionMessage(supplied) || !reading.acceptSuppliedDefinition()) return;
  // Setting it here means that a later load finding the same text returns above without asking
  // again, as long as it is still the current message.
  TrackDefinition = supplied;
  // The old sections go before the message is decoded. A caller that can accept a message must
  // also supply feedLine, because its default does nothing and the list would stay empty.
  TrackData.SectionList.clear();
  reading.feedLine(supplied);
}

}  // namespace

QString TLabelOwner::CountSection() const {
  return primary ? QStringLiteral("CustomLabels") : window + QStringLiteral("_CustomLabels");
}

QString TLabelOwner::LabelSection(qsizetype index) const {
  const QString section = "CustomLabel_" + QString::number(index);
  return primary ? section : window + u'_' + section;
}

void SaveTrackDefinition(const TMapView& view, const QList<TLabelLocations>& labels,
                         const TLabelOwner& owner) {
  if (!QFileInfo::exists(TrackMapFileName)) return;
  IniFile ini(TrackDefinitionFileName());
  ini.WriteString(kTrack, "Venue", TrackData.Venue);
  ini.WriteString(kTrack, "Name", TrackData.TrackName);
  // ControlLine, PitControlLine and StartLine, which ReadLineNames also reads, are not among these
  // keys; a save leaves them as the file has them.
  const std::pair<const char*, QString> names[] = {
      {"BlendLine", BlendLine},   {"BlendTrack", BlendTrack},   {"StintStart", StintStart},
      {"StintEnd", StintEnd},     {"PitInCommit", PitInCommit}, {"PitLane", PitLane},
      {"InLap", TrackData.InLap}, {"OutLap", TrackData.OutLap}};
  for (const auto& [key, value] : names) ini.WriteString(kTrack, key, value);
  ini.WriteInteger(kTrack, "Sections", TrackData.Sections);
  ini.WriteInteger(kTrack, "LSections", TrackData.LSections);
  ini.WriteInteger(kTrack, "SSections", TrackData.SSections);
  // The key differs from the field name; ReadWholeTrack reads TSections back from the same
  // "SPSections".
  ini.WriteInteger(kTrack, "SPSections", TrackData.TSections);
  ini.WriteFloat(kTrack, "Length", TrackData.TrackLength);
  if (owner.primary) {
    ini.WriteFloat(kTrack, "Scale", view.Scale);
    ini.WriteInteger(kTrack, "X", view.OffsetX);
    ini.WriteInteger(kTrack, "Y", view.OffsetY);
  }
  WriteSections(ini);
  WriteCustomLabels(ini, labels, owner);
  UpdateDefinitionFile(ini);
}

QString LoadTrackDefinition(TMapView& view, QList<TLabelLocations>& labels,
                            const TrackDefinitionReading& reading) {
  const IniFile ini(TrackDefinitionFileName());
  const QString venue = ini.ReadString(kTrack, "Venue", {});
  const QString name = ini.ReadString(kTrack, "Name", {});
  // Set before anything else is read, because the choice of path below and the handling of the
  // timing lines both depend on it.
  TrackData.CustomDefined = ini.ReadBool(kTrack, "CustomDefined", false);
  // Label places are taken over only when the file is about the track in the model. This has to
  // come before ReadWholeTrack, which overwrites the name and venue compared here. A place missing
  // from the file becomes 0.
  if (venue == TrackData.Venue && name == TrackData.TrackName) {
    for (TSectionData& section : TrackData.SectionList) {
      if (section.Name.isEmpty()) continue;
      section.X = ini.ReadInteger(section.Name, "X", 0);
      section.Y = ini.ReadInteger(section.Name, "Y", 0);
    }
  }
  labels = ReadCustomLabels(ini, reading.labels, reading.labelFont);
  if (reading.primary) ReadLineNames(ini);
  // Built after ReadLineNames, so the primary map's caption shows the names from the file; another
  // map shows those the model already has.
  const QString setSFCaption = "Set SF (" + TrackData.ControlLine + "/" + TrackData.PitControlLine + ")";
  if (TrackData.SectionList.isEmpty() || TrackData.CustomDefined) {
    ReadWholeTrack(ini);
  } else {
    OfferSuppliedDefinition(ini, reading);
    // Comes after the offer, because an accepted message empties the section list and has it
    // decoded anew.
    LoadCustomSections();
  }
  // Has to follow ReadLineNames, which sets the same three names.
  if (reading.primary && reading.mainWindow) {
    PitLane = QStringLiteral("L2");
    TrackData.InLap = QStringLiteral("L4");
    TrackData.OutLap = QStringLiteral("L3");
  }
  // A scale that is already set survives unless the view resizes itself, while the offsets are
  // taken from the file whenever it has them.
  if (view.Scale <= 0 || view.AutoResize) view.Scale = ini.ReadFloat(kTrack, "Scale", view.Scale);
  view.OffsetX = ini.ReadInteger(kTrack, "X", view.OffsetX);
  view.OffsetY = ini.ReadInteger(kTrack, "Y", view.OffsetY);
  TrackData.TrackDefinitionText.clear();
  return setSFCaption;
}

void SaveCustomLabels(const QList<TLabelLocations>& labels, const TLabelOwner& owner) {
  if (!QFileInfo::exists(TrackMapFileName)) return;
  IniFile ini(TrackDefinitionFileName());
  WriteCustomLabels(ini, labels, owner);
  UpdateDefinitionFile(ini);
}

QList<TLabelLocations> LoadCustomLabels(const TLabelOwner& owner, const TMapFont& labelFont) {
  return ReadCustomLabels(IniFile(TrackDefinitionFileName()), owner, labelFont);
}

// Walks the message field by field without touching the model, so it can be used to test a message
// before anything is replaced.
bool IsTrackDefinitionMessage(const QByteArray& message) {
  if (!message.startsWith("$T")) return false;
  FeedFields fields(TrimFeedText(message));
  fields.Skip(6);  // tag, freshness, sequence, session, track name, venue
  if (!ReadLapLength(fields.Next())) return false;
  // The count is hexadecimal: a field of "1A" means 26 sections.
  const std::optional<int32_t> count = fields.TryNextHex();
  if (!count || *count < 0 || *count > kMaxTrackSections) return false;
  // Each section takes four fields: a text, a number and two more texts, so a count of 2 needs
  // eight. Fields after the last section are not looked at.
  for (int32_t i = 0; i < *count; ++i) {
    if (fields.NextText().isEmpty()) return false;
    try {
      // Called only for the exception it throws on a bad number; the value is dropped.
      TKastrow::ParseNumber(fields.Next(), false);
    } catch (const FeedNumberError&) {
      return false;
    }
    if (fields.NextText().isEmpty() || fields.NextText().isEmpty()) return false;
  }
  return true;
}

}  // namespace tarvik
