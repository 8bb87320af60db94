#include "shell/processing_timer.h"

namespace tarvik {

void StartProcessingTimer(TBrelvinTimer& timer, TInputDispatcher& dispatcher) {
  timer.SetThreadPriority(QThread::HighPriority);
  timer.SetOnTimer([&dispatcher](QObject*) { dispatcher.ProcessInputTimer(); });
  timer.SetInterval(kProcessingInterval);
  timer.SetEnabled(true);
}

ProcessingPause::ProcessingPause(TBrelvinTimer& timer) : timer_(timer), wasEnabled_(timer.Enabled()) {
  timer_.SetEnabled(false);
}

ProcessingPause::~ProcessingPause() { timer_.SetEnabled(wasEnabled_); }

}  // namespace tarvik
