// libFuzzer target for the track map files: arbitrary bytes read as a map point file (every column, and
// the pit lane's first four) and as the track definition ini beside the map, once for a track the feed
// has not defined (the file defines it whole) and once for a defined one (the file adds label places,
// custom sections and a definition message of its own, which is decoded).
#include <QByteArray>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "feed/kastrow.h"
#include "fuzz_folder.h"
#include "fuzz_track.h"
#include "model/track_files.h"
#include "trackmap/map_point_file.h"
#include "trackmap/track_definition_file.h"

namespace {

using namespace tarvik;

void Decode(TKastrow& decoder, QByteArray line) {
  decoder.SetSwitch(TKastrow::swTrackDefinition, true);
  if (!line.endsWith("\r\n")) line += "\r\n";
  decoder.ProcessMessage(line);
}

void LoadDefinition(const FuzzFolder& folder, bool trackDefined) {
  folder.ResetModel();
  TrackMapFileName = folder.File(QStringLiteral("Speedway.csv"));
  TKastrow decoder;
  decoder.LoadSettings(folder.SettingsFile());
  if (trackDefined) Decode(decoder, kFuzzTrackDefinition);
  TMapView view;
  QList<TLabelLocations> labels;
  TrackDefinitionReading reading;
  reading.acceptSuppliedDefinition = [] { return true; };
  reading.feedLine = [&decoder](const QByteArray& line) { Decode(decoder, line); };
  LoadTrackDefinition(view, labels, reading);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder("track_map_fuzz");
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  ReadMapPoints(bytes, MapColumns::All);
  ReadMapPoints(bytes, MapColumns::Position);
  QFile file(folder.File(QStringLiteral("Speedway.ini")));
  if (!file.open(QIODevice::WriteOnly)) return 0;
  file.write(bytes);
  file.close();
  LoadDefinition(folder, false);
  LoadDefinition(folder, true);
  return 0;
}
