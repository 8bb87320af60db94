/*
 * Compares two lap records in two PackedFields walks: the first notes the address of each source
 * field, the second checks each field of the copy against the address at the same position. Texts
 * and lists are compared by data pointer, not contents.
 */
#include "model/shared_lap_record.h"

#include <array>
#include <cstring>
#include <type_traits>

#include "model/packed_fields.h"

namespace tarvik {
namespace {

template <typename T>
struct IsList : std::false_type {};
template <typename T>
struct IsList<QList<T>> : std::true_type {};

template <typename Field>
bool SameField(const Field& a, const Field& b) {
  if constexpr (std::same_as<Field, QString>) {
    // A null text and an empty one both have size 0; isNull tells them apart.
    return a.constData() == b.constData() && a.size() == b.size() && a.isNull() == b.isNull();
  } else if constexpr (IsList<Field>::value) {
    return a.constData() == b.constData() && a.size() == b.size();
  } else {
    static_assert(std::is_trivially_copyable_v<Field>);
    // Compares bytes, not values: 0.0 and -0.0 differ, while a NaN matches its own copy.
    return std::memcmp(&a, &b, sizeof(Field)) == 0;
  }
}

// The fields of one record in their listed order, for visiting a second record beside it.
class FieldAddresses {
 public:
  template <typename Field>
  void operator()(const Field& field) {
    Q_ASSERT(count_ < addresses_.size());
    addresses_[count_++] = &field;
  }
  const void* At(size_t index) const { return addresses_[index]; }

 private:
  std::array<const void*, 64> addresses_{};
  size_t count_ = 0;
};

class SameAsSource {
 public:
  explicit SameAsSource(const FieldAddresses& source) : source_(source) {}
  template <typename Field>
  void operator()(const Field& field) {
    // The cast relies on both walks visiting the same record type in the same order, so the index
    // advances even after a mismatch.
    same_ = same_ && SameField(field, *static_cast<const Field*>(source_.At(index_)));
    ++index_;
  }
  bool Same() const { return same_; }

 private:
  const FieldAddresses& source_;
  size_t index_ = 0;
  bool same_ = true;
};

}  // namespace

bool SharesEveryField(const TLapTimes& copy, const TLapTimes& source) {
  FieldAddresses sourceFields;
  PackedFields(source, sourceFields);
  SameAsSource visit(sourceFields);
  PackedFields(copy, visit);
  return visit.Same();
}

}  // namespace tarvik
