#include "common/stream_compression.h"

#include <libdeflate.h>
#include <zlib.h>

#include <QByteArray>
#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "common/parallel_for.h"
#include "platform/memory_hints.h"

namespace tarvik {
namespace {

// zlib counts bytes in 32-bit fields; larger buffers go through in slices.
constexpr qint64 kSlice = qint64(1) << 30;

QByteArray ReadAll(QIODevice& source, qint64 size, const char* what) {
  if (size > std::numeric_limits<qsizetype>::max() / 2)
    throw std::length_error(std::string(what) + ": stream too large");
  QByteArray bytes = source.read(size);
  if (bytes.size() != size) throw std::runtime_error(std::string(what) + ": cannot read the source stream");
  return bytes;
}

template <typename Error>
void WriteAll(QIODevice& destination, const QByteArray& bytes, const char* what) {
  if (destination.write(bytes) != bytes.size())
    throw Error(std::string(what) + ": cannot write the destination stream");
}

uInt SliceOf(qint64 remaining) { return static_cast<uInt>(std::min(remaining, kSlice)); }

// Hands zlib the next slice of the input once it has taken the last one; `inLeft` counts what follows.
void FeedNextSlice(z_stream& z, qint64& inLeft) {
  if (z.avail_in > 0 || inLeft == 0) return;
  z.avail_in = SliceOf(inLeft);
  inLeft -= z.avail_in;
}

// Rewinds the destination however DecompressStream ends.
struct Rewind {
  QIODevice& device;
  ~Rewind() { device.seek(0); }
};

// The largest output the inflaters are given room for: one byte over the limit, so that passing it
// shows, within what a byte array can hold.
qint64 OutputCeiling(qint64 maxOutputSize) {
  return std::min<qint64>(maxOutputSize, std::numeric_limits<qsizetype>::max() / 2 - 1) + 1;
}

[[noreturn]] void InflationFailed(const std::string& why) { throw DecompressionError("DecompressStream: " + why); }

[[noreturn]] void BeyondLimit(qint64 maxOutputSize) {
  throw InflationLimitError("DecompressStream: data inflates beyond " + std::to_string(maxOutputSize) +
                            " bytes");
}

// What a large stream (a long race's session snapshot) inflates to at least, as a multiple of its size.
constexpr qint64 kLikelyInflation = 4;
// Below this, a stream's output is made present as the inflater writes it.
constexpr qint64 kPrefaultFloor = qint64(16) << 20;
constexpr qint64 kPrefaultPiece = qint64(8) << 20;

// Most of inflating a large stream is the first touch of its output's pages, which one thread pays
// page by page as it writes: the part the output is likely to fill is made present ahead, on several
// threads at once.
void PrefaultLikelyOutput(char* output, qint64 size) {
  if (size < kPrefaultFloor) return;
  ParallelFor((size + kPrefaultPiece - 1) / kPrefaultPiece, [output, size](qsizetype i) {
    const qint64 at = i * kPrefaultPiece;
    PrefaultPages(output + at, std::min(kPrefaultPiece, size - at));
  });
}

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// The whole stream inflated in one call by libdeflate, two to three times as fast as zlib's inflate,
// into a buffer with room for the largest output allowed: only the pages written are ever touched.
// Nothing when that much address space cannot be had.
std::optional<QByteArray> InflateAtOnce(QByteArrayView input, qint64 maxOutputSize) {
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(
      libdeflate_alloc_decompressor());
  QByteArray output;
  try {
    if (decompressor == nullptr) return std::nullopt;
    output.resize(qsizetype(OutputCeiling(maxOutputSize)));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  AdviseLargePages(output.data(), output.size());
  PrefaultLikelyOutput(output.data(), std::min<qint64>(output.size(), input.size() * kLikelyInflation));
  size_t consumed = 0;
  size_t produced = 0;
  switch (libdeflate_zlib_decompress_ex(decompressor.get(), input.data(), size_t(input.size()), output.data(),
                                        size_t(output.size()), &consumed, &produced)) {
    case LIBDEFLATE_SUCCESS:
      break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      BeyondLimit(maxOutputSize);
    default:
      InflationFailed("corrupt or truncated compressed data");
  }
  if (consumed < size_t(input.size())) InflationFailed("data follows the end of the compressed stream");
  if (qint64(produced) > maxOutputSize) BeyondLimit(maxOutputSize);
  output.truncate(qsizetype(produced));
  output.squeeze();
  return output;
}

// zlib's inflate into a buffer that grows as the output comes, for when the room for the largest
// output allowed cannot be had at once.
QByteArray InflateInSteps(QByteArrayView input, qint64 maxOutputSize) {
  const qint64 size = input.size();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw DecompressionError("DecompressStream: inflateInit failed");
  const auto fail = [&z](const std::string& why) {
    inflateEnd(&z);
    InflationFailed(why);
  };
  const auto beyondLimit = [&z, maxOutputSize] {
    inflateEnd(&z);
    BeyondLimit(maxOutputSize);
  };
  QByteArray output;
  // Grows geometrically from the input size, never past one byte over the limit.
  const qint64 ceiling = OutputCeiling(maxOutputSize);
  output.resize(std::min<qint64>(((size + 255) / 256) * 256, ceiling));
  // zlib reads through a pointer to non-const bytes but never writes them.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  qint64 inLeft = size;
  qint64 produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    FeedNextSlice(z, inLeft);
    if (produced == output.size()) {
      if (output.size() >= ceiling) beyondLimit();
      output.resize(std::min<qint64>(output.size() * 2, ceiling));
      AdviseLargePages(output.data(), output.size());
    }
    z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
    z.avail_out = SliceOf(output.size() - produced);
    const uInt before = z.avail_out;
    const uInt inBefore = z.avail_in;
    rc = inflate(&z, Z_NO_FLUSH);
    produced += before - z.avail_out;
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
      fail(z.msg != nullptr ? z.msg : "corrupt compressed data");
    // No progress with room left to write: the input ended (or stopped making sense) mid-stream.
    const bool stalled = z.avail_out == before && z.avail_in == inBefore;
    if (rc != Z_STREAM_END && stalled && produced < output.size()) fail("compressed data is truncated");
  }
  if (z.avail_in > 0 || inLeft > 0) fail("data follows the end of the compressed stream");
  if (produced > maxOutputSize) beyondLimit();
  inflateEnd(&z);
  output.truncate(produced);
  return output;
}

}  // namespace

qint64 InflationLimit(qint64 compressedSize, qint64 ratio, qint64 floor, qint64 cap) {
  const qint64 inStep = compressedSize > cap / ratio ? cap : compressedSize * ratio;
  return std::min(cap, std::max(floor, inStep));
}

QByteArray CompressBytes(QByteArrayView input, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) throw CompressionError("CompressStream: deflateInit failed");
  QByteArray output;
  output.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(input.size()))));
  // zlib reads through a pointer to non-const bytes but never writes them.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  qint64 inLeft = input.size();
  qint64 produced = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    FeedNextSlice(z, inLeft);
    if (produced == output.size()) output.resize(output.size() + 256);
    z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
    z.avail_out = SliceOf(output.size() - produced);
    const uInt before = z.avail_out;
    rc = deflate(&z, inLeft > 0 ? Z_NO_FLUSH : Z_FINISH);
    produced += before - z.avail_out;
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw CompressionError(std::string("CompressStream: ") + (z.msg != nullptr ? z.msg : "deflate failed"));
    }
  }
  deflateEnd(&z);
  output.truncate(produced);
  return output;
}

void CompressStream(QIODevice& source, QIODevice& destination) {
  if (!source.isReadable() || !source.seek(0))
    throw CompressionError("CompressStream: source is not a readable memory stream");
  QByteArray input;
  try {
    input = ReadAll(source, source.size(), "CompressStream");
  } catch (const std::exception& e) {
    throw CompressionError(e.what());
  }
  WriteAll<CompressionError>(destination, CompressBytes(input), "CompressStream");
}

QByteArray DecompressBytes(QByteArrayView input, qint64 maxOutputSize) {
  if (input.isEmpty()) return {};
  std::optional<QByteArray> output = InflateAtOnce(input, maxOutputSize);
  return output ? *std::move(output) : InflateInSteps(input, maxOutputSize);
}

void DecompressStream(QIODevice& source, QIODevice& destination, qint64 maxOutputSize) {
  Rewind rewind{destination};
  const qint64 size = source.size() - source.pos();
  if (size <= 0) return;
  QByteArray input;
  try {
    input = ReadAll(source, size, "DecompressStream");
  } catch (const std::exception& e) {
    throw DecompressionError(e.what());
  }
  WriteAll<DecompressionError>(destination, DecompressBytes(input, maxOutputSize), "DecompressStream");
}

}  // namespace tarvik
