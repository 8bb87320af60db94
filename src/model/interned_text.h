#pragma once
// A text field of the race records that takes one of few distinct values (section and line names, car
// numbers, status and flag letters). A long race keeps millions of such fields: as a QString each one
// costs 24 bytes; this one is a single pointer to an immutable QString in a process-wide pool that
// holds one copy of every distinct value and is never emptied.
//
// Copying, reading and comparing a field take no lock: a pooled text never changes and never goes
// away, so a record written by the decoder thread can be copied and read on any other. Making a field
// from a text looks the text up in the pool under a lock.
//
// The field reads like a QString: it converts to const QString&, compares with texts, and keeps a null
// text apart from an empty one as QString does (a writer may store a null text as NULL).
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <compare>
#include <concepts>

namespace tarvik {

class TInternedText {
 public:
  TInternedText() = default;
  TInternedText(const QString& text) : text_(Intern(text)) {}  // NOLINT: reads as a QString
  TInternedText(QLatin1StringView text);                       // NOLINT
  TInternedText(const char* utf8);                             // NOLINT

  operator const QString&() const { return text(); }  // NOLINT
  const QString& text() const { return text_ ? *text_ : NullText(); }

  bool isNull() const { return text_ == nullptr; }
  bool isEmpty() const { return text_ == nullptr || text_->isEmpty(); }
  qsizetype size() const { return text().size(); }
  bool startsWith(QChar c) const { return text().startsWith(c); }
  void clear() { text_ = nullptr; }

  // Equal non-empty texts share one pooled copy, so most comparisons are one of addresses.
  friend bool operator==(const TInternedText& a, const TInternedText& b) {
    return a.text_ == b.text_ || (a.isEmpty() && b.isEmpty());
  }
  friend bool operator==(const TInternedText& a, const QString& b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, QStringView b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, QLatin1StringView b) { return a.text() == b; }
  friend bool operator==(const TInternedText& a, const char* utf8) { return a.text() == utf8; }
  friend std::strong_ordering operator<=>(const TInternedText& a, const TInternedText& b) {
    return a.text().compare(b.text()) <=> 0;
  }

 private:
  static const QString* Intern(const QString& text);
  static const QString& NullText();

  const QString* text_ = nullptr;  // nullptr: the null text
};

// A field that holds a text: a QString, or a pooled text that reads as one.
template <typename T>
concept TextField = std::same_as<T, QString> || std::same_as<T, TInternedText>;

}  // namespace tarvik
