#pragma once
// Builds one feed line: "$" and the tag letter, fields separated by the broken bar (byte 0xA6),
// numbers in upper-case hexadecimal, CR LF at the end. Feed text is Latin-1.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tarvik {

constexpr char kFeedSeparator = '\xA6';

// Upper-case hexadecimal without leading zeros. A negative value is written as its 32-bit two's
// complement (eight digits), which is how the feed's number reader reads it back.
QByteArray FeedHex(int64_t value);

// A text as a safe feed field: Latin-1 (other characters become "?"), with the bytes that would end
// or split the field (CR, LF, 0xA6) and the double quote that would start a quoted field replaced.
QByteArray FeedText(const QString& text);

class FeedLine {
 public:
  explicit FeedLine(char tag);

  FeedLine& Text(const QByteArray& field);
  FeedLine& Text(const char* field) { return Text(QByteArray(field)); }
  FeedLine& Text(const QString& field);
  FeedLine& Hex(int64_t value);
  FeedLine& Decimal(int64_t value);
  // A field left empty.
  FeedLine& Empty();

  // The finished line with CR LF.
  QByteArray Finish() const;

 private:
  QByteArray line_;
};

}  // namespace tarvik
