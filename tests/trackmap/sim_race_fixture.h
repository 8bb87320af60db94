#pragma once
// A simulated race on the map of its own track: feedsim's road course written as map files and read
// back through the map loader, and the race decoded (without a database) up to a chosen moment, so
// the map has a track model, timing lines and cars between their crossings.
#include <gtest/gtest.h>

#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "map_fixture.h"
#include "model/model_globals.h"
#include "sim_track_map.h"
#include "trackmap/map_files.h"

namespace tarvik::test {

class SimRaceTest : public MapFolderTest {
 protected:
  void SetUp() override {
    MapFolderTest::SetUp();
    UpdateDatabase = false;
    options_.seed = 5;
    options_.cars = 20;
    options_.laps = 10;
    ASSERT_TRUE(WriteSimTrackMap(BuildSimTrack(options_.track, options_.splits), MapPath).isEmpty());
    ASSERT_EQ(LoadMapOutline(MapPath).status, MapOutlineStatus::Loaded);
    session_ = FeedSimulator(options_).Generate();
    decoder_.LoadSettings(MapPath + "kastrow.ini");
  }

  // Decodes every line sent up to the elapsed time (ms since the green flag); the view shows the
  // live session.
  void DecodeUntil(double elapsedMs) {
    for (; next_ < session_.events.size() && session_.ElapsedMs(session_.events[next_]) <= elapsedMs;
         ++next_) {
      buffer_ += session_.events[next_].line;
      while (buffer_.size() > 4) {
        const qsizetype before = buffer_.size();
        if (decoder_.ProcessMessage(buffer_) == pmNoMessage && buffer_.size() == before) break;
      }
    }
    ViewSessionInfo = LiveSessionInfo;
  }

  FeedSimOptions options_;
  FeedSimSession session_;
  TKastrow decoder_;
  QByteArray buffer_;
  qsizetype next_ = 0;
};

}  // namespace tarvik::test
