#pragma once
// zlib compression of whole in-memory streams, as the session snapshot uses it: the compressed form
// is exactly one zlib stream (header, deflate data, checksum) with zlib's default window and memory
// settings, at level 9 (beginning with the bytes 78 DA) unless a caller chooses another level; every
// level inflates the same. There is no length prefix of our own.
#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QtGlobal>
#include <stdexcept>

namespace tarvik {

class CompressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DecompressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stream inflates beyond the size allowed; raised as soon as it passes it.
class InflationLimitError : public DecompressionError {
 public:
  using DecompressionError::DecompressionError;
};

// Compressed streams arrive from other machines: inflating stops with an error beyond this size.
constexpr qint64 kDefaultMaxDecompressedSize = qint64(512) * 1024 * 1024;

inline constexpr int kBestCompression = 9;

// The size a compressed stream from elsewhere may inflate to: `ratio` times its own size, at least
// `floor` and never above `cap`. A crafted stream (kilobytes of zlib that inflate to gigabytes) is thus
// refused once it passes a size in step with what arrived, long before the memory it asks for.
qint64 InflationLimit(qint64 compressedSize, qint64 ratio, qint64 floor, qint64 cap);

// The whole input compressed as one zlib stream at `level` (0 to 9).
QByteArray CompressBytes(QByteArrayView input, int level = kBestCompression);

// Compresses the whole source (read from position 0) at the best level and writes the result at the
// destination's current position, leaving the destination positioned after it.
void CompressStream(QIODevice& source, QIODevice& destination);

// Inflates the rest of the source (from its current position) and writes the bytes at the
// destination's current position; then rewinds the destination to 0, also when the source was
// already at its end. Corrupt, truncated or trailing data raise a DecompressionError, output beyond
// maxOutputSize an InflationLimitError, and nothing is written then.
void DecompressStream(QIODevice& source, QIODevice& destination,
                      qint64 maxOutputSize = kDefaultMaxDecompressedSize);

// The inflated bytes of one whole zlib stream, with the same checks and errors as DecompressStream;
// an empty input gives an empty result. libdeflate inflates it in one call into room for
// maxOutputSize bytes (address space: only the pages written are touched); zlib's inflate, into a
// buffer that grows, where that room cannot be had.
QByteArray DecompressBytes(QByteArrayView input, qint64 maxOutputSize = kDefaultMaxDecompressedSize);

}  // namespace tarvik
