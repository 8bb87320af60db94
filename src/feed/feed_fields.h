#pragma once
// Reads a feed message field by field, front to back, with the broken-bar separator, as NextTokenAnsi
// takes tokens: a field that begins with a double quote ends at a quote before a separator. A field
// missing at the end reads as empty (a null text). The number readers follow TKastrow::ParseNumber.
//
// The fields are found in place: the message is neither copied nor shortened, and a field is only
// copied out when it is returned as a text of its own, so skipping or parsing one allocates nothing.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

class FeedFields {
 public:
  explicit FeedFields(QByteArray message) : message_(std::move(message)), ended_(message_.isNull()) {}

  QByteArray Next();
  void Skip(int count);
  // The next field as wide text (Latin-1).
  QString NextText();
  // The next field as a hexadecimal number; throws FeedNumberError when it is none.
  int32_t NextHex();
  // The next field as a hexadecimal number, or nothing when it is none.
  std::optional<int32_t> TryNextHex();
  bool AtEnd() const { return ended_ || at_ == message_.size(); }

 private:
  // The next field where it lies in the message, or nothing once a last field used up the message.
  std::optional<QByteArrayView> NextInPlace();

  QByteArray message_;
  qsizetype at_ = 0;    // where the fields not yet read begin
  bool ended_ = false;  // a last field (one without a separator after it) was read
};

// The first `count` fields of a message numbered as the handlers number them: element 0 is empty,
// element 1 the tag; fields missing at the end read as empty.
QList<QByteArray> NumberedFields(const QByteArray& message, int count);

// Removes blanks and control characters (bytes up to 0x20) from both ends.
QByteArray TrimFeedText(const QByteArray& text);
QByteArrayView TrimFeedView(QByteArrayView text);
// Upper-cases the letters a to z only.
QByteArray AsciiUpper(QByteArray text);

}  // namespace tarvik
