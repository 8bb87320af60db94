// libFuzzer target for the feed decoder: arbitrary bytes go through the framing and every handler, on
// top of a known track and field, with the session database open in memory. Every input starts from
// the same state: a new decoder with the default settings and a fresh model, so a finding replays.
// Anything but a clean return (a crash, a sanitizer report, a hang) is a finding.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "feed/kastrow.h"
#include "fuzz_folder.h"
#include "fuzz_track.h"
#include "model/competitor_registry.h"

namespace {

using namespace tarvik;

// A decoder on a track, two cars and a running session.
std::unique_ptr<TKastrow> StartSession(const FuzzFolder& folder) {
  folder.ResetModel();
  OpenSessionDatabase(QStringLiteral("fuzz.abs"), true);
  auto decoder = std::make_unique<TKastrow>();
  decoder->LoadSettings(folder.SettingsFile());
  decoder->FeedVersion = "1.3";
  QByteArray setup = kFuzzTrackDefinition;
  decoder->ProcessMessage(setup);
  for (const char* number : {"7", "12"}) {
    const int32_t slot = FindOrAddCompetitor(QString::fromLatin1(number), -1, true);
    Competitors[slot].Status = QStringLiteral("Active");
  }
  LiveSessionInfo.StartTime = 1000;
  LiveSessionInfo.TrackStatus = QStringLiteral("G");
  LiveSessionInfo.RunType = QStringLiteral("R");
  return decoder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder("decoder_fuzz");
  const std::unique_ptr<TKastrow> decoder = StartSession(folder);
  QByteArray buffer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // The dispatcher's drain: every call takes at least the text it looked at, so this ends.
  for (int calls = 0; buffer.size() > 4 && calls < 100000; ++calls) {
    const qsizetype before = buffer.size();
    const int32_t result = decoder->ProcessMessage(buffer);
    if (result == pmNoMessage && buffer.size() == before) break;
  }
  folder.EndInput();
  return 0;
}
