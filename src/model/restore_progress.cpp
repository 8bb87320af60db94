// The progress texts of a restore from the session database.
#include "common/fixed_format.h"
#include "common/time_format.h"
#include "model/session_restore_steps.h"

namespace tarvik {

namespace {

// Shared by the text builder and ProgressTextForStatusBar, so the break written is exactly the
// break later replaced.
const QString kLineBreak = QStringLiteral("\r\n");

QString Seconds(double seconds) { return FormatSeconds(seconds, true, 0); }

// The expected time of the restore up to the end of the current phase, in seconds.
double EstimatedSeconds(const RestoreState& state, int32_t phase, TDateTime now) {
  // No share done yet gives nothing to project from, and the division below would be by zero.
  if (state.Percent <= 0) return 0;
  // Phase 1 scales the time since the start: 25 percent after 10 s gives 100 / 25 * 10 = 40 s. A
  // later phase adds its own scaled time to what came before it: begun at 40 s and at 50 percent
  // after another 30 s, it gives 40 + 2 * 30 = 100 s.
  const double days =
      phase == 1 ? 100 / state.Percent * (now - state.RestoreStart)
                 : (state.PhaseStart - state.RestoreStart) + 100 / state.Percent * (now - state.PhaseStart);
  return days * kSecondsPerDay;
}

}  // namespace

QString RestoreProgressText(int32_t phase, const QString& name, double percent, double elapsed,
                            double estimate) {
  const QString pct = FormatFixed(percent, 15, 2);
  const QString times = kLineBreak + QStringLiteral("Elapsed: ") + Seconds(elapsed) + kLineBreak +
                        QStringLiteral(" Estimated: ") + Seconds(estimate);
  switch (phase) {
    case 1:
    case 2:
      // At zero percent there is no estimate, so the times are left out.
      if (percent <= 0)
        return QStringLiteral("Loading Session ") + kLineBreak + name + kLineBreak + pct + u'%';
      return QStringLiteral("Loading Session") + kLineBreak + name + kLineBreak + pct + u'%' + kLineBreak +
             (phase == 1 ? QStringLiteral("Phase 1: Elapsed: ") + Seconds(elapsed) + kLineBreak +
                               QStringLiteral(" Estimated: ") + Seconds(estimate)
                         : QStringLiteral("Phase 2 - Restore LapTimes") + times);
    case 3:
      if (percent <= 0) return QStringLiteral("Restoring Session ") + name + u' ' + pct + u'%';
      return QStringLiteral("Restoring Session") + kLineBreak + name + u' ' + pct + QStringLiteral("% ") +
             kLineBreak + QStringLiteral("Phase 3 - section times ") + times;
    // Any phase outside 1 to 3 gives the closing text, which uses neither percent nor estimate.
    default:
      return QStringLiteral("Loaded Session ") + kLineBreak + name + kLineBreak +
             QStringLiteral(" Load Time: ") + Seconds(elapsed);
  }
}

void ShowRestoreProgress(RestoreState& state, int32_t phase) {
  // Without a receiver no text is built and ProgressText keeps its last value.
  if (!state.progress.Show) return;
  // One clock reading serves both times, so elapsed and estimate belong to the same moment.
  const TDateTime now = Now();
  state.ProgressText =
      RestoreProgressText(phase, state.Name, state.Percent, (now - state.RestoreStart) * kSecondsPerDay,
                          EstimatedSeconds(state, phase, now));
  state.progress.Show(state.ProgressText);
}

QString ProgressTextForStatusBar(const QString& text) {
  QString line = text;
  return line.replace(kLineBreak, QStringLiteral(" - "));
}

}  // namespace tarvik
