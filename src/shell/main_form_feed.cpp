// The main window's seams of the feed path and the track map. The feed input work fills them (the
// decoder instance, the input thread and its socket, the processing tick, the session database) and
// the track map work fills the map ones; until then the program runs with no feed and no map.
#include "shell/main_form.h"

namespace tarvik {

void TfrmMain::CreateFeedDecoder(bool) {}

void TfrmMain::CreateInputThread() {}

bool TfrmMain::FeedSocketClosed() const { return true; }

void TfrmMain::ConnectToTimingScoring(QObject*) {}

void TfrmMain::ProcessInputTimer() {}

void TfrmMain::StopFeedInput() {}

void TfrmMain::OpenStartupDatabase() {}

void TfrmMain::EnableTrackMap() {}

bool TfrmMain::TrackMapLoaded() const { return false; }

bool TfrmMain::LoadMapFile(const QString&) { return false; }

}  // namespace tarvik
