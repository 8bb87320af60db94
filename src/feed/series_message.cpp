// The series message "$M": a short text from the series. A note with its time, a text for the
// announcement list stamped with the session's time of day (which may open or close the pit lane),
// or the manufacturer points table, kept as name and value pairs of the session.
#include <QHash>
#include <QLatin1String>

#include "common/locale_time_text.h"
#include "common/text_tokens.h"
#include "common/time_format.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "feed/qualifying_steps.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr int kFieldCount = 8;

bool IsOneOf(const QByteArray& text, QByteArrayView letters) {
  return text.size() == 1 && letters.contains(text[0]);
}

// "Manufacturer Points: Alpha 120, Beta 95": each name (up to a blank) with its value (up to a
// comma) is stored, or updated where the name is known, as texts in the session's value pairs. The
// table is read in place and names are found through an index, so a line of any length costs its
// length once.
void StoreManufacturerPoints(TKastrow& decoder, QByteArrayView table) {
  QList<TValuePair>& pairs = LiveSessionInfo.ValuePairs;
  QHash<QString, qsizetype> known;
  for (qsizetype i = 0; i < pairs.size(); ++i) known.emplace(pairs.at(i).Name, i);
  for (table = TrimFeedView(table); !table.isEmpty(); table = TrimFeedView(table)) {
    const QString name = QString::fromLatin1(TrimFeedView(NextTokenInPlace(" ", table)));
    const QString value = QString::fromLatin1(TrimFeedView(NextTokenInPlace(",", table)));
    if (const auto at = known.constFind(name); at != known.cend()) {
      pairs[*at].Value = value;
    } else if (pairs.size() < kMaxValuePairs) {
      known.emplace(name, pairs.size());
      pairs.append(TValuePair{name, value});
    } else {
      ++decoder.ErrorCount;  // a table this long is no real one
    }
  }
}

}  // namespace

int32_t TKastrow::ProcessSeriesMessage(const QByteArray& message) {
  const QList<QByteArray> f = NumberedFields(message, kFieldCount);
  const QByteArray type = TrimFeedText(f[2]);
  const QByteArray category = TrimFeedText(f[7]);
  QByteArray text = TrimFeedText(f[8]);
  if (text.isEmpty()) text = category;

  const QByteArray pointsTable = "Manufacturer Points:";
  if (text.startsWith(pointsTable)) {
    StoreManufacturerPoints(*this, QByteArrayView(text).sliced(text.indexOf(':') + 1));
    return pmHandled;
  }
  const std::optional<int32_t> seconds = TrySeriesNumber(*this, f[5]);
  const TDateTime time = seconds ? UnixTimeToDateTime(*seconds) : -1;
  const QString timed = TimeToStr(time) + QStringLiteral(" - ") + QString::fromLatin1(text);
  if (IsOneOf(category, "PTI")) {
    DecoderResultText = timed;
    return pmMessageText;
  }
  if (!IsOneOf(type, "NU")) {
    DecoderResultText = timed;  // kept, but nothing is announced
    return pmHandled;
  }
  DecoderResultText = u'[' + LiveSessionInfo.TODText + QStringLiteral("] - ") + QString::fromLatin1(text);
  const QByteArray upper = AsciiUpper(text);
  if (upper.contains("PITS ARE OPEN"))
    LiveSessionInfo.TrackState = u'O';
  else if (upper.contains("PITS ARE CLOSED"))
    LiveSessionInfo.TrackState = u'C';
  return pmMessageText;
}

}  // namespace tarvik
