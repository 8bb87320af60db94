// Handlers of message types that this build does not decode yet: each marks its message in the
// decoder's result text, so it shows up as not understood instead of vanishing silently.
#include "feed/kastrow.h"
#include "model/model_globals.h"

namespace tarvik {

void TKastrow::ReportUnbuilt(const QByteArray& message) {
  DecoderResultText += QStringLiteral(" Invalid Message:") + QString::fromLatin1(message);
}

void TKastrow::ProcessBiometric(const QByteArray& message) { ReportUnbuilt(message); }
int32_t TKastrow::ProcessSeriesMessage(const QByteArray& message) {
  ReportUnbuilt(message);
  return pmHandled;
}
int32_t TKastrow::ProcessOverall(const QByteArray& message) {
  ReportUnbuilt(message);
  return pmHandled;
}
void TKastrow::ProcessTelemetry(const QByteArray& message) { ReportUnbuilt(message); }
int32_t TKastrow::ProcessQualifying(const QByteArray& message) {
  ReportUnbuilt(message);
  return pmHandled;
}
int32_t TKastrow::ProcessSeriesHeartbeat(const QByteArray& message) {
  ReportUnbuilt(message);
  return pmHandled;
}
int32_t TKastrow::ProcessDriverMessage(const QByteArray& message) {
  ReportUnbuilt(message);
  return pmHandled;
}

}  // namespace tarvik
