#include "model/interned_text.h"

#include <QHashFunctions>
#include <array>
#include <mutex>
#include <unordered_map>

namespace tarvik {
namespace {

struct TextHash {
  size_t operator()(QStringView text) const { return qHash(text); }
};

}  // namespace

std::atomic<const QString*> TInternedText::blocks_[TInternedText::kBlockCount] = {};

// Hands out the numbers of pooled texts. A text, once pooled, stays at its place for the life of the
// process, so the look-up table can key on views of the pooled texts themselves.
class TextPool {
 public:
  uint32_t Find(QStringView text) {
    const std::lock_guard lock(mutex_);
    if (const auto found = numbers_.find(text); found != numbers_.end()) return found->second;
    const uint32_t place = count_++;
    const TInternedText::BlockPlace in = TInternedText::BlockOf(place);
    Q_ASSERT(in.block < TInternedText::kBlockCount);
    if (place == in.start) {
      // Never freed: records on threads still running at exit may read from it.
      auto* texts = new QString[size_t{1} << (in.block + TInternedText::kFirstBlockBits)];
      TInternedText::blocks_[in.block].store(texts, std::memory_order_release);
      writable_ = texts;
    }
    QString& pooled = writable_[place - in.start];
    pooled = text.toString();
    const uint32_t number = place + TInternedText::kFirstPooled;
    numbers_.emplace(QStringView(pooled), number);
    return number;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<QStringView, uint32_t, TextHash> numbers_;
  uint32_t count_ = 0;
  QString* writable_ = nullptr;  // the newest block
};

namespace {

// Never destroyed, as the blocks it fills.
TextPool& Pool() {
  static auto* pool = new TextPool;
  return *pool;
}

}  // namespace

TInternedText::TInternedText(QLatin1StringView text)
    : number_(text.isNull() ? kNull : Intern(QString(text))) {}

TInternedText::TInternedText(const char* utf8) : number_(utf8 ? Intern(QString::fromUtf8(utf8)) : kNull) {}

uint32_t TInternedText::Intern(const QString& text) {
  if (text.isNull()) return kNull;
  // The empty text is apart from the pool, whose look-up does not tell it from the null text.
  if (text.isEmpty()) return kEmpty;
  // The feed makes fields of the same few texts at every message: each thread remembers the number of
  // the text it last made at each of a few places picked by the text's hash, and makes most fields
  // without taking the pool's lock. A pooled text never changes, so a remembered number stays right.
  thread_local std::array<uint32_t, 512> recent{};
  uint32_t& remembered = recent[qHash(QStringView(text)) % recent.size()];
  if (remembered == kNull || Pooled(remembered) != text) remembered = Pool().Find(text);
  return remembered;
}

const QString& TInternedText::Fixed(uint32_t number) {
  static const QString* const null = new QString;
  static const QString* const empty = new QString(QLatin1StringView(""));
  return number == kNull ? *null : *empty;
}

}  // namespace tarvik
