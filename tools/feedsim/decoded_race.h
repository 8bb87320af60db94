#pragma once
// A race from the synthetic timing server decoded into the live model as the input dispatcher drains
// it (50 messages per drain, one database transaction per drain while the session database is open),
// with the track stored as the main window stores it once the track definition is applied.
// The tests and the benchmarks of the snapshot and the restore share it.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/session_database.h"
#include "model/track_configuration.h"

namespace tarvik {

inline FeedSimOptions FeedsimRace(int cars, int laps, uint64_t seed = 33) {
  FeedSimOptions options;
  options.seed = seed;
  options.cars = cars;
  options.laps = laps;
  options.track = TrackKind::Oval;
  return options;
}

// Decodes the race; a non-empty sessionCode replaces the simulator's in every line.
inline void DecodeFeedsimRace(const QString& settingsFile, const FeedSimOptions& options,
                              const QByteArray& sessionCode = {}) {
  const FeedSimSession session = FeedSimulator(options).Generate();
  TKastrow decoder;
  decoder.LoadSettings(settingsFile);
  QByteArray buffer;
  auto drain = [&] {
    if (SessionDatabase.IsOpen()) SessionDatabase.Begin();
    while (buffer.size() > 4) {
      const qsizetype before = buffer.size();
      if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
    }
    if (SessionDatabase.IsOpen()) SessionDatabase.Commit();
  };
  const QByteArray code = '\xA6' + session.sessionCode + '\xA6';
  int messages = 0;
  for (const FeedSimEvent& event : session.events) {
    buffer += sessionCode.isEmpty() ? event.line
                                    : QByteArray(event.line).replace(code, '\xA6' + sessionCode + '\xA6');
    if (++messages % 50 == 0) drain();
  }
  drain();
  if (SessionDatabase.IsOpen()) SaveTrackConfiguration();
}

}  // namespace tarvik
