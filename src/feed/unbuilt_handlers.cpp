// Handlers of message types that this build does not decode yet: each marks its message in the
// decoder's result text, so it shows up as not understood instead of vanishing silently.
#include "feed/kastrow.h"
#include "model/model_globals.h"

namespace tarvik {

void TKastrow::ReportUnbuilt(const QByteArray& message) {
  DecoderResultText += QStringLiteral(" Invalid Message:") + QString::fromLatin1(message);
}

void TKastrow::ProcessAnnouncement(const QByteArray& message) { ReportUnbuilt(message); }
void TKastrow::ProcessDeleteLap(const QByteArray& message) { ReportUnbuilt(message); }
void TKastrow::ProcessInvalidLap(const QByteArray& message) { ReportUnbuilt(message); }
void TKastrow::ProcessNewLeader(const QByteArray& message) { ReportUnbuilt(message); }
void TKastrow::ProcessWeather(const QByteArray& message) { ReportUnbuilt(message); }
void TKastrow::ProcessCarPosition(const QByteArray& message) { ReportUnbuilt(message); }

}  // namespace tarvik
