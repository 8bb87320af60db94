/*
 * Gives each car number an index in order of first appearance; the list leads from index to
 * number, the hash back, and both must change together.
 */
#include "model/line_crossing_lists.h"

namespace tarvik {

int32_t TCarNumbers::IndexOf(const QString& number) {
  const auto found = indexes_.constFind(number);
  if (found != indexes_.constEnd()) return found.value();
  const auto index = static_cast<int32_t>(numbers_.size());
  numbers_.append(number);
  indexes_.insert(number, index);
  return index;
}

// Indexes given out earlier lose their meaning, so entries holding them must go too, as in
// TLineCrossingLists::clear.
void TCarNumbers::clear() {
  numbers_.clear();
  indexes_.clear();
}

}  // namespace tarvik
