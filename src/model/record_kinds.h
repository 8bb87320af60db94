#pragma once
// The field kinds shared by the model's records. The records mirror a packed, fixed-width layout that
// the session snapshot stream writes field by field, so every run of bytes that no field uses is kept
// as a TUnusedBytes member at its place: a record read from a stream carries those bytes back out.
#include <array>
#include <cstdint>

namespace tarvik {

// A colour as stored in settings files: 0x00BBGGRR; -1 (all bits set) means "none" where a field says so.
using TColor = uint32_t;

template <int N>
using TUnusedBytes = std::array<uint8_t, N>;

// The 8 bytes of an object reference in the packed layout. It is never used as a reference: a record
// read from a stream may hold any value here.
using TObjectBytes = uint64_t;

}  // namespace tarvik
