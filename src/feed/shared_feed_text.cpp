/*
 * Keeps a per-thread pool of QStrings keyed by their Latin-1 bytes, so a repeated text costs a
 * lookup, not a new string.
 */
#include "feed/shared_feed_text.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace tarvik {
namespace {

constexpr qsizetype kLongestSharedText = 32;
constexpr size_t kMostSharedTexts = 4096;

// Being transparent, it lets find take a string_view, so a hit builds no std::string key.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

using TextPool = std::unordered_map<std::string, QString, TextHash, std::equal_to<>>;

}  // namespace

QString SharedFeedText(QByteArrayView latin1) {
  if (latin1.size() > kLongestSharedText) return QString::fromLatin1(latin1);
  thread_local TextPool pool;
  const std::string_view key(latin1.data(), size_t(latin1.size()));
  if (const auto found = pool.find(key); found != pool.end()) return found->second;
  QString text = QString::fromLatin1(latin1);
  // Nothing is evicted: a full pool keeps serving its 4096 texts.
  if (pool.size() < kMostSharedTexts) pool.emplace(std::string(key), text);
  return text;
}

}  // namespace tarvik
