/*
 * Holds short ASCII text as bytes inside the object and other text as a QString, comparing either
 * form by its characters.
 */
#include "model/row_text.h"

namespace tarvik {

void RowText::Assign(const QString& text) {
  // Null stays a QString, as bytes and a size cannot tell it from empty.
  if (text.isNull() || text.size() > kInline) {
    text_ = text;
    return;
  }
  Short held;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c >= 0x80) {
      text_ = text;
      return;
    }
    held.bytes[size_t(i)] = char(c);
  }
  held.size = uint8_t(text.size());
  text_ = held;
}

bool RowText::SameLeft(const RowText& a, const RowText& b, qsizetype width) {
  return a.Read([&](auto x) {
    return b.Read([&](auto y) {
      // A width of 0 or less compares the whole texts.
      return width > 0 ? QAnyStringView::equal(x.left(width), y.left(width)) : QAnyStringView::equal(x, y);
    });
  });
}

}  // namespace tarvik
