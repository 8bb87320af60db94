#include "model/interned_text.h"

#include <QHashFunctions>
#include <mutex>
#include <unordered_set>

namespace tarvik {
namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(QStringView text) const { return qHash(text); }
};

struct TextEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const { return a == b; }
};

// The set's nodes never move, so the address of a pooled text stays valid for the life of the process.
class TextPool {
 public:
  const QString* Find(QStringView text) {
    const std::lock_guard lock(mutex_);
    auto found = texts_.find(text);
    if (found == texts_.end()) found = texts_.insert(text.toString()).first;
    return &*found;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<QString, TextHash, TextEqual> texts_;
};

// Never destroyed: records in static storage or on threads still running at exit may point into it.
TextPool& Pool() {
  static auto* pool = new TextPool;
  return *pool;
}

}  // namespace

TInternedText::TInternedText(QLatin1StringView text)
    : text_(text.isNull() ? nullptr : Intern(QString(text))) {}

TInternedText::TInternedText(const char* utf8) : text_(utf8 ? Intern(QString::fromUtf8(utf8)) : nullptr) {}

const QString* TInternedText::Intern(const QString& text) {
  if (text.isNull()) return nullptr;
  // The empty text is apart from the pool, whose look-up does not tell it from the null text.
  static const QString* const empty = new QString(QLatin1StringView(""));
  if (text.isEmpty()) return empty;
  return Pool().Find(text);
}

const QString& TInternedText::NullText() {
  static const QString* const null = new QString;
  return *null;
}

}  // namespace tarvik
