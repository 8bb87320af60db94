#pragma once
// Per-message work keeps what it worked out from the track's texts and checks, at each message, that
// the texts it was worked out from are still the track's.
#include <QList>
#include <QString>
#include <algorithm>
#include <vector>

namespace tarvik {

// Whether a text kept from a record still equals the record's current text. A kept copy shares its
// data with the record's until the record changes it, so the shared data is checked first.
inline bool SameText(const QString& kept, const QString& current) {
  return (kept.constData() == current.constData() && kept.size() == current.size()) || kept == current;
}

// `kept`, one entry per record of `records`, made again with make(record) unless every entry is still
// the one same(entry, record) says it was made from.
template <typename Entry, typename Record, typename Same, typename Make>
const std::vector<Entry>& KeptPerRecord(std::vector<Entry>& kept, const QList<Record>& records, Same same,
                                        Make make) {
  if (kept.size() == size_t(records.size()) && std::equal(kept.begin(), kept.end(), records.begin(), same))
    return kept;
  kept.clear();
  for (const Record& record : records) kept.push_back(make(record));
  return kept;
}

}  // namespace tarvik
