#pragma once
// Reads a feed message field by field, front to back, with the broken-bar separator. A field missing
// at the end reads as empty. The number readers follow TKastrow::ParseNumber.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

class FeedFields {
 public:
  explicit FeedFields(QByteArray message) : rest_(std::move(message)) {}

  QByteArray Next();
  void Skip(int count);
  // The next field as wide text (Latin-1).
  QString NextText();
  // The next field as a hexadecimal number; throws FeedNumberError when it is none.
  int32_t NextHex();
  // The next field as a hexadecimal number, or nothing when it is none.
  std::optional<int32_t> TryNextHex();
  bool AtEnd() const { return rest_.isEmpty(); }

 private:
  QByteArray rest_;
};

// The first `count` fields of a message numbered as the handlers number them: element 0 is empty,
// element 1 the tag; fields missing at the end read as empty.
QList<QByteArray> NumberedFields(const QByteArray& message, int count);

// Removes blanks and control characters (bytes up to 0x20) from both ends.
QByteArray TrimFeedText(const QByteArray& text);
// Upper-cases the letters a to z only.
QByteArray AsciiUpper(QByteArray text);

}  // namespace tarvik
