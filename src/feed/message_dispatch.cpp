// Framing of feed messages and their dispatch by tag letter through one table.
#include "feed/feed_fields.h"
#include "feed/kastrow.h"
#include "feed/session_start_time.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// How a set SessionFilter applies to a message type: not at all, by comparing the message's
// session field, or by first requiring a run of type "Q" and then comparing that field.
enum class SessionFilterRule { kNone, kSessionField, kQualifying };

// One message type: what gates it and how its handler's outcome becomes the result.
struct MessageKind {
  char tag;
  bool suppressible;  // skipped while SuppressMessages is set
  SessionFilterRule filter;
  bool (*isOn)(const TKastrow& decoder);
  // ProcessMessage empties CurrentMessage before the dispatch, so for a type with false here it
  // stays empty while the handler runs.
  bool setsCurrentMessage;
  int32_t (*run)(TKastrow& decoder, const QByteArray& message);
  int32_t onFailure;  // the result when the handler fails
};

// The switch is a template argument so that each one yields a plain function whose address fits
// the isOn column of the constexpr table.
template <int Switch>
bool On(const TKastrow& decoder) {
  return decoder.IsOn(Switch);
}

bool Always(const TKastrow&) { return true; }

// The section message is also the source of the session start time, so it is decoded while that is
// unknown even with its switch off.
bool SectionOn(const TKastrow& decoder) {
  return decoder.IsOn(TKastrow::swSection) || !SessionStartTimeKnown();
}

// Track timelines are not applied to a cold session or to the combined pit and qualifying maps.
bool TrackTimelineOn(const TKastrow& decoder) {
  return decoder.IsOn(TKastrow::swTrackTimeline) && LiveSessionInfo.TrackStatus != QLatin1String("COLD") &&
         !TrackMapFileName.contains(QLatin1String("_PQ"));
}

// Wraps a handler without a result of its own into one that gives the fixed result.
template <void (TKastrow::*Handler)(const QByteArray&), int32_t Result>
int32_t Fixed(TKastrow& decoder, const QByteArray& message) {
  (decoder.*Handler)(message);
  // Not reached when the handler throws; ProcessMessage then answers with the row's onFailure,
  // which may differ from Result.
  return Result;
}

template <int32_t (TKastrow::*Handler)(const QByteArray&)>
int32_t Returned(TKastrow& decoder, const QByteArray& message) {
  return (decoder.*Handler)(message);
}

// The handler's text replaces the ">" that ProcessMessage put in DecoderResultText. It is copied
// after the handler has run, so a throw leaves the ">" in place.
int32_t LineCrossing(TKastrow& decoder, const QByteArray& message) {
  const int32_t result = LineCrossingResult(decoder.ProcessLineCrossing(message));
  DecoderResultText = decoder.ResultText;
  return result;
}

using K = TKastrow;
using R = SessionFilterRule;

