#include "model/track_configuration.h"

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_files.h"

namespace tarvik {
namespace {

constexpr double kInchesPerMile = 63360.0;

void SaveSessionTrackRow() {
  if (!SessionInfoTable.IsOpen()) return;
  QStringList columns{QStringLiteral("SessionCode"), QStringLiteral("TrackLength"),
                      QStringLiteral("Sections"), QStringLiteral("TrackName")};
  QVariantList values{LiveSessionInfo.SessionCode, TrackData.TrackLength, TrackData.Sections,
                      TrackData.TrackName};
  if (SessionInfoTable.HasColumn(QStringLiteral("Venue"))) {
    columns.append(QStringLiteral("Venue"));
    values.append(TrackData.Venue);
  }
  UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {QStringLiteral("SessionCode")},
            {LiveSessionInfo.SessionCode}, columns, values);
}

void SaveSectionRows() {
  if (!SectionInfoTable.IsOpen()) return;
  SessionDatabase.Execute(QStringLiteral("DELETE FROM SectionInfo WHERE SessionCode = ?1"),
                          {FitToColumn(QStringLiteral("SectionInfo"), QStringLiteral("SessionCode"),
                                       LiveSessionInfo.SessionCode)});
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) {
    const TSectionData& section = TrackData.SectionList.at(i);
    InsertRow(SessionDatabase, QStringLiteral("SectionInfo"),
              {QStringLiteral("SessionCode"), QStringLiteral("ID"), QStringLiteral("Name"),
               QStringLiteral("Length"), QStringLiteral("Start"), QStringLiteral("End")},
              {LiveSessionInfo.SessionCode, qint64(i), section.Name, qint64(section.Length * kInchesPerMile),
               section.Start, section.End});
  }
}

}  // namespace

void SaveTrackConfiguration() {
  SaveSessionTrackRow();
  TrackData.Complete = true;
  IniFile definition = OpenTrackDefinitionFile();
  for (const TSectionData& section : TrackData.SectionList) {
    definition.WriteString(QStringLiteral("Alias"), section.Name, section.Alias);
    if (section.Start.isEmpty() || section.End.isEmpty()) TrackData.Complete = false;
  }
  SaveSectionRows();
  if (!definition.FileName().isEmpty()) definition.UpdateFile();
}

}  // namespace tarvik
