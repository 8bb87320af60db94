#include "shell/processing_timer.h"

namespace tarvik {

void StartProcessingTimer(TBrelvinTimer& timer, TInputDispatcher& dispatcher) {
  timer.SetThreadPriority(QThread::HighPriority);
  timer.SetOnTimer([&dispatcher](QObject*) { dispatcher.ProcessInputTimer(kTickDrainBudget); });
  timer.SetInterval(kProcessingInterval);
  timer.SetEnabled(true);
}

ProcessingPause::ProcessingPause(TBrelvinTimer& timer) : timer_(timer), wasEnabled_(timer.Enabled()) {
  timer_.SetEnabled(false);
}

ProcessingPause::~ProcessingPause() { timer_.SetEnabled(wasEnabled_); }

ProcessingScope::ProcessingScope(TInputDispatcher* dispatcher)
    : dispatcher_(dispatcher), was_(dispatcher != nullptr && dispatcher->Processing) {
  if (dispatcher_) dispatcher_->Processing = true;
}

ProcessingScope::~ProcessingScope() {
  if (dispatcher_) dispatcher_->Processing = was_;
}

}  // namespace tarvik