// The dispatch table: the one place that maps a tag letter to its handler.
constexpr MessageKind kMessageKinds[] = {
    {'A', true, R::kSessionField, On<K::swAnnouncement>, true, Fixed<&K::ProcessAnnouncement, pmMessageText>,
     pmMessageText},
    {'B', true, R::kNone, On<K::swBiometric>, true, Fixed<&K::ProcessBiometric, pmHandled>, pmHandled},
    {'C', true, R::kSessionField, On<K::swCompletedLap>, true, Returned<&K::ProcessCompletedLap>,
     pmNoMessage},
    {'D', true, R::kSessionField, On<K::swDeleteLap>, false, Fixed<&K::ProcessDeleteLap, pmHandled>,
     pmNoMessage},
    {'E', true, R::kSessionField, On<K::swEntry>, true, Fixed<&K::ProcessEntry, pmEntry>, pmEntry},
    {'F', true, R::kSessionField, On<K::swFlag>, true, Fixed<&K::ProcessFlag, pmHandled>, pmNoMessage},
    {'G', false, R::kNone, On<K::swPitStopTime>, true, Fixed<&K::ProcessPitStopTime, pmHandled>, pmNoMessage},
    {'H', false, R::kNone, On<K::swHeartbeat>, true, Fixed<&K::ProcessHeartbeat, pmHandled>, pmNoMessage},
    {'I', true, R::kSessionField, On<K::swInvalidLap>, true, Fixed<&K::ProcessInvalidLap, pmHandled>,
     pmNoMessage},
    {'L', true, R::kSessionField, On<K::swLineCrossing>, true, LineCrossing, pmNoMessage},
    {'M', true, R::kNone, On<K::swSeriesMessage>, true, Returned<&K::ProcessSeriesMessage>, pmNoMessage},
    {'N', true, R::kSessionField, On<K::swNewLeader>, true, Fixed<&K::ProcessNewLeader, pmHandled>,
     pmNoMessage},
    {'O', true, R::kSessionField, On<K::swOverall>, true, Returned<&K::ProcessOverall>, pmNoMessage},
    {'P', true, R::kNone, On<K::swTelemetry>, true, Returned<&K::ProcessTelemetry>, pmNoMessage},
    {'Q', true, R::kQualifying, On<K::swQualifying>, true, Returned<&K::ProcessQualifying>, pmNoMessage},
    {'R', true, R::kSessionField, On<K::swRunInformation>, true, Fixed<&K::ProcessRunInformation, pmHandled>,
     pmNoMessage},
    {'S', true, R::kSessionField, SectionOn, true, Fixed<&K::ProcessSection, pmSection>, pmSection},
    {'T', true, R::kSessionField, On<K::swTrackDefinition>, true,
     Fixed<&K::ProcessTrackDefinition, pmHandled>, pmNoMessage},
    {'U', true, R::kSessionField, TrackTimelineOn, false, Returned<&K::ProcessTrackTimeline>, pmNoMessage},
    {'V', true, R::kSessionField, On<K::swVersion>, false, Fixed<&K::ProcessVersion, pmHandled>, pmNoMessage},
    {'W', true, R::kNone, Always, true, Fixed<&K::ProcessWeather, pmWeather>, pmNoMessage},
    {'X', true, R::kSessionField, On<K::swSeriesHeartbeat>, false, Returned<&K::ProcessSeriesHeartbeat>,
     pmNoMessage},
    {'Y', false, R::kNone, Always, false, Fixed<&K::ProcessCarPosition, pmHandled>, pmHandled},
};

// Gives null for a tag without a row; both callers test for that before they use the row.
const MessageKind* FindKind(char tag) {
  for (const MessageKind& kind : kMessageKinds)
    if (kind.tag == tag) return &kind;
  return nullptr;
}

bool IsDriverMessage(const QByteArray& message) { return message.startsWith("$Cordane:"); }

}  // namespace

// Cuts the first complete message out of the buffer and leaves what follows it for the next call.
// An empty result means no complete message is there yet. From "xx$$L,1\r\n$P" it returns "$L,1"
// and leaves "$P": the stray text and the doubled "$" are dropped.
QByteArray TKastrow::TakeMessage(QByteArray& buffer) {
  qsizetype start = buffer.indexOf('$');
  if (start < 0) {
    buffer.clear();
    return {};
  }
  // A "$" at the very end waits for its next character, which may be the tag or another "$".
  if (start == buffer.size() - 1) return {};
  while (start + 1 < buffer.size() && buffer[start + 1] == '$') ++start;
  buffer.remove(0, start);
  const qsizetype end = buffer.indexOf('\n');
  // The unfinished message now stands at the front of the buffer, so the bytes that arrive next
  // complete it.
  if (end < 0) return {};
  QByteArray message = TrimFeedText(buffer.left(end));  // the trim takes the CR of a CR LF
  buffer.remove(0, end + 1);
  return message;
}

void TKastrow::DropUnendedText(QByteArray& buffer) {
  if (buffer.size() <= kLongestMessage) return;
  // The text from the last "$" may be the start of a message still arriving; it is kept when it can.
  const qsizetype last = buffer.lastIndexOf('$');
  // With a limit of 100, say, and 150 bytes held, a last "$" at 120 drops 120 bytes and keeps 30.
  // A last "$" at 20 would leave 130, too long to be a message, so everything goes, as it does
  // when the only "$" is at 0 or there is none.
  const qsizetype dropped = last > 0 && buffer.size() - last <= kLongestMessage ? last : buffer.size();
  buffer.remove(0, dropped);
  ++ErrorCount;
  DecoderResultText += QStringLiteral(" Dropped %1 bytes without a line end").arg(dropped);
}

