#pragma once
// The main window's display timers: tmrDisplay (500 ms) runs one refresh of every display per tick,
// the pop-ups marked by the drains since the last tick (the graphs) included; tmrStatus (1 s) keeps
// the team car current. The main window owns one, fills its steps and hooks, and enables tmrStatus
// when it is activated.
#include <QObject>
#include <QTimer>
#include <functional>

#include "grids/display_refresh.h"

namespace tarvik {

class DisplayRefreshCycle : public QObject {
  Q_OBJECT

 public:
  explicit DisplayRefreshCycle(QObject* parent = nullptr);

  QTimer* tmrDisplay;
  QTimer* tmrStatus;

  DisplayRefreshSteps Steps;
  // Before the refresh: the replay menu caption. After it: the session transfer progress.
  std::function<void()> BeforeRefresh = [] {};
  std::function<void()> AfterRefresh = [] {};
  // Further status-timer work of the main window (post-pit car, map refit, settings status bar).
  std::function<void()> StatusWork = [] {};

  // One display tick: re-points the view copy and refreshes, the marked pop-ups last (even during a fast
  // replay, which the main displays skip), with the timer stopped meanwhile.
  void triggerUpdateDisplays();
  void tmrStatusTimer();
};

}  // namespace tarvik
