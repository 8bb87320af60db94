#include "feed/feed_fields.h"

#include "common/text_tokens.h"
#include "feed/kastrow.h"

namespace tarvik {

QByteArray FeedFields::Next() { return NextTokenAnsi(FeedFieldSeparator(), rest_); }

void FeedFields::Skip(int count) {
  for (int i = 0; i < count; ++i) Next();
}

QString FeedFields::NextText() { return QString::fromLatin1(Next()); }

int32_t FeedFields::NextHex() { return TKastrow::ParseNumber(Next(), true); }

std::optional<int32_t> FeedFields::TryNextHex() {
  try {
    return NextHex();
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
}

QList<QByteArray> NumberedFields(const QByteArray& message, int count) {
  FeedFields fields(message);
  QList<QByteArray> numbered(count + 1);
  for (int i = 1; i <= count; ++i) numbered[i] = fields.Next();
  return numbered;
}

QByteArray TrimFeedText(const QByteArray& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= ' ') --end;
  return text.mid(begin, end - begin);
}

QByteArray AsciiUpper(QByteArray text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace tarvik
