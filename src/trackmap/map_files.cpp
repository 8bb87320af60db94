/*
 * Loads a track map and its pit lane from disk into the shared outline lists, and empties the
 * feed's track data for a new map. LoadMapOutline drives the reading: it resolves the name,
 * unpacks an archive and resolves again, then reads the points and reports the lines that were
 * dropped. Its result stays Failed until a later step sets another status, so an early return
 * needs no status of its own. ResetTrackForFeed is not part of that path and is left to the
 * caller.
 */
#include "trackmap/map_files.h"

#include <QFile>
#include <QFileInfo>

#include "common/install_location.h"
#include "common/program_log.h"
#include "model/model_globals.h"
#include "model/track_files.h"
#include "model/track_definition_text.h"
#include "model/track_registry.h"
#include "platform/dialogs.h"
#include "trackmap/map_archive.h"
#include "trackmap/map_point_file.h"

namespace tarvik {

namespace {

bool AskToReplace(const QString& fileName) {
  // Only a Yes replaces the file; every other outcome of the question counts as a no.
  return AppDialogs().Ask(MessageKind::Confirmation, "Load Map",
                          fileName + " in the map folder differs from the one in the archive. Replace it?",
                          YesButton | NoAnswerButton, NoAnswerButton) == YesButton;
}

}  // namespace

QString UnpackMapArchive(const QString& archive) {
  const MapArchiveExtraction unpacked = ExtractMapArchive(archive, MapPath, AskToReplace);
  if (!unpacked.error.isEmpty()) {
    ShowError(unpacked.error);
  } else if (unpacked.mapFile.isEmpty()) {
    ShowError("No mapfile in archive. Please select another file.");
  }
  return unpacked.mapFile;
}

bool IsMapArchive(const QString& fileName) {
  return fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

namespace {

QString BadLinesText(const QList<int>& lines) {
  QString text = " on line " + QString::number(lines.first());
  if (lines.size() > 1) text += QStringLiteral(" and %1 more lines").arg(lines.size() - 1);
  return text + "; those lines were skipped and the rest of the map was read.";
}

// Lines that hold no point (a number that is unreadable or not finite) are dropped from the map: the
// user is told in a message and, so that an unattended start says it too, in the announcements.
void ReportBadLines(const char* message, const char* map, const QString& fileName, const QList<int>& lines) {
  if (lines.isEmpty()) return;
  ShowError(message + fileName + BadLinesText(lines));
  ReportProblem(
      QStringLiteral("Track map"),
      QStringLiteral("%1%2: %3 points dropped, their numbers unreadable or not finite (first on line %4)")
          .arg(QLatin1String(map), fileName)
          .arg(lines.size())
          .arg(lines.first()));
}

std::optional<MapPointFile> ReadPointFile(const QString& fileName, MapColumns columns) {
  QFile file(fileName);
  // No value means that the file could not be opened; a file without usable lines gives an empty
  // point list instead, and LoadMapOutline treats the two differently.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ReadMapPoints(file.readAll(), columns);
}

}  // namespace

QString PitLaneFileName(const QString& mapFile) { return ChangeFileExt(mapFile, "_Pit.csv"); }

QString ResolveMapFileName(const QString& fileName, const QString& mapFolder) {
  QString name = fileName == mapFolder ? IncludeTrailingSlash(mapFolder) + "map.csv" : fileName;
  // The suffix goes after the folder case and before the definition case, so each later test sees
  // the name left by the earlier one. A definition without a map beside it keeps its own name.
  name = WithoutPitSuffix(name);
  if (name.endsWith(QLatin1String(".ini"))) {
    const QString map = ChangeFileExt(name, ".csv");
    if (QFileInfo::exists(map)) name = map;
  }
  return name;
}

MapOutlineLoad LoadMapOutline(const QString& requested) {
  MapOutlineLoad load;
  QString fileName = ResolveMapFileName(requested, MapPath);
  // This test comes before any shared state is written, which is what leaves the current map
  // untouched when the file is missing.
  if (!QFileInfo(fileName).isFile()) {
    load.status = MapOutlineStatus::Missing;
    return load;
  }
  if (IsMapArchive(fileName)) {
    fileName = UnpackMapArchive(fileName);
    if (fileName.isEmpty()) return load;
    // The name that came out of the archive goes through the same rules as a chosen one, so a pit
    // lane file leads to its map here too.
    fileName = ResolveMapFileName(fileName, MapPath);
  }
  load.fileName = fileName;
  TrackMapFileName = fileName;
  std::optional<MapPointFile> track = ReadPointFile(fileName, MapColumns::All);
  if (!track) {
    ShowError("Error loading track map!");
    return load;
  }
  if (track->points.isEmpty()) {
    TrackPoints.clear();
    PitPoints.clear();
    ShowError("error in trackmap:" + fileName + " holds no map points.");
    return load;
  }
  ReportBadLines("error in trackmap:", "Track map ", fileName, track->badLines);
  TrackPoints = track->points;
  PadOutline(TrackPoints);

  const QString pitFile = PitLaneFileName(fileName);
  // Without a pit lane file the map itself is read again, positions only, so its further columns
  // can neither set a value nor drop a point.
  std::optional<MapPointFile> pit =
      ReadPointFile(QFileInfo::exists(pitFile) ? pitFile : fileName, MapColumns::Position);
  // A pit lane that cannot be opened becomes an empty one, and the map still counts as loaded.
  if (!pit) pit = MapPointFile{};
  ReportBadLines("error in Pitmap:", "Pit lane map ", fileName, pit->badLines);
  PitPoints = pit->points;
  PadOutline(PitPoints);
  load.status = MapOutlineStatus::Loaded;
  return load;
}

void ResetTrackForFeed() {
  TrackData.TimeLines.clear();
  TrackData.SectionList.clear();
  TrackData.Sections = 0;
  TrackData.LSections = 0;
  TrackData.TSections = 0;
  TrackData.SSections = 0;
  TrackData.TrackDefinitionText = kTrackDefinitionPending;
  TrackData.TrackTimeLineText.clear();
  if (!TrackData.CustomDefined) return;
  // These indexes refer to the lists emptied above, so they are looked up again after the
  // clearing, not before.
  TrackData.ControlLineIndex = FindTimeLine(TrackData.ControlLine);
  TrackData.PitControlLineIndex = FindTimeLine(TrackData.PitControlLine);
  PitLaneSectionIndex = FindSection(PitLane);
}

}  // namespace tarvik
