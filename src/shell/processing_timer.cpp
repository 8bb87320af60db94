#include "shell/processing_timer.h"

namespace tarvik {

void StartProcessingTimer(TBrelvinTimer& timer, TInputDispatcher& dispatcher) {
  timer.SetThreadPriority(QThread::HighPriority);
  timer.SetOnTimer([&dispatcher](QObject*) { dispatcher.ProcessInputTimer(); });
  timer.SetInterval(kProcessingInterval);
  timer.SetEnabled(true);
}

}  // namespace tarvik
