#pragma once
// A text of a row that the decoding thread hands to the database's writing thread. A short plain-ASCII
// text (nearly every one the feed sends: car numbers, drivers, section and line names, statuses) is
// held in the row itself. Handing the row over, keeping it back and binding it then touch no string
// the model shares: the two threads would otherwise take the string's reference count from each
// other's cache at every row, and the writing thread would read each text's characters from a cache
// line of their own. Any other text is held as the QString it came as; a null text stays null.
#include <QAnyStringView>
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <variant>

namespace tarvik {

class RowText {
 public:
  static constexpr qsizetype kInline = 30;

  RowText() = default;
  // Implicit: a row's fields are filled from the model's texts as QStrings were.
  RowText(const QString& text) { Assign(text); }  // NOLINT(google-explicit-constructor)
  RowText& operator=(const QString& text) {
    Assign(text);
    return *this;
  }

  bool isNull() const {
    const QString* text = std::get_if<QString>(&text_);
    return text != nullptr && text->isNull();
  }
  // Calls `visit` with the text: a QLatin1String (plain ASCII) when it is held in the row, else a
  // QStringView.
  template <typename Visit>
  decltype(auto) Read(Visit&& visit) const {
    if (const Short* text = std::get_if<Short>(&text_))
      return visit(QLatin1String(text->bytes.data(), text->size));
    return visit(QStringView(std::get<QString>(text_)));
  }
  QString ToString() const {
    return Read([](auto text) { return text.toString(); });
  }
  // Whether the first `width` characters of both texts are the same (the whole texts when `width` is 0).
  static bool SameLeft(const RowText& a, const RowText& b, qsizetype width);

 private:
  struct Short {
    std::array<char, kInline> bytes;
    uint8_t size = 0;
  };
  void Assign(const QString& text);

  std::variant<QString, Short> text_;
};

}  // namespace tarvik