bool TKastrow::PassesSessionFilter(const QByteArray& message, char tag) const {
  const MessageKind* kind = FindKind(tag);
  // An unknown tag passes, so that ProcessMessage can go on to report it as invalid.
  if (kind == nullptr || kind->filter == SessionFilterRule::kNone) return true;
  if (kind->filter == SessionFilterRule::kQualifying && LiveSessionInfo.RunType != QLatin1String("Q"))
    return false;
  FeedFields fields(message);
  fields.Skip(3);
  const QByteArray session = AsciiUpper(fields.Next());
  // Stars are taken out wherever they stand and the rest may match anywhere in the session: "*R1"
  // also passes "GR12". Stars alone leave an empty pattern, which every text contains, so that
  // case is refused explicitly.
  if (SessionFilter.contains('*')) {
    QByteArray pattern = SessionFilter;
    pattern.replace("*", "");
    return !pattern.isEmpty() && session.contains(pattern);
  }
  return AsciiUpper(SessionFilter) == session;
}

// Discards consecutive telemetry messages up to the first other message or the end of the complete
// ones, so a backlog goes in one call.
int32_t TKastrow::DropTelemetryRun(QByteArray& buffer) {
  QByteArray next;
  do {
    next = TakeMessage(buffer);
  } while (next.size() >= 3 && next[1] == 'P');
  // The message that ended the run has already been taken out, so it goes back to the front with
  // the line end TakeMessage needs. If there was none, the bare line end is skipped later as text
  // before a "$".
  buffer.prepend(next + "\r\n");
  return pmTelemetry;
}

// Takes one message from the buffer and carries it through the session filter, the driver message
// check, the table lookup and the row's gates to its handler. Text without a complete message
// gives pmNoMessage and is not counted.
int32_t TKastrow::ProcessMessage(QByteArray& buffer) {
  DecoderResultText = QStringLiteral(">");
  const QByteArray message = TakeMessage(buffer);
  if (message.isEmpty()) DropUnendedText(buffer);
  if (message.size() <= kShortestMessage || message[0] != '$') return pmNoMessage;

  ApplyTimeFactor();
  ++MessageCount;
  ResultText.clear();
  const char tag = message[1];
  // A message filtered out here is still counted, but CurrentMessage keeps its earlier value
  // because it is cleared only afterwards.
  if (!SessionFilter.isEmpty() && !PassesSessionFilter(message, tag)) return pmHandled;
  CurrentMessage.clear();

  // This must come before the table lookup: the second character of "$Cordane:" is "C", which
  // would otherwise select the completed lap handler.
  if (IsDriverMessage(message)) {
    try {
      return ProcessDriverMessage(message);
    } catch (...) {
      ++ErrorCount;
      return pmHandled;
    }
  }

  const MessageKind* kind = FindKind(tag);
  if (kind == nullptr) {
    DecoderResultText += QStringLiteral(" Invalid Message:") + QString::fromLatin1(message);
    return pmHandled;
  }
  const bool telemetry = kind->tag == 'P';
  // The buffer no longer holds the current message, so its size is the backlog still waiting; at
  // kTelemetryBacklog or more, telemetry is given up to catch up.
  const bool decode = !(kind->suppressible && SuppressMessages) && kind->isOn(*this) &&
                      !(telemetry && buffer.size() >= kTelemetryBacklog);
  if (!decode) {
    // Until the track name is known, only this one telemetry message is skipped and those behind
    // it stay in the buffer.
    if (telemetry && !LiveSessionInfo.TrackName.isEmpty()) return DropTelemetryRun(buffer);
    return pmHandled;
  }
  // Set before the handler runs, so it is in place during the call and remains after a failure.
  if (kind->setsCurrentMessage) CurrentMessage = message;
  try {
    return kind->run(*this, message);
  } catch (...) {
    // An exception ends here and costs one message: it is counted, the caller can go on with the
    // next, and whatever the handler had already changed is not undone.
    ++ErrorCount;
    return kind->onFailure;
  }
}

}  // namespace tarvik
