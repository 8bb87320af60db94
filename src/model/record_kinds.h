#pragma once
// The field kinds shared by the model's records. The records mirror a packed, fixed-width layout that
// the session snapshot stream writes field by field, so every run of bytes that no field uses is kept
// as a TUnusedBytes member at its place: a record read from a stream carries those bytes back out.
#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tarvik {

// A colour as stored in settings files: 0x00BBGGRR; -1 (all bits set) means "none" where a field says so.
using TColor = uint32_t;

// A run of N bytes of the packed layout that no field uses. They are zero unless a stream written
// elsewhere brought other bytes, which are then kept to be written back out unchanged. A run no wider
// than a pointer is held in place; a wider one holds its bytes only when one of them is not zero, so
// the many section and crossing records of a race pay a null pointer for it. Copies are independent.
template <int N>
class TUnusedBytes;

template <int N>
requires(N <= int(sizeof(void*))) class TUnusedBytes<N> {
 public:
  static constexpr int kSize = N;

  void CopyTo(uint8_t* out) const { std::memcpy(out, bytes_.data(), N); }
  void Assign(const uint8_t* bytes) { std::memcpy(bytes_.data(), bytes, N); }
  bool IsZero() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](uint8_t byte) { return byte == 0; });
  }
  bool operator==(const TUnusedBytes&) const = default;

 private:
  std::array<uint8_t, N> bytes_{};
};

template <int N>
requires(N > int(sizeof(void*))) class TUnusedBytes<N> {
 public:
  static constexpr int kSize = N;

  TUnusedBytes() = default;
  TUnusedBytes(const TUnusedBytes& other)
      : held_(other.held_ ? std::make_unique<Bytes>(*other.held_) : nullptr) {}
  TUnusedBytes(TUnusedBytes&&) noexcept = default;
  TUnusedBytes& operator=(const TUnusedBytes& other) {
    if (this != &other) held_ = other.held_ ? std::make_unique<Bytes>(*other.held_) : nullptr;
    return *this;
  }
  TUnusedBytes& operator=(TUnusedBytes&&) noexcept = default;

  void CopyTo(uint8_t* out) const {
    if (held_)
      std::memcpy(out, held_->data(), N);
    else
      std::memset(out, 0, N);
  }
  void Assign(const uint8_t* bytes) {
    if (std::all_of(bytes, bytes + N, [](uint8_t byte) { return byte == 0; })) {
      held_.reset();
      return;
    }
    if (!held_) held_ = std::make_unique<Bytes>();
    std::memcpy(held_->data(), bytes, N);
  }
  bool IsZero() const { return !held_; }
  bool operator==(const TUnusedBytes& other) const {
    return held_ && other.held_ ? *held_ == *other.held_ : held_ == other.held_;
  }

 private:
  using Bytes = std::array<uint8_t, N>;
  std::unique_ptr<Bytes> held_;  // null: all zero
};

// The unused runs of a record that has several, held together as one run of their total size: the
// record pays one null pointer for all of them while they are all zero. Copies are independent.
template <int Size>
class TUnusedRuns {
 public:
  // The run of N bytes at Offset among them, a field of the packed layout like TUnusedBytes: a view
  // of the runs (Holder: TUnusedRuns, const or not), made where the record's fields are listed
  // (packed_fields.h).
  template <int Offset, int N, typename Holder>
  class Run {
   public:
    static constexpr int kSize = N;
    explicit Run(Holder& runs) : runs_(runs) {}
    void CopyTo(uint8_t* out) const { runs_.CopyTo(Offset, N, out); }
    void Assign(const uint8_t* bytes) { runs_.Assign(Offset, N, bytes); }
    bool IsZero() const {
      std::array<uint8_t, N> bytes;
      CopyTo(bytes.data());
      return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
    }
    Holder& Runs() const { return runs_; }

   private:
    Holder& runs_;
  };

  template <int Offset, int N>
  Run<Offset, N, TUnusedRuns> At() {
    static_assert(Offset >= 0 && N > 0 && Offset + N <= Size);
    return Run<Offset, N, TUnusedRuns>(*this);
  }
  template <int Offset, int N>
  Run<Offset, N, const TUnusedRuns> At() const {
    static_assert(Offset >= 0 && N > 0 && Offset + N <= Size);
    return Run<Offset, N, const TUnusedRuns>(*this);
  }

  bool operator==(const TUnusedRuns&) const = default;

 private:
  void CopyTo(int offset, int n, uint8_t* out) const {
    std::array<uint8_t, Size> all;
    bytes_.CopyTo(all.data());
    std::memcpy(out, all.data() + offset, size_t(n));
  }
  void Assign(int offset, int n, const uint8_t* bytes) {
    std::array<uint8_t, Size> all;
    bytes_.CopyTo(all.data());
    std::memcpy(all.data() + offset, bytes, size_t(n));
    bytes_.Assign(all.data());
  }

  TUnusedBytes<Size> bytes_;
};

template <typename T>
concept UnusedBytesRun = requires(const T& run, T& to, uint8_t* out) {
  { T::kSize } -> std::convertible_to<int>;
  run.CopyTo(out);
  to.Assign(out);
};

// A run that is a view of its record's runs (TUnusedRuns::Run) rather than a member of the record.
template <typename T>
concept UnusedRunView = UnusedBytesRun<T> && requires(const T& run) {
  run.Runs();
};

// The 8 bytes of an object reference in the packed layout. It is never used as a reference: a record
// read from a stream may hold any value here.
using TObjectBytes = uint64_t;

}  // namespace tarvik
