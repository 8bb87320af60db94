#pragma once
// Per-message work keeps what it worked out from the track's texts and checks, at each message, that
// the texts it was worked out from are still the track's.
#include <QString>

namespace tarvik {

// Whether a text kept from a record still equals the record's current text. A kept copy shares its
// data with the record's until the record changes it, so the shared data is checked first.
inline bool SameText(const QString& kept, const QString& current) {
  return (kept.constData() == current.constData() && kept.size() == current.size()) || kept == current;
}

}  // namespace tarvik
