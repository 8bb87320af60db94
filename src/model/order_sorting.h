#pragma once
// Orders rebuilt at every line crossing, made by a sort instead of by insertion. Inserting the cars in
// slot order (see order_building.h) gives the same order as a sort by the order's rule with equal cars
// in slot order whenever the rule is a strict weak order over the cars it holds. The rule then reads
// small keys gathered once per car, each compared n log n times in all, instead of up to n * n / 2
// comparisons reading the cars' large records. A rule that is no strict weak order over some cars (a
// car that is both above and below another) keeps the insertion, whose order it defines.
#include <QList>
#include <algorithm>
#include <cstdint>

#include "model/order_building.h"

namespace tarvik {

// Appends the slots of `keys` (gathered in slot order; each key holds its car's Slot) to `order` as
// inserting them one by one does. `strict`: the caller checked that `belongsAbove` is a strict weak
// order over these keys.
template <typename Key, typename Rule>
void AppendAsInserted(TArrayOfScoreboard& order, QList<Key>& keys, Rule belongsAbove, bool strict) {
  if (keys.isEmpty()) return;
  if (strict) {
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
      if (belongsAbove(a, b)) return true;
      if (belongsAbove(b, a)) return false;
      return a.Slot < b.Slot;
    });
    for (const Key& key : std::as_const(keys)) order.append(TScoreboard{key.Slot, 0});
    return;
  }
  thread_local QList<Key> bySlot;
  bySlot.resize(keys.last().Slot + 1);  // the last key gathered has the highest slot
  for (const Key& key : std::as_const(keys)) bySlot[key.Slot] = key;
  for (const Key& key : std::as_const(keys)) InsertIntoOrder(order, bySlot, key.Slot, belongsAbove);
}

}  // namespace tarvik
